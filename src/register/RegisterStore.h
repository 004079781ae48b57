#pragma once

#include <QSqlDatabase>

// What the program asks of a register as a whole before it works with it.
class RegisterStore final {
public:
    // Whether the connection holds a register the program can work with: its scrap list (table
    // Schrott with its ID_Schrott) can be read. A failure is logged.
    static bool compatible(QSqlDatabase db);
};
