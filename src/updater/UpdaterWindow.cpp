/*
 * Builds the updater's one window as a plain view of an UpdaterRun: a lamp above a green group box
 * that holds the rights text, the progress text and a progress bar. The window keeps no state of
 * its own. Each changed signal of the run calls refresh, which copies the run's texts and numbers
 * into the widgets and schedules a repaint of the lamp. The lamp then reads its colour straight
 * from the run while painting.
 */
#include "updater/UpdaterWindow.h"

#include "updater/UpdaterRun.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <limits>

namespace {

// The status lamp: a round light in the colour the run gives it.
class RunLamp final : public QWidget {
public:
    RunLamp(UpdaterRun &run, QWidget *parent) : QWidget(parent), m_run(run)
    {
        setObjectName(QStringLiteral("lamp"));
        setAccessibleName(QStringLiteral("Status"));
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(m_run.lampColour());
        // On the 18×18 widget this draws a 15×15 circle from (1,1), so the 1-pixel black outline
        // stays inside the widget's edges.
        p.drawEllipse(rect().adjusted(1, 1, -2, -2));
    }

private:
    UpdaterRun &m_run;
};

} // namespace

QString UpdaterWindow::caption()
{
    return QStringLiteral("          SARVIK   NACHLADER");
}

// CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops the close, minimise
// and maximise buttons.
UpdaterWindow::UpdaterWindow(UpdaterRun &run, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_run(run)
{
    setWindowTitle(caption());
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xBF));
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    m_lamp = new RunLamp(run, this);
    layout->addWidget(m_lamp, 0, Qt::AlignLeft);

    m_group = new QGroupBox(QStringLiteral("       Sarvik - Updater  (XP Vista)  "), this);
    m_group->setObjectName(QStringLiteral("updaterGroup"));
    m_group->setStyleSheet(QStringLiteral("QGroupBox#updaterGroup { background-color: green; border: 1px solid #004000;"
                                          " padding-top: 1.4em; }"
                                          "QGroupBox#updaterGroup::title { color: white; subcontrol-origin: padding;"
                                          " subcontrol-position: top left; left: 4px; top: 3px; }"));
    auto *inner = new QVBoxLayout(m_group);
    m_rights = new QLabel(m_group);
    m_rights->setObjectName(QStringLiteral("rightsLabel"));
    m_rights->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    m_progress = new QLabel(m_group);
    m_progress->setObjectName(QStringLiteral("progressLabel"));
    m_progress->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; background: #FFFFBF; padding: 2px;"));
    m_bar = new QProgressBar(m_group);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setAccessibleName(QStringLiteral("Fortschritt"));
    m_bar->setTextVisible(false);
    inner->addWidget(m_rights);
    inner->addWidget(m_progress);
    inner->addWidget(m_bar);
    layout->addWidget(m_group);

    // The connection is made before the first refresh, so the widgets show the run's starting
    // texts at once and follow every later change.
    connect(&run, &UpdaterRun::changed, this, &UpdaterWindow::refresh);
    refresh();
    setFixedSize(420, 200);
    // This comes after setFixedSize, so rect() is already 420×200 and its centre (209, 99) lands
    // on the centre of the screen's available area.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void UpdaterWindow::refresh()
{
    m_rights->setText(m_run.rightsText());
    m_progress->setText(m_run.progressText());
    // Empty until the expected length is known (a range of 0 would show a busy bar instead).
    const qint64 maximum = qMax<qint64>(m_run.progressMaximum(), 1);
    // The 64-bit length is capped at the largest int, and the value is capped at the bar's
    // maximum. A value above the range would otherwise be ignored by QProgressBar.
    m_bar->setMaximum(static_cast<int>(qMin<qint64>(maximum, std::numeric_limits<int>::max())));
    m_bar->setValue(static_cast<int>(qMin<qint64>(m_run.progressValue(), m_bar->maximum())));
    // The lamp has no signal of its own, so it is only repainted here.
    m_lamp->update();
}
