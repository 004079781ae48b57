#pragma once

#include <QString>

// The file operations of the replacement. Tests make chosen ones fail, as a locked or
// protected program file would.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    virtual bool rename(const QString &from, const QString &to);
    virtual bool remove(const QString &path);
};

// Opens the target again when the updater ends: a program is run, any other file (the help
// file) is handed to the desktop.
class Restarter {
public:
    virtual ~Restarter() = default;
    virtual bool open(const QString &path) = 0;
};

class DesktopRestarter final : public Restarter {
public:
    bool open(const QString &path) override;
};

// Whether this user may replace the target: on Windows membership of the administrators group
// (not for deny-only use), elsewhere write access to the target's folder.
bool mayReplace(const QString &target);
