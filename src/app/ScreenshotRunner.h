#pragma once

#include <QString>
#include <QStringList>

class MainWindow;
class QWidget;

// Shows every page (and sub-page) the page gate lets a user reach and saves one PNG of the
// window per page into a folder, and one of the About box.
class ScreenshotRunner final {
public:
    ScreenshotRunner(MainWindow &window, QString folder);
    // Returns the written files; an error text when the folder cannot be written.
    QStringList run(QString *error = nullptr);

private:
    // Saves a picture of `widget` (the main window when null).
    bool shoot(const QString &name, QStringList &written, QString *error, QWidget *widget = nullptr);

    MainWindow &m_window;
    QString m_folder;
    int m_number = 0;
};
