#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>

class QSqlQuery;
#include <QString>
#include <QVariant>
#include <QVariantMap>

// One change the program made to the register, as the change log keeps it.
struct ChangeEntry {
    QString action;    // Vorgang: "neu", "geändert", "gelöscht", "verschrottet", "Import" …
    QString table;     // the changed table
    QVariant row;      // the row's identifier number (NULL for an entry about a whole run)
    QString key;       // what names the row for a reader: the instrument's identifier, a name
    QString field;     // the changed column; empty for an entry about the whole row
    QVariant oldValue; // as the program shows it; NULL when there was none
    QVariant newValue;
    QString reason;    // the user's reason where the program asks for one
};

// Table Änderungsprotokoll: every change the program makes to the register leaves entries here,
// written inside the transaction of the change, so the change and its entries are stored
// together or not at all.
//
// The entries form a hash chain: each entry's Hash is SHA-256 over its own content and the
// previous entry's Hash (see serialised()). A row changed, removed or inserted by anything other
// than the program breaks the chain from there on, which ChangeLogVerifier finds.
//
// The number of an entry comes from the counter Inc.ÄnderungsprotokollInc; raising the counter
// is the first write of an append, so a second writer waits behind the first (the row lock on a
// server, the write transaction of a file) and reads the chain's head only after the first has
// finished.
class ChangeLog final {
public:
    // Who is logged in: the entries' ID_User and Benutzer. Set at login, cleared when the
    // register closes; entries written without a login carry ID_User NULL and the program's name.
    struct Actor {
        QVariant userId;
        QString name;
    };
    static void setActor(const QVariant &userId, const QString &name);
    static Actor actor();
    static void clearActor();

#ifdef KALIDOR_MEASUREMENT_PAUSE
    // Leaves the log's writing out while one lives in this process: append() then stores nothing
    // and succeeds. Only the benchmarks that measure saving with and without the log along the
    // same path have it: they compile this file again with KALIDOR_MEASUREMENT_PAUSE into their
    // own program. The shipped library has no such switch.
    class MeasurementPause final {
    public:
        MeasurementPause();
        ~MeasurementPause();
        MeasurementPause(const MeasurementPause &) = delete;
        MeasurementPause &operator=(const MeasurementPause &) = delete;
    };
#endif

    // Appends `entries` in order; must run inside the caller's write transaction on `db`. False
    // (with *error) when they cannot be stored: the caller then rolls its change back.
    static bool append(QSqlDatabase db, const QList<ChangeEntry> &entries, QString *error = nullptr);
    static bool append(QSqlDatabase db, const ChangeEntry &entry, QString *error = nullptr);

    // A value as the log keeps it: NULL stays NULL, bytes are named by their size, everything
    // else as its text.
    static QVariant text(const QVariant &value);
    // The entries for the columns whose value differs between `before` and `after` (columns of
    // `after` only), one per column in the record's column order.
    static QList<ChangeEntry> differences(const QString &table, const QVariant &row, const QString &key,
                                          const QSqlRecord &before, const QVariantMap &after);
    // The entries for a new row: one per column with a value (the identifier column left out).
    static QList<ChangeEntry> creation(const QString &table, const QVariant &row, const QString &key,
                                       const QVariantMap &values, const QString &keyColumn = {});

    // The stored form of one entry in the order the hash covers it.
    struct Stored {
        qint64 number = 0;
        QString time; // UTC, ISO 8601
        QVariant userId;
        QString userName, machine, action, table;
        QVariant row;
        QVariant key, field, oldValue, newValue, reason;
        QByteArray hash; // hex, as stored
    };
    // The bytes the hash covers: every field in a fixed order, each written as "N" for NULL or
    // "S<bytes>:" followed by that many bytes of UTF-8, then the previous entry's Hash the same way.
    // So no two different entries share a serialisation (a NULL differs from an empty text, and no
    // field's content can run into the next).
    static QByteArray serialised(const Stored &entry, const QByteArray &previousHash);
    static QByteArray hashOf(const Stored &entry, const QByteArray &previousHash);
    // The entry on the current row of `q`, which selected columnList() (in that order).
    static Stored storedFrom(const QSqlQuery &q);

    // The columns of the table in the order the program reads them.
    static QString columnList();
    static constexpr const char *Table = "Änderungsprotokoll";
};
