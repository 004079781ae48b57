#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The program's own help: one HTML page per topic number, built into the program, with a
// contents page and a search over the topics.
class HelpTopics final {
public:
    // The topics the help panels of the pages ask for.
    static QList<int> topics();
    // The address of a topic's page ("qrc:/help/<topic>.html"); the contents page for topic 0.
    static QUrl address(int topic);
    static QUrl contents() { return address(0); }
    // The topic an address shows, 0 for the contents page, -1 for anything else.
    static int topicOf(const QUrl &address);
    // The page's HTML text; empty when there is no such page.
    static QString html(int topic);
    // The page's title (its <title>).
    static QString title(int topic);
    // The page as plain text, without markup.
    static QString plainText(int topic);
    // The topics whose title or text holds every word of `words` (letter case ignored), in the
    // order of topics(); the titles count first. Empty words: none.
    static QList<int> search(const QString &words);
};
