#pragma once

#include "common/Prompter.h"

#include <QObject>
#include <functional>

class RegisterData;

// "Historie übernehmen" on the module management tab: the user chooses a module file, every
// record of it goes into the register's history, and a message says what was taken over and
// what was skipped.
class HistoryTakeOverController final : public QObject {
    Q_OBJECT
public:
    HistoryTakeOverController(RegisterData &data, Prompter &prompter, QObject *parent = nullptr);

    // The password of module files (the installation's database password).
    void setPasswordSource(std::function<QString()> source) { m_password = std::move(source); }

    void takeOver();

signals:
    // Records handled so far and in all, while the take-over runs.
    void progress(int done, int total);
    void finished();

private:
    RegisterData &m_data;
    Prompter &m_prompter;
    std::function<QString()> m_password;
};
