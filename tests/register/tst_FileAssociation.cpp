/*
 * Checks that associating the .czw extension on a freedesktop desktop writes three things: a MIME
 * package under the user's data folder, a desktop entry, and a default-application line in the
 * user's mimeapps.list. The result is reported through a scripted prompter. Before each test, init
 * points the XDG data, config and system-data variables at fresh temporary folders, so nothing
 * installed on the machine or left by an earlier test is read or changed. Most tests replace the
 * tool lookup with one returning an empty path; only the database test keeps the default lookup
 * and needs the real update-mime-database. Further cases cover quoting a program path for the Exec
 * line, reading the system folders from XDG_DATA_DIRS, and skipping the per-user work when the
 * system folders already hold both package files.
 */
#include "register/FileAssociation.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Expected success text, compared whole against the prompter's message list, so any change to its
// wording fails every test that uses it.
const QString kDone = QStringLiteral("Dateiendung czw konnte erfolgreich registriert werden.");
// Expected failure text, compared character for character, spacing included.
const QString kFailed = QStringLiteral("Dateiendung czw konnte nicht  registriert werden.");

// Returns the file's UTF-8 text, or an empty string when it cannot be opened, so a missing file
// shows up as a failed contains() or comparison rather than as an error.
QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// "Programm mit  .czw  verknüpfen  >>" on a freedesktop system: the MIME type, the desktop entry
// and the default application, written for the current user into the folders the environment
// names.
class tst_FileAssociation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesTypeEntryAndDefault();
    void keepsTheUsersOtherDefaults_data();
    void keepsTheUsersOtherDefaults();
    void desktopDatabaseKnowsTheType();
    void unwritableFolderIsReported();
    void quotedForDesktopEntry_data();
    void quotedForDesktopEntry();
    void systemFoldersFromTheEnvironment_data();
    void systemFoldersFromTheEnvironment();
    void packageAssociationMakesItUnneeded_data();
    void packageAssociationMakesItUnneeded();

private:
    // Path of a file below the temporary user data folder, where the MIME package and the desktop
    // entry are expected.
    QString data(const QString &name) const { return m_data->filePath(name); }
    // These three folders stand in for XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_DATA_DIRS; init
    // recreates them before every test, so each test starts from empty folders.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_system;
    // Records every message the association shows; init clears it so each test compares only its
    // own messages.
    ScriptedPrompter m_prompter;
};

void tst_FileAssociation::init()
{
    // Assigning new folders destroys the previous ones, which removes their contents along with
    // them.
    m_data = std::make_unique<QTemporaryDir>();
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    // System data folders without Kalidor's package, whatever this machine has installed.
    m_system = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_system->path()));
    m_prompter.clear();
}

void tst_FileAssociation::writesTypeEntryAndDefault()
{
    FileAssociation association(m_prompter);
    // A path with a blank in it, which the Exec line must wrap in double quotes before the %f
    // field code.
    association.setProgramPath(QStringLiteral("/opt/kalidor 2/kalidor"));
    association.setToolLookup([](const QString &) { return QString(); });
    // One successful run shows exactly one message, the success text, as a plain message.
    QVERIFY(association.associate());
    QCOMPARE(m_prompter.messages(), QStringList{kDone});
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Plain);

    const QString package = read(data(QStringLiteral("mime/packages/kalidor-czw.xml")));
    QVERIFY(package.contains(QStringLiteral("<mime-type type=\"application/x-kalidor-register\">")));
    QVERIFY(package.contains(QStringLiteral("<glob pattern=\"*.czw\"/>")));
    QVERIFY(package.contains(QStringLiteral("<comment>Pelkamo</comment>")));

    const QStringList entry = read(data(QStringLiteral("applications/kalidor.desktop"))).split(u'\n');
    QCOMPARE(entry.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(entry.contains(QStringLiteral("Exec=\"/opt/kalidor 2/kalidor\" %f")));
    QVERIFY(entry.contains(QStringLiteral("MimeType=application/x-kalidor-register;")));
    QVERIFY(entry.contains(QStringLiteral("Type=Application")));

    const QStringList list = read(m_config->filePath(QStringLiteral("mimeapps.list"))).split(u'\n');
    // The default line must directly follow the group header, so it is located by index rather
    // than found with contains().
    const qsizetype defaults = list.indexOf(QStringLiteral("[Default Applications]"));
    QVERIFY(defaults >= 0);
    QCOMPARE(list.at(defaults + 1), QStringLiteral("application/x-kalidor-register=kalidor.desktop;"));

    // A second time changes nothing.
    const QString before = read(m_config->filePath(QStringLiteral("mimeapps.list")));
    // Comparing the whole file shows that the second run neither duplicates the default line nor
    // adds another group.
    QVERIFY(association.associate());
    QCOMPARE(read(m_config->filePath(QStringLiteral("mimeapps.list"))), before);
}

// Each row gives a mimeapps.list as the user left it and the exact text expected afterwards; the
// association's line goes into both [Default Applications] and [Added Associations], while other
// lines and groups stay where they were.
void tst_FileAssociation::keepsTheUsersOtherDefaults_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString ours = QStringLiteral("application/x-kalidor-register=kalidor.desktop;\n");
    // Neither group exists yet, so both are appended after the existing group, each preceded by a
    // blank line.
    QTest::newRow("other group only")
        << "[Removed Associations]\ntext/plain=vi.desktop;\n"
        << "[Removed Associations]\ntext/plain=vi.desktop;\n\n[Default Applications]\n" + ours
               + "\n[Added Associations]\n" + ours;
    // Both groups exist, so the line is added at the end of each group, ahead of the blank line
    // that separates them, and the user's own entries stay.
    QTest::newRow("other default kept")
        << "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\nimage/png=gimp.desktop;\n"
        << "[Default Applications]\ntext/plain=gedit.desktop;\n" + ours + "\n[Added Associations]\nimage/png=gimp.desktop;\n"
               + ours;
    // An earlier default for the type is replaced where it stood, still ahead of text/plain, and
    // the missing added-associations group is appended.
    QTest::newRow("earlier choice replaced")
        << "[Default Applications]\napplication/x-kalidor-register=alt.desktop;\ntext/plain=gedit.desktop;\n"
        << "[Default Applications]\n" + ours + "text/plain=gedit.desktop;\n\n[Added Associations]\n" + ours;
}

void tst_FileAssociation::keepsTheUsersOtherDefaults()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    {
        // The file is written and then closed on leaving the block, before associate reads it.
        QFile f(m_config->filePath(QStringLiteral("mimeapps.list")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before.toUtf8());
    }
    FileAssociation association(m_prompter);
    // No program path is set here; only mimeapps.list is compared, so the Exec line does not
    // matter.
    association.setToolLookup([](const QString &) { return QString(); });
    QVERIFY(association.associate());
    QCOMPARE(read(m_config->filePath(QStringLiteral("mimeapps.list"))), after);
}

void tst_FileAssociation::desktopDatabaseKnowsTheType()
{
    // Skipped rather than failed where the tool is absent, since this is the only test that runs
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QSKIP("update-mime-database is not installed");
    // The system's tool accepts the package and files the type under its pattern.
    FileAssociation association(m_prompter);
    // With the default tool lookup left in place, the tool is expected to build mime/globs2 inside
    // the temporary data folder.
    QVERIFY(association.associate());
    const QString globs = read(data(QStringLiteral("mime/globs2")));
    // On failure the whole globs2 text is printed, showing what the tool registered instead.
    QVERIFY2(globs.contains(QStringLiteral("application/x-kalidor-register:*.czw")), qPrintable(globs));
}

void tst_FileAssociation::unwritableFolderIsReported()
{
    // The data folder is a file: nothing can be written beneath it.
    const QString blocked = m_data->filePath(QStringLiteral("belegt"));
    {
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Creating folders below a plain file fails, and that failure must make associate return
    // false.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
    FileAssociation association(m_prompter);
    association.setToolLookup([](const QString &) { return QString(); });
    QVERIFY(!association.associate());
    QCOMPARE(m_prompter.messages(), QStringList{kFailed});
    // No mimeapps.list appears: a failure while writing the data files ends the run before the
    // default is written to the config folder.
    QVERIFY(!QFileInfo::exists(m_config->filePath(QStringLiteral("mimeapps.list"))));
}

void tst_FileAssociation::systemFoldersFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QStringList>("folders");
    // When the variable is unset, the list falls back to the base-directory defaults, trailing
    // slashes included.
    QTest::newRow("unset") << QByteArray() << QStringList{"/usr/local/share/", "/usr/share/"};
    QTest::newRow("set") << QByteArray("/usr/share/gnome:/usr/share") << QStringList{"/usr/share/gnome", "/usr/share"};
    // Only the absolute entry survives; the relative "share" and the empty fields between and
    // after the colons are dropped.
    QTest::newRow("relative and empty entries left out") << QByteArray("share::/opt/daten:")
                                                         << QStringList{"/opt/daten"};
}

void tst_FileAssociation::systemFoldersFromTheEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(QStringList, folders);
    // A null QByteArray marks the unset row; an empty but non-null value would instead set the
    // variable to an empty string.
    if (variable.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", variable);
    const FileAssociation association(m_prompter);
    QCOMPARE(association.systemDataFolders(), folders);
}

void tst_FileAssociation::packageAssociationMakesItUnneeded_data()
{
    QTest::addColumn<bool>("mimePackage");
    QTest::addColumn<bool>("desktopEntry");
    QTest::newRow("package installed") << true << true;
    QTest::newRow("only a MIME package") << true << false;
    QTest::newRow("only a desktop entry") << false << true;
}

void tst_FileAssociation::packageAssociationMakesItUnneeded()
{
    QFETCH(bool, mimePackage);
    QFETCH(bool, desktopEntry);
    // The package's files in the second of two system folders.
    QTemporaryDir other;
    QStringList wanted;
    if (mimePackage)
        wanted << FileAssociation::PackageMimeFile;
    if (desktopEntry)
        wanted << FileAssociation::PackageDesktopFile;
    for (const QString &name : wanted) {
        // The files are created empty; only their existence counts toward systemWide.
        const QString path = QDir(m_system->path()).filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    FileAssociation association(m_prompter);
    // This explicit list replaces the folders taken from the environment for this object.
    association.setSystemDataFolders({other.path(), m_system->path()});
    association.setToolLookup([](const QString &) { return QString(); });
    // Only both files together make the association system-wide; either one alone leaves the
    // per-user steps to run.
    QCOMPARE(association.systemWide(), mimePackage && desktopEntry);
    QVERIFY(association.associate());
    if (mimePackage && desktopEntry) {
        QCOMPARE(m_prompter.messages(),
                 QStringList{QStringLiteral("Die Dateiendung czw ist durch das installierte Kalidor-Paket schon für "
                                            "alle Benutzer mit Kalidor verknüpft.")});
        QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Plain);
        // With the package installed, nothing at all is written to the user's data or config
        // folders.
        QVERIFY(QDir(m_data->path()).isEmpty());
        QVERIFY(QDir(m_config->path()).isEmpty());
    } else {
        QCOMPARE(m_prompter.messages(), QStringList{kDone});
        QVERIFY(QFileInfo::exists(data(QStringLiteral("applications/kalidor.desktop"))));
        QVERIFY(QFileInfo::exists(m_config->filePath(QStringLiteral("mimeapps.list"))));
    }
}

// Each row pairs a program path with its Exec form. The path is always wrapped in double quotes. A
// dollar sign or double quote gets a backslash that is itself escaped, so two backslashes precede
// it. A backslash becomes four, and a percent sign is doubled to %% because % starts a field code.
void tst_FileAssociation::quotedForDesktopEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "/usr/bin/kalidor" << "\"/usr/bin/kalidor\"";
    QTest::newRow("blank") << "/opt/a b/kalidor" << "\"/opt/a b/kalidor\"";
    QTest::newRow("dollar") << "/opt/$x/kalidor" << "\"/opt/\\\\$x/kalidor\"";
    QTest::newRow("quote") << "/opt/\"q\"/kalidor" << "\"/opt/\\\\\"q\\\\\"/kalidor\"";
    QTest::newRow("backslash") << "/opt/a\\b/kalidor" << "\"/opt/a\\\\\\\\b/kalidor\"";
    QTest::newRow("percent") << "/opt/50%/kalidor" << "\"/opt/50%%/kalidor\"";
}

void tst_FileAssociation::quotedForDesktopEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, quoted);
    // The method is static, so quoting is checked without any files or environment.
    QCOMPARE(FileAssociation::quotedForDesktopEntry(program), quoted);
}

QTEST_GUILESS_MAIN(tst_FileAssociation)
#include "tst_FileAssociation.moc"
