#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class UpdaterRun;

// The one window of the updater: fixed in size, without window buttons, showing the run.
class UpdaterWindow final : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterWindow(UpdaterRun &run, QWidget *parent = nullptr);

    QWidget *lamp() const { return m_lamp; }
    QGroupBox *group() const { return m_group; }
    QLabel *rightsLabel() const { return m_rights; }
    QLabel *progressLabel() const { return m_progress; }
    QProgressBar *progressBar() const { return m_bar; }

    static QString caption();

private:
    void refresh();

    UpdaterRun &m_run;
    QWidget *m_lamp;
    QGroupBox *m_group;
    QLabel *m_rights;
    QLabel *m_progress;
    QProgressBar *m_bar;
};
