/*
 * Checks the static HelpTopics tables of built-in help pages. Each listed topic needs a titled
 * page with a heading, enough plain text, no leftover markup and a keyboard section. Every
 * double-quoted href in a page is resolved against that page's address and must map back through
 * topicOf to another page that exists. The contents page, topic 0, must link to every topic.
 * search must put title matches first, ignore letter case and require every word.
 */
#include "common/HelpTopics.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The program's own help pages: every topic the pages ask for has a page with real content,
// and every link between the pages leads to a page.
class tst_HelpTopics : public QObject {
    Q_OBJECT
private slots:
    void everyTopicHasAPage_data();
    void everyTopicHasAPage();
    void linksLeadToPages_data();
    void linksLeadToPages();
    void contentsListsEveryTopic();
    void addressesAndTopics();
    void search_data();
    void search();
};

namespace {

// Collects the value of each href written in double quotes, in page order. Single-quoted or
// unquoted links are not found, and relative values come back unresolved.
QStringList links(const QString &html)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    QStringList found;
    for (auto it = href.globalMatch(html); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace

void tst_HelpTopics::everyTopicHasAPage_data()
{
    QTest::addColumn<int>("topic");
    for (int topic : {101, 102, 103, 105, 132, 133, 140, 143, 161, 162, 170, 1001})
        QTest::newRow(qPrintable(QString::number(topic))) << topic;
}

void tst_HelpTopics::everyTopicHasAPage()
{
    QFETCH(int, topic);
    QVERIFY(HelpTopics::topics().contains(topic));
    const QString html = HelpTopics::html(topic);
    QVERIFY2(!html.isEmpty(), "no page");
    QVERIFY(!HelpTopics::title(topic).isEmpty());
    // A heading, what the part is for and how to use it, and the keyboard ways.
    QVERIFY(html.contains(QStringLiteral("<h1>")));
    // The plain-text form must be longer than 500 characters; on failure the message shows the
    // actual length.
    QVERIFY2(HelpTopics::plainText(topic).size() > 500, qPrintable(QString::number(HelpTopics::plainText(topic).size())));
    QVERIFY2(html.contains(QStringLiteral("<h2>Tastatur</h2>")), "no keyboard section");
    // No markup is left in the text.
    static const QRegularExpression tag(QStringLiteral("</?[a-zA-Z][a-zA-Z0-9]*[ >]"));
    QVERIFY(!HelpTopics::plainText(topic).contains(tag));
    // The part of the title before its first colon, or the whole title if it has none, must appear
    // in the text. For a title "A: B" the text must contain "A".
    QVERIFY(HelpTopics::plainText(topic).contains(HelpTopics::title(topic).section(QLatin1Char(':'), 0, 0)));
}

void tst_HelpTopics::linksLeadToPages_data()
{
    QTest::addColumn<int>("topic");
    // Row 0 checks the contents page by the same rules as each topic page.
    QTest::newRow("contents") << 0;
    for (int topic : HelpTopics::topics())
        QTest::newRow(qPrintable(QString::number(topic))) << topic;
}

void tst_HelpTopics::linksLeadToPages()
{
    QFETCH(int, topic);
    const QUrl base = HelpTopics::address(topic);
    for (const QString &link : links(HelpTopics::html(topic))) {
        // QUrl::resolved makes a relative link such as "140.html" on a page under qrc:/help/ into
        // qrc:/help/140.html.
        const QUrl target = base.resolved(QUrl(link));
        const int linked = HelpTopics::topicOf(target);
        // topicOf gives -1 for any address that is not a known page, so a broken link fails here
        // and the link is shown as the message.
        QVERIFY2(linked >= 0, qPrintable(link));
        QVERIFY2(!HelpTopics::html(linked).isEmpty(), qPrintable(link));
        // The contents page is topic 0, so it may not link to itself either.
        QVERIFY2(linked != topic, qPrintable(QStringLiteral("links to itself: ") + link));
    }
}

void tst_HelpTopics::contentsListsEveryTopic()
{
    QSet<int> listed;
    // An unknown link adds -1 to the set, which no topic equals, so it cannot hide a missing
    // topic.
    for (const QString &link : links(HelpTopics::html(0)))
        listed << HelpTopics::topicOf(HelpTopics::contents().resolved(QUrl(link)));
    for (int topic : HelpTopics::topics())
        QVERIFY2(listed.contains(topic), qPrintable(QString::number(topic)));
}

void tst_HelpTopics::addressesAndTopics()
{
    QCOMPARE(HelpTopics::address(140), QUrl(QStringLiteral("qrc:/help/140.html")));
    QCOMPARE(HelpTopics::topicOf(HelpTopics::address(1001)), 1001);
    QCOMPARE(HelpTopics::topicOf(HelpTopics::contents()), 0);
    // A number without a page and an address outside qrc both give -1.
    QCOMPARE(HelpTopics::topicOf(QUrl(QStringLiteral("qrc:/help/999.html"))), -1);
    QCOMPARE(HelpTopics::topicOf(QUrl(QStringLiteral("http://example.invalid/help/140.html"))), -1);
    QVERIFY(HelpTopics::html(999).isEmpty());
}

void tst_HelpTopics::search_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QList<int>>("first");   // the topics found first, in this order
    QTest::addColumn<QList<int>>("without"); // topics that must not be found
    // 140 must come first because its title matches. 1001 must not be found for KENNWORT, although
    // 105 must. With "Kennwort lumpi" both words are needed, so 105 matches and 101 and 140 do
    // not.
    QTest::newRow("title first") << QStringLiteral("übersicht") << QList<int>{140} << QList<int>{};
    QTest::newRow("text, letter case ignored") << QStringLiteral("KENNWORT") << QList<int>{} << QList<int>{1001};
    QTest::newRow("all words") << QStringLiteral("Kennwort lumpi") << QList<int>{105} << QList<int>{101, 140};
    QTest::newRow("nothing") << QStringLiteral("Zauberwort") << QList<int>{} << HelpTopics::topics();
    QTest::newRow("no words") << QStringLiteral("   ") << QList<int>{} << HelpTopics::topics();
}

void tst_HelpTopics::search()
{
    QFETCH(QString, words);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, without);
    const QList<int> found = HelpTopics::search(words);
    // Only the leading results are compared, in order; more results may follow them.
    QCOMPARE(found.mid(0, first.size()), first);
    for (int topic : without)
        QVERIFY2(!found.contains(topic), qPrintable(QString::number(topic)));
    // The KENNWORT row has no first entry, so the page it must find is checked here.
    if (words.contains(QStringLiteral("KENNWORT")))
        QVERIFY(found.contains(105));
}

QTEST_MAIN(tst_HelpTopics)
#include "tst_HelpTopics.moc"
