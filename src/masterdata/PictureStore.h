#pragma once

#include "register/IdCounter.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Table Bilder: the pictures kept in the register, each a JPEG file's bytes with a description
// (Bildname) and the name of the file it came from. The row named "Ohne Bild" is the placeholder
// of instruments without a picture: it is never replaced or deleted. Texts are cut to their
// column widths; every value is a bound parameter. Every change leaves its entries in the change
// log in the same transaction, the picture's bytes named by their size only.
class PictureStore final {
public:
    explicit PictureStore(QSqlDatabase db) : m_db(std::move(db)) {}

    static QString placeholderName() { return QStringLiteral("Ohne Bild"); }
    // The list of the picture panel and the overview's picture choice: the rows by description,
    // without their bytes (they are read for the row shown).
    static QString listStatement();

    // The picture's bytes; empty when it has none, nothing when the row cannot be read.
    std::optional<QByteArray> bytes(int id) const;
    // True when the row is the placeholder "Ohne Bild" (or is gone).
    bool isProtected(int id) const;

    // Takes the next identifier of BilderInc and stores the row in the same transaction.
    IdCounter::Result create(const QString &name, const QString &fileName, const QByteArray &bytes) const;
    // Writes description and file name, and the bytes when given. Refuses the placeholder.
    bool replace(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                 QString *error = nullptr) const;
    // Deletes the row; refuses the placeholder.
    bool remove(int id, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
