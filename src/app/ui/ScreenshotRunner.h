#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class MainWindow;
class QWidget;

// Shows every page (and sub-page) the page gate lets a user reach and saves one PNG of the
// window per page into a folder, and one of the About box.
class ScreenshotRunner final {
public:
    // A valid windowSize gives the window that size first (to look at the pages at other sizes).
    ScreenshotRunner(MainWindow &window, QString folder, QSize windowSize = {});
    // Returns the written files; an error text when the folder cannot be written.
    QStringList run(QString *error = nullptr);

private:
    // Saves a picture of `widget` (the main window when null).
    bool shoot(const QString &name, QStringList &written, QString *error, QWidget *widget = nullptr);

    MainWindow &m_window;
    QString m_folder;
    QSize m_windowSize;
    int m_number = 0;
};
