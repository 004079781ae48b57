#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Brings an older register file up to the current schema when it is opened. Each piece is
// probed on its own and only what is missing is added, all in one transaction: a file either
// gets every missing piece or, on an error (read-only file, full disk), stays as it was.
class RegisterUpgrade final {
public:
    struct Result {
        bool ok = true;
        QStringList applied; // what was added, for tests and the curious
        QString error;
    };
    // `mayWrite`, asked only when something is to be added, may refuse the writing with its
    // reason (a file whose check has not passed).
    static Result run(QSqlDatabase db, const std::function<QString()> &mayWrite = {});

    static bool hasColumn(QSqlDatabase db, const QString &table, const QString &column);
    static bool hasTable(QSqlDatabase db, const QString &table);
};
