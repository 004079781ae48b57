// Opens the big register as page "Übersicht" does, scrolls the overview to its end and reports
// the peak memory of the process.

#include "BenchEnvironment.h"

#include <QEventLoop>

#include "common/Session.h"
#include "common/SettingsStore.h"
#include "instruments/OverviewController.h"
#include "instruments/OverviewModel.h"
#include "masterdata/RangeList.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment env;
    QString error;
    if (!env.ready(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    QuietPrompter prompter;
    Session session;
    RegisterData data;
    RegisterController controller(data, session, prompter);
    RangeList ranges(prompter);
    OverviewController overview(data, ranges, session, prompter);
    controller.setPasswordSource([] { return QString::fromLatin1(SettingsStore::DefaultDatabasePassword); });
    controller.setDirectPath(env.registerPath());
    controller.open(RegisterController::Group::Direct);
    if (!session.registerOpen()) {
        std::fprintf(stderr, "Register lässt sich nicht öffnen\n");
        return 1;
    }
    overview.setColouring(true);
    QTableView grid;
    grid.resize(900, 600);
    grid.setModel(overview.model());
    grid.show();
    QApplication::processEvents();
    // Scroll through the whole list, a screenful at a time, as a user dragging the bar would.
    QScrollBar *bar = grid.verticalScrollBar();
    // On a server the rest of the list follows its first rows from a second connection.
    if (overview.model()->listPending()) {
        QEventLoop wait;
        QObject::connect(overview.model(), &OverviewModel::listCompleted, &wait, &QEventLoop::quit);
        wait.exec();
    }
    const int rows = overview.model()->rowCount();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep() * 50)) {
        bar->setValue(value);
        QApplication::processEvents();
    }
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    std::printf("Übersicht mit %d Messmitteln bis zum Ende gescrollt: Spitzenspeicher %ld MB\n", rows, peakMemoryKb() / 1024);
    return 0;
}
