#pragma once

#include "common/Prompter.h"
#include "register/IdCounter.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Table Dokumente: files kept in the register byte for byte (work instructions, test
// procedures, data sheets), each with a description (Dokumentname) and the name of the file it
// came from (Dokumentdatei). Texts are cut to their column widths; every value is a bound
// parameter. Every change leaves its entries in the change log in the same transaction, the
// stored file named by its size only.
class DocumentStore final {
public:
    explicit DocumentStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The documents list: the rows in the order they were stored, without their bytes.
    static QString listStatement();

    // The stored bytes; nothing when the row cannot be read.
    std::optional<QByteArray> content(int id) const;
    // The stored file name.
    QString fileName(int id) const;

    // Takes the next identifier of DokumenteInc and stores the row in the same transaction. The
    // counter's failure ("FEHLER  BEIM INDEX ANLEGEN") is shown through `prompter`.
    IdCounter::Result create(const QString &name, const QString &fileName, const QByteArray &bytes, Prompter *prompter) const;
    // Writes description and file name, and the bytes when given.
    bool update(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                QString *error = nullptr) const;
    bool remove(int id, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
