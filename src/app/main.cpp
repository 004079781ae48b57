/*
 * Entry point that dispatches on the first command-line switch. Commands that need no window start
 * a QCoreApplication, or a QGuiApplication on the offscreen platform for PDF painting, run one
 * command and return its exit code. Their output goes to stderr, except help, version, the history
 * commands' regular lines and the list of screenshot files. Only after every headless switch has
 * been tested does it create a QApplication. It then either runs the screenshot series on a
 * MainWindow or shows the window for interactive use, optionally with a demo register or a file
 * named on the command line. Wrong usage exits with 2, failures with 1.
 */
#include "app/HeadlessPrompter.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ScreenshotRunner.h"
#include "common/CommandLineSwitches.h"
#include "common/Session.h"
#include "common/SettingsStore.h"
#include "common/ui/WidgetPrompter.h"
#include "db/ConnectionFactory.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/JetFile.h"
#include "exchange/LegacyConverter.h"
#include "instruments/HistoryCommands.h"
#include "db/SqliteFile.h"
#include "register/RegisterBackup.h"
#include "register/RegisterCompaction.h"
#include "register/RegisterCopy.h"
#include "register/ChangeLogCommand.h"
#include "register/DemoRegister.h"
#include "register/NewRegister.h"
#include "testmodule/HistoryImportCommand.h"
#include "testmodule/ModuleReportCommand.h"
#include "instruments/LabelCommand.h"
#include "instruments/ReportCommand.h"
#include "common/ProgramVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void loadTranslations(QApplication &app)
{
    // The translator is parented to the application so it lives as long as the application. It is
    // installed only if Qt's own German base translations are found in Qt's translations folder.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int usage()
{
    // Exit code 2 marks wrong usage, apart from the 1 returned for failed work.
    std::fprintf(stderr, "%s", qUtf8Printable(CommandLineSwitches::usage()));
    return 2;
}

// "--new-register FILE": a new register from the template; runs without a display.
int newRegister(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalidor"));
    QCoreApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    // mid(1) keeps the switch itself, so a valid call has two entries and the file name is at
    // index 1.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2)
        return usage();
    QString error;
    if (!NewRegister::write(args.at(1), SettingsStore::databasePassword(), &error)) {
        std::fprintf(stderr, "Datenbank kann nicht erstellt werden: %s\n", qUtf8Printable(error));
        return 1;
    }
    return 0;
}

// "--convert SOURCE TARGET": takes a register or module of the older format over into a new file,
// or moves a register between a file and a PostgreSQL server (either way round; a server
// register's copy into a file is also its backup). Runs without a display.
int convert(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalidor"));
    QCoreApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3)
        return usage();
    // Only a file of the older format goes to LegacyConverter. Every other source, file or server,
    // is copied by RegisterCopy.
    if (!JetFile::isJet(args.at(1))) {
        QString error;
        int lastPercent = -1;
        const bool ok = RegisterCopy::convert(args.at(1), args.at(2), SettingsStore::databasePassword(), &error,
                                              [&lastPercent](qint64 done, qint64 total) {
                                                  // A line is printed when the tens digit of the
                                                  // percent changes. With 3 of 10 done the percent is
                                                  // 30, and after 25 (tens 2) it prints "30 %". Since
                                                  // -1/10 is 0 in C++, a first report of 0 % prints
                                                  // nothing. A total of 0 counts as 100.
                                                  const int percent = total > 0 ? int(done * 100 / total) : 100;
                                                  if (percent / 10 != lastPercent / 10)
                                                      std::fprintf(stderr, "%d %%\n", percent);
                                                  lastPercent = percent;
                                              });
        if (!ok) {
            std::fprintf(stderr, "Das Verzeichnis wurde nicht übertragen: %s\n", qUtf8Printable(error));
            return 1;
        }
        std::fprintf(stderr, "Verzeichnis übertragen nach %s\n", qUtf8Printable(ConnectionFactory::displayName(args.at(2))));
        return 0;
    }
    // The converter's notes are printed even when it fails, before the error text.
    const LegacyConverter::Result result = LegacyConverter::convert(args.at(1), args.at(2), SettingsStore::databasePassword());
    for (const QString &note : result.notes)
        std::fprintf(stderr, "%s\n", qUtf8Printable(note));
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(result.error));
        return 1;
    }
    std::fprintf(stderr, "%s übernommen: %lld Zeilen in %s\n",
                 result.kind == LegacyConverter::Kind::Register ? "Messmittelregister" : "Prüfmodul",
                 static_cast<long long>(result.rows), qUtf8Printable(args.at(2)));
    return 0;
}

// "--report NAME --pdf OUT …": a report as a PDF file, without a window. Painting needs the GUI
// part of Qt but no display: the offscreen platform is chosen before Qt starts.
int report(int argc, char *argv[])
{
    // The platform must be set before the QGuiApplication is constructed, because Qt reads it at
    // start.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kalidor"));
    QGuiApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // mid(2) drops the program path and the switch, leaving only the command's own arguments.
    const QStringList arguments = QGuiApplication::arguments().mid(2);
    const auto say = [](const QString &line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); };
    // The test module's reports read a module file, not the register.
    if (ModuleReportCommand::wanted(arguments))
        return ModuleReportCommand::run(arguments, say);
    return ReportCommand::run(arguments, say);
}

// "--labels OUT.pdf …": instrument labels as a PDF file, without a window; like "--report".
int labels(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kalidor"));
    QGuiApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return LabelCommand::run(QGuiApplication::arguments().mid(2),
                             [](const QString &line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); });
}

// Starts Qt without a display for the switches that do no window work.
void startCore(QCoreApplication &)
{
    QCoreApplication::setApplicationName(QStringLiteral("Kalidor"));
    QCoreApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
}

// A file another program is writing is not touched: the copy or compaction would have to wait
// for it, and a compaction would take the file away from under it.
bool refuseWhileWritten(const QString &path)
{
    // Server addresses are never refused here. A file is refused only while SqliteFile reports a
    // write lock on it.
    if (ConnectionFactory::isServerAddress(path) || !SqliteFile::writeLocked(path))
        return false;
    std::fprintf(stderr, "Die Datenbank %s wird gerade von einem anderen Programm beschrieben.\n", qUtf8Printable(path));
    return true;
}

// "--backup FILE DIR [--dated]": the backup copy of a register into a folder, as "Kopieren" makes
// it (with --dated under today's date). For nightly jobs; runs without a display.
int backup(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    startCore(app);
    QStringList args = QCoreApplication::arguments().mid(2);
    // removeAll accepts the dated switch at any position and removes it, so exactly FILE and DIR
    // must remain.
    const bool dated = args.removeAll(QLatin1String(CommandLineSwitches::Dated)) > 0;
    if (args.size() != 2)
        return usage();
    const QString source = args.at(0);
    // The checks run in order: the source exists, the target is a folder, the source is not being
    // written. No copy is started unless all three pass.
    if (!ConnectionFactory::mayExist(source)) {
        std::fprintf(stderr, "Datei nicht gefunden: %s\nKeine Kopie erstellt\n", qUtf8Printable(source));
        return 1;
    }
    if (!QFileInfo(args.at(1)).isDir()) {
        std::fprintf(stderr, "Den Zielordner %s gibt es nicht.\nKeine Kopie erstellt\n", qUtf8Printable(args.at(1)));
        return 1;
    }
    if (refuseWhileWritten(source)) {
        std::fprintf(stderr, "Keine Kopie erstellt\n");
        return 1;
    }
    // The folder is made absolute and given a trailing slash before RegisterBackup derives the
    // file name, dated with today when requested.
    const QString target = RegisterBackup::targetPath(source, QDir(args.at(1)).absolutePath() + QLatin1Char('/'), dated,
                                                      QDate::currentDate());
    QString error;
    if (!RegisterBackup::make(source, target, SettingsStore::databasePassword(), &error)) {
        std::fprintf(stderr, "Fehler: %s\nKeine Kopie erstellt\n", qUtf8Printable(error));
        return 1;
    }
    std::fprintf(stderr, "Kopie erstellt: %s\n", qUtf8Printable(QDir::toNativeSeparators(target)));
    return 0;
}

// "--compact FILE": compacts a register file as "Datenbank kompaktieren" does; runs without a
// display.
int compact(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    startCore(app);
    const QStringList args = QCoreApplication::arguments().mid(2);
    if (args.size() != 1)
        return usage();
    const QString path = args.at(0);
    // Server registers are rejected before the lock check and before any file size is read.
    if (ConnectionFactory::isServerAddress(path)) {
        std::fprintf(stderr, "Eine Datenbank auf einem Server kompaktiert der Server selbst; sie wird hier nicht kompaktiert.\n");
        return 1;
    }
    if (refuseWhileWritten(path)) {
        std::fprintf(stderr, "Fehler beim kompaktieren\n");
        return 1;
    }
    // The size is taken before compacting so the final message can show the size before and after.
    const qint64 before = QFileInfo(path).size();
    QString error;
    if (!RegisterCompaction::run(path, SettingsStore::databasePassword(), &error)) {
        std::fprintf(stderr, "Fehler beim kompaktieren: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::fprintf(stderr, "DER VORGANG IST ABGESCHLOSSEN: %s (%lld -> %lld Bytes)\n", qUtf8Printable(path),
                 static_cast<long long>(before), static_cast<long long>(QFileInfo(path).size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Switches without window work answer before Qt starts, so they need no display.
    namespace S = CommandLineSwitches;
    // Help and version are matched only as the sole argument. With extra arguments they fall
    // through to the unknown-switch test and get the usage text.
    if (argc == 2 && std::strcmp(argv[1], S::Help) == 0) {
        std::printf("%s", qUtf8Printable(S::help()));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], S::Version) == 0) {
        const ProgramVersion version = ProgramVersion::current();
        std::printf("%s %s\n", qUtf8Printable(version.productName), qUtf8Printable(version.fileVersion));
        return 0;
    }

    if (argc > 1 && qstrcmp(argv[1], S::NewRegister) == 0)
        return newRegister(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], S::Convert) == 0)
        return convert(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], S::Report) == 0)
        return report(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], S::Labels) == 0)
        return labels(argc, argv);
    // Each headless branch keeps its application object on the stack until the command returns.
    // The arguments are read only after it exists, because QCoreApplication::arguments needs it.
    if (argc > 1 && (qstrcmp(argv[1], S::Export) == 0 || qstrcmp(argv[1], S::ScrapListXls) == 0)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kalidor"));
        QCoreApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
        const QStringList arguments = QCoreApplication::arguments().mid(2);
        return qstrcmp(argv[1], S::Export) == 0 ? ExchangeCommands::exportSelection(arguments)
                                                 : ExchangeCommands::scrapList(arguments);
    }
    // History commands print their regular lines to stdout and problems to stderr.
    if (argc > 1 && (qstrcmp(argv[1], S::ImportHistory) == 0 || qstrcmp(argv[1], S::IntervalAdvice) == 0)) {
        QCoreApplication app(argc, argv);
        startCore(app);
        const QStringList arguments = QCoreApplication::arguments().mid(2);
        const HistoryCommands::Line out = [](const QString &line) { std::printf("%s\n", qUtf8Printable(line)); };
        const HistoryCommands::Line err = [](const QString &line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); };
        return qstrcmp(argv[1], S::ImportHistory) == 0 ? HistoryImportCommand::run(arguments, out, err)
                                                        : HistoryCommands::intervalAdvice(arguments, out, err);
    }
    if (argc > 1 && qstrcmp(argv[1], S::Backup) == 0)
        return backup(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], S::Compact) == 0)
        return compact(argc, argv);
    // Both change-log commands receive the register password and report through stderr.
    if (argc > 1 && (qstrcmp(argv[1], S::AuditVerify) == 0 || qstrcmp(argv[1], S::AuditExport) == 0)) {
        QCoreApplication app(argc, argv);
        startCore(app);
        const QStringList arguments = QCoreApplication::arguments().mid(2);
        const auto say = [](const QString &line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); };
        return qstrcmp(argv[1], S::AuditVerify) == 0
                   ? ChangeLogCommand::verify(arguments, SettingsStore::databasePassword(), say)
                   : ChangeLogCommand::exportCsv(arguments, SettingsStore::databasePassword(), say);
    }
    // A switch the program does not know is answered without a display too.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0
        && (!S::command(QString::fromLocal8Bit(argv[1])) || std::strcmp(argv[1], S::Help) == 0
            || std::strcmp(argv[1], S::Version) == 0))
        return usage();
    // The full QApplication is created only here, after every headless switch has returned.
    QApplication app(argc, argv);
    // Title and yellow tool-tips.
    QApplication::setApplicationName(QStringLiteral("Kalidor"));
    QApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    QApplication::setApplicationVersion(ProgramVersion::current().fileVersion);
    // The tool-tip palette is set once for the whole application: yellow background, black text.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Qt::yellow);
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    loadTranslations(app);

    QStringList args = QApplication::arguments().mid(1);
    // "--screenshots ... --size 1280x800": the window at another size than the designed one.
    QSize screenshotSize;
    // The size pair is removed from the arguments after parsing, so the later argument counts see
    // only the folder and the optional file. A value without exactly one "x", or with a
    // non-numeric or empty width or height, ends the program with 1.
    if (!args.isEmpty() && args.first() == QLatin1String("--screenshots")) {
        const qsizetype at = args.indexOf(QStringLiteral("--size"));
        if (at >= 0) {
            const QStringList parts = args.value(at + 1).split(QLatin1Char('x'));
            bool okWidth = false;
            bool okHeight = false;
            if (parts.size() == 2)
                screenshotSize = QSize(parts.at(0).toInt(&okWidth), parts.at(1).toInt(&okHeight));
            if (!okWidth || !okHeight || !screenshotSize.isValid() || screenshotSize.isEmpty()) {
                std::fprintf(stderr, "Ungültige Größe: %s (Beispiel: 1280x800)\n", qUtf8Printable(args.value(at + 1)));
                return 1;
            }
            args.remove(at, 2);
        }
    }
    // session and the prompters are declared before each window. Objects are destroyed in reverse
    // order, so they outlive the window that refers to them.
    Session session;

    std::optional<QString> demo;
    // A demo register is made for the demo switch, or for screenshots given only a folder. For
    // screenshots with a file argument the file is used instead.
    if (!args.isEmpty() && (args.first() == QLatin1String(S::Demo)
                            || (args.first() == QLatin1String(S::Screenshots) && args.size() == 2))) {
        QString error;
        const QString path = DemoRegister::ensure(SettingsStore::databasePassword(), &error);
        if (path.isEmpty()) {
            std::fprintf(stderr, "Demo-Datenbank kann nicht angelegt werden: %s\n", qUtf8Printable(error));
            return 1;
        }
        demo = path;
    }

    if (!args.isEmpty() && args.first() == QLatin1String(S::Screenshots)) {
        if (args.size() < 2)
            return usage();
        const QString folder = args.at(1);
        // A file argument wins over the demo register. A named file that does not exist stops the
        // run before any window is built.
        const std::optional<QString> file = args.size() > 2 ? std::optional<QString>(args.at(2)) : demo;
        if (file && !QFileInfo(*file).isFile()) {
            std::fprintf(stderr, "Datei nicht gefunden: %s\n", qUtf8Printable(*file));
            return 1;
        }
        // During the screenshot run, prompts go to HeadlessPrompter rather than to the
        // WidgetPrompter of the interactive start.
        HeadlessPrompter prompter;
        MainWindow window(session, prompter, file);
        window.show();
        // The automatic opening runs before the shots, so the pages show an opened register when
        // one was given.
        window.runAutomaticOpening();
        QString error;
        const QStringList written = ScreenshotRunner(window, folder, screenshotSize).run(&error);
        for (const QString &path : written)
            std::printf("%s\n", qUtf8Printable(path));
        // The written paths are printed even when an error follows. An error text still makes the
        // exit code 1.
        window.close();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        return 0;
    }
    // Any remaining double-dash switch other than the demo switch has no handling in the window
    // path and gets the usage text.
    if (!args.isEmpty() && args.first().startsWith(QLatin1String("--")) && args.first() != QLatin1String(S::Demo))
        return usage();

    // The main window; a first argument naming an existing file is opened once it is up.
    WidgetPrompter prompter;
    std::optional<QString> argumentFile = demo;
    // A command-line file is used only when no demo was requested and it names an existing file.
    // Otherwise the window starts with the demo register or with none.
    if (!demo && !args.isEmpty() && QFileInfo(args.first()).isFile())
        argumentFile = args.first();
    MainWindow window(session, prompter, argumentFile);
    // The prompter gets the window as its parent only after the window exists, so its dialogs
    // belong to the main window.
    prompter.setParentWidget(&window);
    window.show();
    // The register data module: the start database opens now when the setting says so.
    window.runAutomaticOpening();
    // The event loop runs until the main window closes.
    return QApplication::exec();
}
