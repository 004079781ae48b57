/*
 * Maps topic numbers to HTML pages in the Qt resource folder /help and maps addresses back to
 * topics. It also takes a page's title and plain text from its HTML and searches the topics by
 * words. Each call reads the resource again, so search reads up to two pages per topic.
 */
#include "common/HelpTopics.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

QList<int> HelpTopics::topics()
{
    // This order is the order of search results.
    return {101, 102, 103, 105, 132, 133, 140, 143, 161, 162, 170, 1001};
}

QUrl HelpTopics::address(int topic)
{
    // No check against topics() is made here: 140 gives "qrc:/help/140.html", and 0 gives the
    // contents page.
    return QUrl(topic == 0 ? QStringLiteral("qrc:/help/index.html") : QStringLiteral("qrc:/help/%1.html").arg(topic));
}

int HelpTopics::topicOf(const QUrl &address)
{
    if (address.scheme() != QLatin1String("qrc"))
        return -1;
    static const QRegularExpression page(QStringLiteral("^/help/(index|\\d+)\\.html$"));
    const auto match = page.match(address.path());
    if (!match.hasMatch())
        return -1;
    if (match.captured(1) == QLatin1String("index"))
        return 0;
    const int topic = match.captured(1).toInt();
    // A well-formed address of an unlisted number, such as "/help/999.html", still gives -1.
    return topics().contains(topic) ? topic : -1;
}

QString HelpTopics::html(int topic)
{
    if (topic != 0 && !topics().contains(topic))
        return {};
    // The URL path "/help/140.html" behind ":" gives the resource path ":/help/140.html".
    QFile file(QLatin1Char(':') + address(topic).path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString HelpTopics::title(int topic)
{
    // The greedy ".*" runs from the first "<title>" to the last "</title>", across lines.
    static const QRegularExpression tag(QStringLiteral("<title>(.*)</title>"), QRegularExpression::DotMatchesEverythingOption);
    const auto match = tag.match(html(topic));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString HelpTopics::plainText(int topic)
{
    return QTextDocumentFragment::fromHtml(html(topic)).toPlainText();
}

QList<int> HelpTopics::search(const QString &words)
{
    const QStringList wanted = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return {};
    const auto holdsAll = [&wanted](const QString &text) {
        for (const QString &w : wanted)
            if (!text.contains(w, Qt::CaseInsensitive))
                return false;
        return true;
    };
    QList<int> inTitle;
    QList<int> inText;
    // A topic found in its title is not checked again in its text, so it appears once.
    for (int topic : topics()) {
        if (holdsAll(title(topic)))
            inTitle << topic;
        else if (holdsAll(plainText(topic)))
            inText << topic;
    }
    return inTitle + inText;
}
