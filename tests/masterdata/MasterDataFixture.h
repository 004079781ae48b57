#pragma once

#include "db/Sql.h"
#include "masterdata/MasterData.h"
#include "masterdata/MasterDataController.h"
#include "support/OpenRegister.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <memory>

// A fresh register, logged in, with the master-data controllers on it.
struct MasterDataFixture {
    std::unique_ptr<OpenRegister> reg = std::make_unique<OpenRegister>();
    std::unique_ptr<MasterData> master;

    bool start(const QString &name = QStringLiteral("Admin"), const QString &password = QStringLiteral("lumpi"))
    {
        if (!reg->open())
            return false;
        master = std::make_unique<MasterData>(reg->data, reg->session, reg->prompter);
        return reg->logIn(name, password);
    }

    MasterDataController *table(const QString &name) const
    {
        for (MasterDataController *c : master->tables())
            if (c->table().name == name)
                return c;
        return nullptr;
    }

    // Makes the row with this identifier the list's current row.
    static bool select(MasterDataController &c, int id)
    {
        const int row = c.rowOf(id);
        c.setCurrentRow(row);
        return row >= 0;
    }

    int count(const QString &table) const
    {
        return reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt();
    }

    int counter(const QString &column) const
    {
        return reg->scalar(QStringLiteral("SELECT [%1] FROM Inc").arg(column)).toInt();
    }

    // The texts of a row in the controller's panel order.
    QStringList row(const MasterDataController &c, int id) const
    {
        QSqlQuery q(reg->data.db());
        if (!Sql::exec(q, QStringLiteral("SELECT * FROM [%1] WHERE [%2] = ?").arg(c.table().name, c.table().key), {id}, "Test")
            || !q.next())
            return {};
        QStringList texts;
        for (const QString &column : c.table().columns)
            texts << q.record().value(column).toString();
        return texts;
    }

    // Makes the engine refuse an operation ("INSERT", "UPDATE", "DELETE") on a table.
    bool refuse(const QString &table, const QString &operation) const
    {
        return reg->refuse(table, operation);
    }
};
