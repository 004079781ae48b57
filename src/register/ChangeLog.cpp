/*
 * Writes the register's change log as a hash chain inside the caller's transaction, and turns
 * record changes into log entries. differences() and creation() build ChangeEntry lists from the
 * before and after values, and text() reduces each value to the text the log keeps. append()
 * numbers a batch from the Inc counter and reads the previous entry's Hash. It then fills one
 * Stored per entry and chains hashOf() from each entry to the next before inserting them in
 * blocks. serialised() fixes the byte form the hash covers, and storedFrom() reads a row back in
 * columnList() order. The current actor is process-wide state guarded by a mutex.
 */
#include "register/ChangeLog.h"

#include "db/Sql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <atomic>

namespace {

// Guards currentActor for every thread; actor() returns a copy taken under this lock.
QMutex actorMutex;
// Default-constructed until setActor(): an invalid userId and an empty name, which append() stores
// as NULL and the program's name.
ChangeLog::Actor currentActor;

#ifdef KALIDOR_MEASUREMENT_PAUSE
// How many MeasurementPause objects live.
std::atomic<int> pauses{0};
#endif

// Entries per INSERT statement.
constexpr int kBlock = 50;

// The order in which storedFrom() reads columns and append() binds each row's values; the 14 names
// also fix how many placeholders a row gets.
const char *const kColumns[] = {"ID_Protokoll", "Zeit",  "ID_User", "Benutzer", "Rechner", "Vorgang", "Tabelle",
                                "Zeile",        "Kennung", "Feld",  "Alt",      "Neu",     "Grund",   "Hash"};

// Sets *error only when a pointer was passed, and always returns false so callers can write return
// fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Stored as NULL: an empty variant, an SQL NULL, a null text or null bytes (the SQL drivers bind
// those as NULL).
bool nullish(const QVariant &value)
{
    if (value.isNull())
        return true;
    // A variant holding a null QString or QByteArray does not report isNull() itself, so those two
    // types are checked by their content.
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isNull();
    return false;
}

// Appends one field in the hashed form: 'N' alone for NULL, otherwise 'S', the UTF-8 byte count,
// ':' and the bytes. For example "ja" gives S2:ja and an empty text gives S0:, so NULL and empty
// never collide.
void field(QByteArray &out, const QVariant &value)
{
    if (nullish(value)) {
        out += 'N';
        return;
    }
    // Every non-NULL value goes through toString(), so a number and its decimal text serialise
    // identically: 7 and "7" both give S1:7.
    const QByteArray bytes = value.toString().toUtf8();
    out += 'S';
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
}

const QString &machineName()
{
    // Computed once on first use and cut to 64 characters; later calls return the same text.
    static const QString name = QSysInfo::machineHostName().left(64);
    return name;
}

} // namespace

// Replaces the actor for the whole process; entries appended afterwards on any thread carry it.
void ChangeLog::setActor(const QVariant &userId, const QString &name)
{
    QMutexLocker lock(&actorMutex);
    currentActor = Actor{userId, name};
}

ChangeLog::Actor ChangeLog::actor()
{
    QMutexLocker lock(&actorMutex);
    return currentActor;
}

void ChangeLog::clearActor()
{
    QMutexLocker lock(&actorMutex);
    currentActor = Actor{};
}

// Brackets each name, giving "[ID_Protokoll], [Zeit], …" in kColumns order.
QString ChangeLog::columnList()
{
    QStringList names;
    for (const char *c : kColumns)
        names << QStringLiteral("[%1]").arg(QString::fromUtf8(c));
    return names.join(QStringLiteral(", "));
}

QVariant ChangeLog::text(const QVariant &value)
{
    // NULL in any form that nullish() accepts becomes an invalid QVariant, which is stored as
    // NULL.
    if (nullish(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // Bytes are logged by their size only, e.g. 1024 bytes become "(1024 Bytes)".
        return QStringLiteral("(%1 Bytes)").arg(value.toByteArray().size());
    case QMetaType::Double:
    case QMetaType::Float: {
        // German decimal comma, no group separators and 15 significant digits: 1234.5 becomes
        // "1234,5", and 0.1 stays "0,1".
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator);
        return german.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
    default:
        // Everything else, integers and dates included, is kept as QVariant's own text.
        return value.toString();
    }
}

QList<ChangeEntry> ChangeLog::differences(const QString &table, const QVariant &row, const QString &key,
                                          const QSqlRecord &before, const QVariantMap &after)
{
    QList<ChangeEntry> entries;
    auto add = [&](const QString &column) {
        const QVariant oldText = text(before.value(column));
        const QVariant newText = text(after.value(column));
        // Compares the logged texts, not the raw variants, so an int 5 and the text "5" count as
        // equal. NULL and an empty text differ because only one of them is null.
        if (oldText.isNull() == newText.isNull() && oldText.toString() == newText.toString())
            return;
        entries << ChangeEntry{QStringLiteral("geändert"), table, row, key, column, oldText, newText, {}};
    };
    // First the columns present in both, in record order, then the columns only in after, in the
    // map's sorted key order; a column only in before leaves no entry.
    for (int i = 0; i < before.count(); ++i)
        if (after.contains(before.fieldName(i)))
            add(before.fieldName(i));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.indexOf(it.key()) < 0)
            add(it.key());
    return entries;
}

QList<ChangeEntry> ChangeLog::creation(const QString &table, const QVariant &row, const QString &key,
                                       const QVariantMap &values, const QString &keyColumn)
{
    QList<ChangeEntry> entries;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The identifier column is skipped; the row is already named by the entry's row.
        if (it.key() == keyColumn)
            continue;
        const QVariant newText = text(it.value());
        // Columns without a value leave no entry.
        if (newText.isNull())
            continue;
        entries << ChangeEntry{QStringLiteral("neu"), table, row, key, it.key(), QVariant(), newText, {}};
    }
    // A row with no logged value still leaves one "neu" entry without a field, so each creation
    // appears in the log.
    if (entries.isEmpty())
        entries << ChangeEntry{QStringLiteral("neu"), table, row, key, {}, {}, {}, {}};
    return entries;
}

QByteArray ChangeLog::serialised(const Stored &e, const QByteArray &previousHash)
{
    QByteArray out;
    out.reserve(256);
    // The number is hashed as its decimal text, e.g. 42 gives S2:42.
    field(out, QString::number(e.number));
    field(out, e.time);
    field(out, e.userId);
    field(out, e.userName);
    field(out, e.machine);
    field(out, e.action);
    field(out, e.table);
    field(out, e.row);
    field(out, e.key);
    field(out, e.field);
    field(out, e.oldValue);
    field(out, e.newValue);
    field(out, e.reason);
    // The first entry's previous hash is the empty text.
    out += 'S';
    // Always written with 'S', never 'N', so the empty previous hash serialises as S0:.
    out += QByteArray::number(previousHash.size());
    out += ':';
    out += previousHash;
    return out;
}

QByteArray ChangeLog::hashOf(const Stored &entry, const QByteArray &previousHash)
{
    // The digest is hex-encoded to 64 ASCII characters. append() stores it as Latin-1 text, and
    // the next entry hashes those hex bytes, not the raw digest.
    return QCryptographicHash::hash(serialised(entry, previousHash), QCryptographicHash::Sha256).toHex();
}

ChangeLog::Stored ChangeLog::storedFrom(const QSqlQuery &q)
{
    Stored s;
    s.number = q.value(0).toLongLong();
    s.time = q.value(1).toString();
    s.userId = q.value(2);
    s.userName = q.value(3).toString();
    s.machine = q.value(4).toString();
    s.action = q.value(5).toString();
    s.table = q.value(6).toString();
    s.row = q.value(7);
    s.key = q.value(8);
    s.field = q.value(9);
    s.oldValue = q.value(10);
    s.newValue = q.value(11);
    s.reason = q.value(12);
    // Read back as Latin-1, matching how append() writes the hex text.
    s.hash = q.value(13).toString().toLatin1();
    return s;
}

// Wraps the entry in a list so that both overloads share one numbering and chaining path.
bool ChangeLog::append(QSqlDatabase db, const ChangeEntry &entry, QString *error)
{
    return append(db, QList<ChangeEntry>{entry}, error);
}

#ifdef KALIDOR_MEASUREMENT_PAUSE
// A count rather than a flag, so nested pauses keep the log off until the last one is destroyed.
ChangeLog::MeasurementPause::MeasurementPause()
{
    pauses.fetch_add(1);
}

ChangeLog::MeasurementPause::~MeasurementPause()
{
    pauses.fetch_sub(1);
}
#endif

bool ChangeLog::append(QSqlDatabase db, const QList<ChangeEntry> &entries, QString *error)
{
    // An empty batch raises no counter and runs no statement.
    if (entries.isEmpty())
        return true;
#ifdef KALIDOR_MEASUREMENT_PAUSE
    if (pauses.load() > 0)
        return true;
#endif
    // Raising the counter is the first write: it holds the chain's head for this transaction.
    // The log's statements run with every save and are kept prepared (Sql::execKept).
    qint64 last = 0;
    {
        QSqlQuery q;
        // Raises the counter by the batch size in one statement and returns the new value, the
        // batch's last number: a counter of 100 and 3 entries give 103.
        if (!Sql::execKept(q, db,
                           QStringLiteral("UPDATE Inc SET [ÄnderungsprotokollInc] = IFNULL([ÄnderungsprotokollInc], 0) + ? "
                                          "WHERE ID_Tabellen = (SELECT MIN(ID_Tabellen) FROM Inc) RETURNING [ÄnderungsprotokollInc]"),
                           {qint64(entries.size())}, "Änderungsprotokoll: Zähler weiterzählen"))
            return fail(error, Sql::germanReason(q.lastError()));
        // The counter lives in the Inc row with the smallest ID_Tabellen; without any row there is
        // nothing to number from.
        if (!q.next())
            return fail(error, QStringLiteral("Tabelle Inc ohne Zeile"));
        last = q.value(0).toLongLong();
        q.finish();
    }
    // Continuing the example, first = 103 - 3 + 1 = 101, so the batch takes numbers 101 to 103.
    const qint64 first = last - entries.size() + 1;
    QByteArray previous;
    {
        QSqlQuery q;
        // The newest entry below first is this batch's predecessor. If there is none, previous
        // stays empty and the chain starts from S0:.
        if (!Sql::execKept(q, db, QStringLiteral("SELECT Hash FROM [Änderungsprotokoll] WHERE ID_Protokoll < ? ORDER BY ID_Protokoll DESC LIMIT 1"),
                           {first}, "Änderungsprotokoll: letzten Eintrag lesen"))
            return fail(error, Sql::germanReason(q.lastError()));
        if (q.next())
            previous = q.value(0).toString().toLatin1();
        q.finish();
    }
    // Actor and time are read once, so every entry of the batch carries the same user and
    // timestamp.
    const Actor who = actor();
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // One parenthesised group of 14 placeholders per row, as "(?, ?, …, ?)".
    const QString marks = QLatin1Char('(') + QStringList(std::size(kColumns), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO [Änderungsprotokoll] (%1) VALUES ").arg(columnList());
    QVariantList values;
    int rows = 0;
    // Sends the buffered rows as one multi-row INSERT and then empties the buffer; with no rows
    // buffered it succeeds without a statement.
    auto flush = [&]() {
        if (rows == 0)
            return true;
        QSqlQuery q;
        if (!Sql::execKept(q, db, head + QStringList(rows, marks).join(QStringLiteral(", ")), values, "Änderungsprotokoll schreiben"))
            return fail(error, Sql::germanReason(q.lastError()));
        q.finish();
        values.clear();
        rows = 0;
        return true;
    };
    qint64 number = first;
    for (const ChangeEntry &entry : entries) {
        Stored s;
        s.number = number++;
        s.time = time;
        s.userId = who.userId.isValid() ? who.userId : QVariant();
        // Without a login, the program's name is stored, and names are cut to 20 characters. The
        // hash covers these trimmed values, the same ones that are inserted.
        s.userName = (who.name.isEmpty() ? QStringLiteral("Kalidor") : who.name).left(20);
        s.machine = machineName();
        s.action = entry.action;
        s.table = entry.table;
        // A non-NULL row is stored as an integer, so the hash sees its decimal text.
        s.row = nullish(entry.row) ? QVariant() : QVariant(entry.row.toLongLong());
        s.key = entry.key.isEmpty() ? QVariant() : QVariant(entry.key.left(50));
        s.field = entry.field.isEmpty() ? QVariant() : QVariant(entry.field);
        s.oldValue = text(entry.oldValue);
        s.newValue = text(entry.newValue);
        s.reason = entry.reason.isEmpty() ? QVariant() : QVariant(entry.reason);
        // Each hash covers the one before, so the entries are hashed strictly in batch order, and
        // previous ends as the batch's last hash.
        s.hash = hashOf(s, previous);
        previous = s.hash;
        values << s.number << s.time << s.userId << s.userName << s.machine << s.action << s.table << s.row << s.key
               << s.field << s.oldValue << s.newValue << s.reason << QString::fromLatin1(s.hash);
        // A block is sent every 50 rows: 120 entries go as 50, 50 and then 20 in the final flush.
        if (++rows == kBlock && !flush())
            return false;
    }
    // Sends whatever remains after the last full block.
    return flush();
}
