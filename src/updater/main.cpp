// nachlader: replaces a program (or the help file) by a newer one from the update server and
// opens it again. Started by the main program with the target's path and the new file's address.
#include "common/SettingsStore.h"
#include "common/ui/WidgetPrompter.h"
#include "update/UpdateSettings.h"
#include "updater/UpdaterRun.h"
#include "updater/UpdaterSeams.h"
#include "updater/UpdaterWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sarvik Updater"));
    QApplication::setOrganizationName(QLatin1String(SettingsStore::Organisation));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // "--fast" shortens every wait (for tests); the rest are the target and the address.
    QStringList arguments = QApplication::arguments().mid(1);
    const bool fast = arguments.removeAll(QStringLiteral("--fast")) > 0;

    WidgetPrompter prompter;
    DesktopRestarter restarter;
    UpdaterRun run(arguments, prompter, restarter, UpdateSettings::load().publicKey,
                   fast ? UpdaterTimings::fast() : UpdaterTimings::standard());
    UpdaterWindow window(run);
    prompter.setParentWidget(&window);
    QObject::connect(&run, &UpdaterRun::finished, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    run.start();
    const int status = QApplication::exec();
    return status == 0 && run.outcome() == UpdaterRun::Outcome::Replaced ? 0 : 1;
}
