#pragma once

#include <QString>
#include <QStringList>

// Starts the updater program on its own, outliving the main program, or hands a downloaded
// package to the desktop (its package installer opens it). Tests put a recorder here.
class UpdaterLauncher {
public:
    virtual ~UpdaterLauncher() = default;
    virtual bool launch(const QString &program, const QStringList &arguments) = 0;
    virtual bool openWithDesktop(const QString &file) = 0;
};

// Starts the program as a detached process; opens files through the desktop.
class ProcessLauncher final : public UpdaterLauncher {
public:
    bool launch(const QString &program, const QStringList &arguments) override;
    bool openWithDesktop(const QString &file) override;
};
