#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The program's own help: its pages with back and forward, the contents, and a search over the
// topics. One window, raised again by every request.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the topic's page (the contents for 0) and brings the window to the front.
    void showTopic(int topic);
    void showContents() { showTopic(0); }
    // The topic on show: 0 for the contents, -1 for none.
    int currentTopic() const;

    QTextBrowser *browser() const { return m_browser; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *topicList() const { return m_topics; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *forwardButton() const { return m_forward; }
    QPushButton *contentsButton() const { return m_contents; }

private:
    // The topic list: every topic, or those the search finds.
    void listTopics();

    QTextBrowser *m_browser;
    QLineEdit *m_search;
    QListWidget *m_topics;
    QPushButton *m_back;
    QPushButton *m_forward;
    QPushButton *m_contents;
};
