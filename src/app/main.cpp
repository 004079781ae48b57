#include "app/HeadlessPrompter.h"
#include "app/MainWindow.h"
#include "app/ScreenshotRunner.h"
#include "common/Session.h"
#include "common/SettingsStore.h"
#include "common/ui/WidgetPrompter.h"
#include "exchange/LegacyConverter.h"
#include "register/DemoRegister.h"
#include "register/NewRegister.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

void loadTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int usage()
{
    std::fprintf(stderr, "Aufruf: kalidor [DATEI.czw]\n"
                         "        kalidor --demo                      (die Demo-Datenbank öffnen)\n"
                         "        kalidor --screenshots ORDNER [DATEI.czw]\n"
                         "        kalidor --new-register DATEI.czw\n"
                         "        kalidor --convert ALT NEU           (Datei im älteren Format übernehmen)\n");
    return 2;
}

// "--convert OLD NEW": takes a register or module of the older format over into a new file.
// Runs without a display: only a core application, no window system.
int convert(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalidor"));
    QCoreApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3)
        return usage();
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

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--convert") == 0)
        return convert(argc, argv);
    QApplication app(argc, argv);
    // Title and yellow tool-tips.
    QApplication::setApplicationName(QStringLiteral("Kalidor"));
    QApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    QApplication::setApplicationVersion(QStringLiteral(KALIDOR_VERSION));
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, Qt::yellow);
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    loadTranslations(app);

    const QStringList args = QApplication::arguments().mid(1);
    Session session;

    if (!args.isEmpty() && args.first() == QLatin1String("--new-register")) {
        if (args.size() != 2)
            return usage();
        QString error;
        if (!NewRegister::write(args.at(1), SettingsStore::databasePassword(), &error)) {
            std::fprintf(stderr, "Datenbank kann nicht erstellt werden: %s\n", qUtf8Printable(error));
            return 1;
        }
        return 0;
    }

    std::optional<QString> demo;
    if (!args.isEmpty() && (args.first() == QLatin1String("--demo")
                            || (args.first() == QLatin1String("--screenshots") && args.size() == 2))) {
        QString error;
        const QString path = DemoRegister::ensure(SettingsStore::databasePassword(), &error);
        if (path.isEmpty()) {
            std::fprintf(stderr, "Demo-Datenbank kann nicht angelegt werden: %s\n", qUtf8Printable(error));
            return 1;
        }
        demo = path;
    }

    if (!args.isEmpty() && args.first() == QLatin1String("--screenshots")) {
        if (args.size() < 2)
            return usage();
        const QString folder = args.at(1);
        const std::optional<QString> file = args.size() > 2 ? std::optional<QString>(args.at(2)) : demo;
        if (file && !QFileInfo(*file).isFile()) {
            std::fprintf(stderr, "Datei nicht gefunden: %s\n", qUtf8Printable(*file));
            return 1;
        }
        HeadlessPrompter prompter;
        MainWindow window(session, prompter, file);
        window.show();
        window.runAutomaticOpening();
        QString error;
        const QStringList written = ScreenshotRunner(window, folder).run(&error);
        for (const QString &path : written)
            std::printf("%s\n", qUtf8Printable(path));
        window.close();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
        return 0;
    }
    if (!args.isEmpty() && args.first().startsWith(QLatin1String("--")) && args.first() != QLatin1String("--demo"))
        return usage();

    // The main window; a first argument naming an existing file is opened once it is up.
    WidgetPrompter prompter;
    std::optional<QString> argumentFile = demo;
    if (!demo && !args.isEmpty() && QFileInfo(args.first()).isFile())
        argumentFile = args.first();
    MainWindow window(session, prompter, argumentFile);
    prompter.setParentWidget(&window);
    window.show();
    // The register data module: the start database opens now when the setting says so.
    window.runAutomaticOpening();
    // The event loop runs until the main window closes.
    return QApplication::exec();
}
