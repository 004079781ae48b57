/*
 * Runs HelpAccess on a new temporary folder, which the constructor takes as the place to look for
 * its help file, and on a scripted prompter that records every message. An opener lambda records
 * each URL handed to the desktop and answers with m_openResult. Each test first writes its files,
 * then calls make(), then calls requestTopic, openWholeHelp or openOnlineHelp. It then checks the
 * signals sent, the prompter records, the opened URLs and the files left behind. The files must
 * exist before make(), since attached() is fixed when the object is built.
 */
#include "common/HelpAccess.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The help file beside the program, its pending update, the two texts without a help file and
// what goes to the desktop.
class tst_HelpAccess : public QObject {
    Q_OBJECT
private slots:
    void init();
    void withoutHelpFile_data();
    void withoutHelpFile();
    void withHelpFileTopicsShowPages();
    void wholeHelp_data();
    void wholeHelp();
    void updateThatCannotBeMovedIsAnError();
    void desktopRefusalIsAnError();
    void onlineHelp();

private:
    static void write(const QString &path, const QByteArray &content);
    static QByteArray read(const QString &path);
    std::unique_ptr<HelpAccess> make();

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompter m_prompter;
    // Each URL passed to the opener, in the order of the calls.
    QList<QUrl> m_opened;
    // What the opener answers; false makes every open count as refused by the desktop.
    bool m_openResult = true;
};

// QTest runs this before each test function and each data row. Each run gets a new empty folder
// and cleared messages and URLs, so files and records from one run never reach the next. The
// opener's answer goes back to success.
void tst_HelpAccess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_prompter.clear();
    m_opened.clear();
    m_openResult = true;
}

void tst_HelpAccess::write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Returns an empty array when the file cannot be opened, so a missing help file compares equal to
// an empty expectation.
QByteArray tst_HelpAccess::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lambda reads m_openResult when it is called, not when it is installed, so a test may change
// the desktop's answer after make(), as desktopRefusalIsAnError does. It captures this, so the
// returned object must not outlive the test object.
std::unique_ptr<HelpAccess> tst_HelpAccess::make()
{
    auto help = std::make_unique<HelpAccess>(m_prompter, m_dir->path(), QUrl(QStringLiteral("http://hilfe.example.invalid/kalidor")));
    help->setOpener([this](const QUrl &url) {
        m_opened << url;
        return m_openResult;
    });
    return help;
}

// A kind of -1 means no message and one topicRequested signal. The first two rows instead expect
// one OK-only message of the given kind with exactly the given text. Only 102 and 103 have texts
// of their own, and they show them only when ownText is true.
void tst_HelpAccess::withoutHelpFile_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<bool>("ownText");
    QTest::addColumn<int>("kind"); // -1: no message, the topic's page shows
    QTest::addColumn<QString>("text");
    QTest::newRow("102") << 102 << true << int(Prompter::Kind::Warning)
                         << QStringLiteral(
                                "Datenbankauswahl\n\nHier öffnen Sie eine ausgewählte Datenbank.\n\nAuswahlen können Sie direkt "
                                "beim Programmstart.\nSie haben das Datenbankprogramm gestartet in dem \nSie die Datenbankdatei auf "
                                "das Kalidorsprogramm \ngeschoben haben oder öffnen mit gewählt haben.\n\nSie haben die Kalidor "
                                "gestartet und die \nDatenbankdatei auf das gelbe Eingabefeld geschoben, oder\ndie Datenbankdatei "
                                "direkt durch einen Doppelklick auf das Feld \nausgewählt.\n\nSie können auch die ausgewählte "
                                "Datenbankdatei zur Stammdatenbank \nmachen, in dem sie auf Einfügen klicken.");
    QTest::newRow("103") << 103 << true << int(Prompter::Kind::Information)
                         << QStringLiteral("Stammdatenbank\n\nFalls Sie die Datenbank immer auf dem gleichen\n Rechner öffnen, "
                                           "können Sie hier die Datenbank \neinmal eintragen.\nBei dem nächsten Programmstart ist "
                                           "so die Datenbank \nsofort zu öffnen bereit.\n");
    // The same topic numbers that tst_HelpTopics requires to have pages.
    for (int topic : {101, 105, 132, 133, 140, 143, 161, 162, 170, 1001})
        QTest::newRow(qPrintable(QString::number(topic))) << topic << false << -1 << QString();
    // The same topics from panels without a text of their own show their pages.
    QTest::newRow("102 page") << 102 << false << -1 << QString();
    QTest::newRow("103 page") << 103 << false << -1 << QString();
}

void tst_HelpAccess::withoutHelpFile()
{
    QFETCH(int, topic);
    QFETCH(bool, ownText);
    QFETCH(int, kind);
    QFETCH(QString, text);
    auto help = make();
    // The folder has no help file, so the object starts unattached.
    QVERIFY(!help->attached());
    QSignalSpy topics(help.get(), &HelpAccess::topicRequested);
    help->requestTopic(topic, ownText);
    // A page request sends topicRequested once with the same number and shows no message.
    if (kind < 0) {
        QVERIFY(m_prompter.records().isEmpty());
        QCOMPARE(topics.size(), 1);
        QCOMPARE(topics.first().first().toInt(), topic);
        return;
    }
    // The topic's own text replaces the page: no signal, exactly one message with only an OK
    // button, and nothing handed to the desktop.
    QCOMPARE(topics.size(), 0);
    QCOMPARE(m_prompter.records().size(), 1);
    QCOMPARE(int(m_prompter.records().first().kind), kind);
    QCOMPARE(m_prompter.records().first().buttons, Prompter::Buttons::Ok);
    QCOMPARE(m_prompter.lastMessage(), text);
    QVERIFY(m_opened.isEmpty());
}

// Any file under the help file's name makes the object attached from the start. Then even 102 and
// 103 with ownText send topicRequested instead of showing their texts.
void tst_HelpAccess::withHelpFileTopicsShowPages()
{
    write(QDir(m_dir->path()).filePath(QStringLiteral("KalidorHelp.chm")), "ITSF");
    auto help = make();
    QVERIFY(help->attached());
    QSignalSpy topics(help.get(), &HelpAccess::topicRequested);
    help->requestTopic(102, true);
    help->requestTopic(103, true);
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics.at(0).first().toInt(), 102);
    QCOMPARE(topics.at(1).first().toInt(), 103);
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_HelpAccess::wholeHelp_data()
{
    QTest::addColumn<QByteArray>("helpFile");  // empty: none
    QTest::addColumn<QByteArray>("updateFile"); // empty: none
    QTest::newRow("no help file") << QByteArray() << QByteArray();
    QTest::newRow("help file") << QByteArray("alt") << QByteArray();
    QTest::newRow("help file and pending update") << QByteArray("alt") << QByteArray("neu");
    QTest::newRow("pending update only") << QByteArray() << QByteArray("neu");
}

void tst_HelpAccess::wholeHelp()
{
    QFETCH(QByteArray, helpFile);
    QFETCH(QByteArray, updateFile);
    const QString chm = QDir(m_dir->path()).filePath(QStringLiteral("KalidorHelp.chm"));
    const QString update = QDir(m_dir->path()).filePath(QStringLiteral("KalidorHelp.chmUpdat"));
    if (!helpFile.isEmpty())
        write(chm, helpFile);
    if (!updateFile.isEmpty())
        write(update, updateFile);
    auto help = make();
    // attached() reflects only the help file found when the object was built; a pending update
    // alone leaves it false.
    QCOMPARE(help->attached(), !helpFile.isEmpty());
    // A pending update is not taken at start.
    QCOMPARE(QFile::exists(update), !updateFile.isEmpty());
    QSignalSpy contents(help.get(), &HelpAccess::contentsRequested);
    QSignalSpy attached(help.get(), &HelpAccess::attachedChanged);

    // The pending update is applied here, before opening: in every row the update file is gone
    // afterwards and no message was shown.
    help->openWholeHelp();

    QVERIFY(m_prompter.records().isEmpty());
    QVERIFY(!QFile::exists(update));
    if (helpFile.isEmpty() && updateFile.isEmpty()) {
        // No help file: the program's own help shows its contents.
        QCOMPARE(contents.size(), 1);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QFile::exists(chm));
        return;
    }
    QCOMPARE(contents.size(), 0);
    // The help file now holds the update's bytes if there was an update, otherwise its old bytes.
    // In the row "help file and pending update", "alt" becomes "neu".
    QCOMPARE(read(chm), updateFile.isEmpty() ? helpFile : updateFile);
    // Exactly one open, with the help file given as a local file URL.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(chm)});
    // attachedChanged fires once only in the "pending update only" row, where moving the update
    // creates the help file. An object that was already attached sends nothing.
    QCOMPARE(attached.size(), helpFile.isEmpty() ? 1 : 0);
    QVERIFY(help->attached());
}

void tst_HelpAccess::updateThatCannotBeMovedIsAnError()
{
    // A folder where the help file should be: it cannot be replaced.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("KalidorHelp.chm")));
    write(QDir(m_dir->path()).filePath(QStringLiteral("KalidorHelp.chmUpdat")), "neu");
    auto help = make();
    QSignalSpy contents(help.get(), &HelpAccess::contentsRequested);
    help->openWholeHelp();
    // A failed move gives exactly one error message. The help is then neither opened nor replaced
    // by the contents signal, and the update file stays where it was.
    QCOMPARE(m_prompter.records().size(), 1);
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Error);
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Fehler"));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(contents.size(), 0);
    QVERIFY(QFile::exists(QDir(m_dir->path()).filePath(QStringLiteral("KalidorHelp.chmUpdat"))));
}

void tst_HelpAccess::desktopRefusalIsAnError()
{
    write(QDir(m_dir->path()).filePath(QStringLiteral("KalidorHelp.chm")), "ITSF");
    auto help = make();
    // Set after make(), which works because the opener reads the flag only when called.
    m_openResult = false;
    help->openWholeHelp();
    // The desktop is asked once, and its refusal becomes a single error message.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Fehler")});
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Error);
}

void tst_HelpAccess::onlineHelp()
{
    auto help = make();
    // The address given to the constructor reaches the desktop unchanged.
    help->openOnlineHelp();
    QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("http://hilfe.example.invalid/kalidor"))});
    QVERIFY(m_prompter.records().isEmpty());
    // A refused online help is reported the same way as a refused help file.
    m_openResult = false;
    help->openOnlineHelp();
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Fehler")});
}

// Only a core application is made, which is enough for signals and spies without a display.
QTEST_GUILESS_MAIN(tst_HelpAccess)
#include "tst_HelpAccess.moc"
