#pragma once

#include <QString>
#include <QStringList>

// Starts the updater program on its own, outliving the main program. Tests put a recorder here.
class UpdaterLauncher {
public:
    virtual ~UpdaterLauncher() = default;
    virtual bool launch(const QString &program, const QStringList &arguments) = 0;
};

// Starts the program as a detached process.
class ProcessLauncher final : public UpdaterLauncher {
public:
    bool launch(const QString &program, const QStringList &arguments) override;
};
