#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

// Shows every page (and sub-page) the page gate lets a user reach and saves one PNG of the
// window per page into a folder.
class ScreenshotRunner final {
public:
    ScreenshotRunner(MainWindow &window, QString folder);
    // Returns the written files; an error text when the folder cannot be written.
    QStringList run(QString *error = nullptr);

private:
    bool shoot(const QString &name, QStringList &written, QString *error);

    MainWindow &m_window;
    QString m_folder;
    int m_number = 0;
};
