/*
 * Stores a password-derived value in a one-row table of the database file and later tests a
 * password against it. stamp() writes 16 fresh random salt bytes and a keyed BLAKE2b value over a
 * fixed context string and that salt, so the same password gives a different stored value in each
 * stamped file. check() reads the salt back, recomputes the value and compares. verify() reduces
 * the result to fits or not. A file must have been stamped before check() can report Fits.
 */
#include "db/PasswordCheck.h"

#include "common/Sodium.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sodium.h>

namespace {

constexpr char kContext[] = "Kalidor-Datenbankpruefung-1";

QByteArray checkValue(const QString &password, const QByteArray &salt)
{
    // key := BLAKE2b(password); check := BLAKE2b keyed with that key over context and salt.
    const QByteArray secret = password.toUtf8();
    // Unkeyed BLAKE2b of the UTF-8 password, sized to serve as the key of the second hash.
    unsigned char key[crypto_generichash_KEYBYTES];
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char *>(secret.constData()),
                       static_cast<unsigned long long>(secret.size()), nullptr, 0);
    QByteArray message(kContext);
    message += salt;
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), static_cast<size_t>(out.size()),
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       static_cast<unsigned long long>(message.size()), key, sizeof key);
    // The derived key is wiped from the stack once the value has been made.
    sodium_memzero(key, sizeof key);
    return out;
}

} // namespace

bool PasswordCheck::stamp(QSqlDatabase &db, const QString &password, QString *error)
{
    Sodium::ensureInitialised();
    // New random bytes on every stamp, so stamping again changes the stored value even for the
    // same password.
    QByteArray salt(16, Qt::Uninitialized);
    randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
    QSqlQuery q(db);
    const QString table = QLatin1String(Table);
    // The table is created if absent and emptied, so the single row with ID 1 that check() reads
    // is the only one.
    if (!Sql::exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY, Salz BLOB NOT NULL, "
                               "Pruefung BLOB NOT NULL)").arg(table), "Kennwortprüfung schreiben")
        || !Sql::exec(q, QStringLiteral("DELETE FROM %1").arg(table), "Kennwortprüfung schreiben")
        || !Sql::prepare(q, QStringLiteral("INSERT INTO %1 (ID, Salz, Pruefung) VALUES (1, ?, ?)").arg(table), "Kennwortprüfung schreiben")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    q.addBindValue(salt);
    q.addBindValue(checkValue(password, salt));
    if (!Sql::exec(q, "Kennwortprüfung schreiben")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    return true;
}

PasswordCheck::Result PasswordCheck::check(QSqlDatabase &db, const QString &password, QSqlError *error)
{
    Sodium::ensureInitialised();
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT Salz, Pruefung FROM %1 WHERE ID = 1").arg(QLatin1String(Table)), "Kennwortprüfung lesen")) {
        const QSqlError failure = q.lastError();
        if (error)
            *error = failure;
        // A readable database without the table is a foreign one.
        return failure.databaseText().contains(QLatin1String("no such table"), Qt::CaseInsensitive) ? Result::Missing
                                                                                                     : Result::Unreadable;
    }
    // A table without the row counts as Missing, unless stepping itself failed, which makes it
    // Unreadable.
    if (!q.next()) {
        if (q.lastError().isValid()) {
            if (error)
                *error = q.lastError();
            return Result::Unreadable;
        }
        return Result::Missing;
    }
    const QByteArray salt = q.value(0).toByteArray();
    const QByteArray stored = q.value(1).toByteArray();
    const QByteArray expected = checkValue(password, salt);
    // Lengths are compared first because sodium_memcmp compares a fixed length. Its run time does
    // not depend on where the bytes differ.
    return stored.size() == expected.size()
                   && sodium_memcmp(stored.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0
               ? Result::Fits
               : Result::Mismatch;
}

// Missing, Mismatch and Unreadable all give false here, and the error is dropped.
bool PasswordCheck::verify(QSqlDatabase &db, const QString &password)
{
    return check(db, password) == Result::Fits;
}
