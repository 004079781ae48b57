/*
 * Builds a separate help window with a bar of back, forward and contents buttons and a search
 * field, above a splitter that holds a topic list and a text browser. Each edit of the search
 * field refills the topic list. Choosing an entry in the list loads that topic's address into the
 * browser. The browser's history signals switch the back and forward buttons on and off. From
 * outside, showTopic is the way in: it loads a page only if it differs from the one on show, then
 * brings the window to the front.
 */
#include "app/ui/HelpWindow.h"

#include "common/HelpTopics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

// Qt::Window makes this a top-level window even with a parent, so it is raised and closed on its
// own while its parent still owns and deletes it.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Kalidor Hilfe"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("< Zurück"), this);
    m_back->setObjectName(QStringLiteral("helpBackButton"));
    m_back->setToolTip(QStringLiteral("Vorige Seite (Alt+Pfeil links)"));
    m_forward = new QPushButton(QStringLiteral("Vor >"), this);
    m_forward->setObjectName(QStringLiteral("helpForwardButton"));
    m_forward->setToolTip(QStringLiteral("Nächste Seite (Alt+Pfeil rechts)"));
    m_contents = new QPushButton(QStringLiteral("Inhalt"), this);
    m_contents->setObjectName(QStringLiteral("helpContentsButton"));
    auto *searchLabel = new QLabel(QStringLiteral("&Suchen"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("helpSearchField"));
    m_search->setAccessibleName(QStringLiteral("Suchen"));
    m_search->setPlaceholderText(QStringLiteral("Wörter, die die Hilfe enthalten soll"));
    m_search->setClearButtonEnabled(true);
    // The ampersand in "&Suchen" makes Alt+S a mnemonic, and setBuddy passes the focus it gives to
    // the search field.
    searchLabel->setBuddy(m_search);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_contents);
    bar->addSpacing(12);
    bar->addWidget(searchLabel);
    bar->addWidget(m_search, 1);
    layout->addLayout(bar);

    auto *splitter = new QSplitter(this);
    m_topics = new QListWidget(splitter);
    m_topics->setObjectName(QStringLiteral("helpTopicList"));
    m_topics->setAccessibleName(QStringLiteral("Themen"));
    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Hilfetext"));
    // Links to pages of the help stay here; addresses on the web go to the browser.
    m_browser->setOpenExternalLinks(true);
    splitter->addWidget(m_topics);
    splitter->addWidget(m_browser);
    // Index 1 is the browser, so it takes any extra width when the window is resized. The list
    // keeps its share of the starting 280 to 540 split.
    splitter->setStretchFactor(1, 1);
    m_topics->setWordWrap(true);
    splitter->setSizes({280, 540});
    layout->addWidget(splitter, 1);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    // The browser reports history only when its history changes, so both buttons start disabled
    // until the first navigation enables one of them.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::listTopics);
    // Enter in the search shows the first topic found.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_topics->count() > 0)
            m_topics->setCurrentRow(0);
    });
    connect(m_topics, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Nothing is loaded for a null item or for a topic whose page is already on show. Entries
        // carry their topic number under Qt::UserRole.
        if (item && HelpTopics::address(item->data(Qt::UserRole).toInt()) != m_browser->source())
            m_browser->setSource(HelpTopics::address(item->data(Qt::UserRole).toInt()));
    });
    auto *back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, m_browser, &QTextBrowser::backward);
    auto *forward = new QShortcut(QKeySequence::Forward, this);
    connect(forward, &QShortcut::activated, m_browser, &QTextBrowser::forward);
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    // The field is still empty and textChanged has not fired, so this first call lists every
    // topic.
    listTopics();
    resize(820, 600);
}

void HelpWindow::listTopics()
{
    const QString words = m_search->text();
    // Blank or whitespace-only input lists every topic. Any other input goes to search untrimmed.
    const QList<int> topics = words.trimmed().isEmpty() ? HelpTopics::topics() : HelpTopics::search(words);
    // Blocking signals keeps clear() and the refill from firing currentItemChanged, so typing in
    // the search never changes the page on show.
    const QSignalBlocker blocker(m_topics);
    m_topics->clear();
    for (int topic : topics) {
        auto *item = new QListWidgetItem(HelpTopics::title(topic), m_topics);
        item->setData(Qt::UserRole, topic);
    }
    // The hint is added only when a non-blank search finds nothing. With no item flags it cannot
    // be selected, and it has no topic number.
    if (topics.isEmpty() && !words.trimmed().isEmpty())
        (new QListWidgetItem(QStringLiteral("Nichts gefunden"), m_topics))->setFlags(Qt::NoItemFlags);
}

void HelpWindow::showTopic(int topic)
{
    const QUrl address = HelpTopics::address(topic);
    if (m_browser->source() != address)
        m_browser->setSource(address);
    show();
    raise();
    activateWindow();
}

int HelpWindow::currentTopic() const
{
    // The topic is read back from the browser's source, so a page reached by a link or by back and
    // forward counts too.
    return HelpTopics::topicOf(m_browser->source());
}
