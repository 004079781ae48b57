#include "exchange/LegacyConverter.h"

#include "common/DateText.h"
#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "exchange/JetFile.h"
#include "exchange/JetReader.h"
#include "register/IdCounter.h"
#include "register/NewRegister.h"
#include "register/RegisterUpgrade.h"
#include "register/template/RegisterSchema.h"
#include "testmodule/TestModuleSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <algorithm>

namespace {

using Kind = LegacyConverter::Kind;
using Result = LegacyConverter::Result;

const QString CannotTakeOver = QStringLiteral(" und kann nicht übernommen werden.");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0; // Jet compares names without regard to case
}

const JetReader::Table *findTable(const QList<JetReader::Table> &tables, const QString &name)
{
    for (const JetReader::Table &t : tables)
        if (same(t.name, name))
            return &t;
    return nullptr;
}

bool hasColumn(const JetReader::Table &table, const QString &name)
{
    for (const JetReader::Column &c : table.columns)
        if (same(c.name, name))
            return true;
    return false;
}

QString columnType(const JetReader::Column &column)
{
    switch (column.type) {
    case JetReader::Type::Integer: return QStringLiteral("INTEGER");
    case JetReader::Type::Real: return QStringLiteral("REAL");
    case JetReader::Type::Decimal: return QStringLiteral("NUMERIC");
    case JetReader::Type::Boolean: return QStringLiteral("BOOLEAN");
    case JetReader::Type::Text: return QStringLiteral("VARCHAR(%1)").arg(column.width);
    case JetReader::Type::Memo: return QStringLiteral("TEXT");
    case JetReader::Type::DateTime: return QStringLiteral("VARCHAR(19)");
    case JetReader::Type::Guid: return QStringLiteral("VARCHAR(38)");
    case JetReader::Type::Blob: return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

QString quoted(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Columns an older register lacks and the upgrade adds (with their values) when it opens.
QStringList upgradeColumns(const QString &table)
{
    if (table == QLatin1String("Verwaltung"))
        return {QStringLiteral("ID_Adresse")};
    if (table == QLatin1String("Adressen"))
        return {QStringLiteral("Telefon")};
    return {};
}

// The module's tables in creation order, as TestModuleSchema::tables() creates them.
const QStringList ModuleTables{QStringLiteral("Kalibrierliste"), QStringLiteral("Adresse"), QStringLiteral("Referenzliste")};

QStringList moduleColumns(const QString &table)
{
    if (table == QLatin1String("Kalibrierliste"))
        return TestModuleSchema::recordColumns();
    if (table == QLatin1String("Adresse"))
        return TestModuleSchema::addressColumns();
    if (table == QLatin1String("Referenzliste"))
        return TestModuleSchema::referenceColumns();
    return {};
}

QString moduleKey(const QString &table)
{
    if (table == QLatin1String("Kalibrierliste"))
        return QStringLiteral("IDKB");
    if (table == QLatin1String("Referenzliste"))
        return QStringLiteral("ReferenzID");
    return {};
}

// Copies the rows of every source table into the new file, inside one transaction.
class Copy {
public:
    Copy(JetReader &reader, QSqlDatabase db, Kind kind, const LegacyConverter::Progress &progress, Result &result)
        : m_reader(reader), m_db(db), m_kind(kind), m_progress(progress), m_result(result)
    {
        for (const JetReader::Table &t : reader.tables())
            m_total += t.rows;
    }

    bool run()
    {
        Transaction transaction(m_db);
        if (!transaction.active())
            return writeFailed(transaction.error());
        if (!createKnownTables() || !report())
            return false;
        for (const JetReader::Table &table : m_reader.tables())
            if (!copyTable(table))
                return false;
        if (m_kind == Kind::Register && !finishRegister())
            return false;
        // The register's change log starts with the take-over and its counts.
        QString error;
        if (m_kind == Kind::Register
            && !ChangeLog::append(m_db,
                                  ChangeEntry{QStringLiteral("übernommen"), QStringLiteral("Verzeichnis"), {}, {}, {}, {},
                                              QStringLiteral("%1 Zeilen aus %2 Tabellen des älteren Formats")
                                                  .arg(m_result.rows)
                                                  .arg(m_reader.tables().size()),
                                              {}},
                                  &error))
            return writeFailed(error);
        if (!transaction.commit())
            return writeFailed(transaction.error());
        return true;
    }

private:
    struct Target {
        QString table;
        QStringList columns; // in the order of the source's columns
        int keyIndex = -1;
        QList<bool> isoDateTime;
    };

    bool writeFailed(const QString &detail)
    {
        m_result.error = QStringLiteral("Die Kopie kann nicht geschrieben werden: %1").arg(detail);
        return false;
    }

    bool exec(const QString &statement, const char *operation)
    {
        QSqlQuery q(m_db);
        if (!Sql::exec(q, statement, operation))
            return writeFailed(Sql::germanReason(q.lastError()));
        return true;
    }

    bool report()
    {
        if (!m_progress || m_progress(std::min(m_done, m_total), m_total))
            return true;
        m_result.error = QStringLiteral("Die Umwandlung wurde abgebrochen.");
        return false;
    }

    // The tables of the current layout, each with the columns the source has, so the
    // register upgrade finds and completes an older layout as it would in the old file itself.
    bool createKnownTables()
    {
        const QList<JetReader::Table> &tables = m_reader.tables();
        if (m_kind == Kind::Module) {
            for (const QString &statement : TestModuleSchema::tables())
                if (!exec(statement, "Prüfmodul umwandeln"))
                    return false;
            for (const QString &name : ModuleTables)
                if (const JetReader::Table *source = findTable(tables, name); source && !addExtraColumns(name, moduleColumns(name), *source))
                    return false;
            return true;
        }
        for (const QString &name : RegisterSchema::tableNames()) {
            const JetReader::Table *source = findTable(tables, name);
            // Einstellung comes with the upgrade, complete with its default rows.
            if (!source && name == QLatin1String("Einstellung"))
                continue;
            QStringList leaveOut;
            if (source)
                for (const QString &column : upgradeColumns(name))
                    if (!hasColumn(*source, column))
                        leaveOut << column;
            if (!exec(RegisterSchema::createTable(name, leaveOut), "Messmittelregister umwandeln"))
                return false;
            if (source && !addExtraColumns(name, RegisterSchema::columns(name), *source))
                return false;
        }
        return true;
    }

    // Columns the source has beyond the current layout travel along at the end.
    bool addExtraColumns(const QString &table, const QStringList &known, const JetReader::Table &source)
    {
        for (const JetReader::Column &column : source.columns) {
            if (std::any_of(known.begin(), known.end(), [&](const QString &k) { return same(k, column.name); }))
                continue;
            if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(table), quoted(column.name), columnType(column)),
                      "Spalte übernehmen"))
                return false;
        }
        return true;
    }

    QString knownName(const QString &sourceName) const
    {
        const QStringList names = m_kind == Kind::Module ? ModuleTables : RegisterSchema::tableNames();
        for (const QString &name : names)
            if (same(name, sourceName))
                return name;
        return {};
    }

    bool prepareTarget(const JetReader::Table &source, Target *target)
    {
        if (source.columns.isEmpty()) {
            m_result.error = QStringLiteral("Die Datei ist beschädigt oder unvollständig (Tabelle %1 ohne Spalten)").arg(source.name) + CannotTakeOver;
            return false;
        }
        const QString known = knownName(source.name);
        QStringList knownColumns;
        QString key;
        if (!known.isEmpty()) {
            target->table = known;
            knownColumns = m_kind == Kind::Module ? moduleColumns(known) : RegisterSchema::columns(known);
            key = m_kind == Kind::Module ? moduleKey(known) : RegisterSchema::keyOf(known);
        } else {
            // A table of the user's own: copied as it is, under a name nothing of ours uses.
            target->table = source.name;
            if (source.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
                || same(source.name, QString::fromLatin1(PasswordCheck::Table)) || same(source.name, QStringLiteral("Prüfdatum"))) {
                target->table = source.name + QStringLiteral("_alt");
                m_result.notes << QStringLiteral("Die Tabelle %1 heißt jetzt %2.").arg(source.name, target->table);
            }
            QStringList columns;
            for (const JetReader::Column &c : source.columns)
                columns << QStringLiteral("%1 %2").arg(quoted(c.name), columnType(c));
            if (!exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(target->table), columns.join(QStringLiteral(", "))),
                      "Tabelle übernehmen"))
                return false;
        }
        for (const JetReader::Column &c : source.columns) {
            QString name = c.name;
            for (const QString &k : knownColumns)
                if (same(k, c.name))
                    name = k;
            if (!key.isEmpty() && name == key)
                target->keyIndex = int(target->columns.size());
            target->isoDateTime << (target->table == QLatin1String("Kalibrierliste") && name == QLatin1String("Datum"));
            target->columns << name;
        }
        return true;
    }

    static QVariant stored(const QVariant &value, bool isoDateTime)
    {
        if (value.typeId() != QMetaType::QDateTime)
            return value;
        const QDateTime dateTime = value.toDateTime();
        if (isoDateTime)
            return DateText::formatDateTime(dateTime);
        QString text = DateText::format(dateTime.date());
        if (dateTime.time() != QTime(0, 0))
            text += dateTime.time().toString(QStringLiteral(" HH:mm:ss"));
        return text;
    }

    bool copyTable(const JetReader::Table &source)
    {
        Target target;
        if (!prepareTarget(source, &target) || target.columns.isEmpty())
            return false;
        QStringList names, marks;
        for (const QString &c : std::as_const(target.columns)) {
            names << quoted(c);
            marks << QStringLiteral("?");
        }
        QSqlQuery insert(m_db);
        if (!Sql::prepare(insert, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoted(target.table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          "Zeilen übernehmen"))
            return writeFailed(Sql::germanReason(insert.lastError()));

        QString writeError;
        const auto write = [&](const QVariantList &values) {
            for (qsizetype i = 0; i < values.size(); ++i)
                insert.addBindValue(stored(values.at(i), target.isoDateTime.at(i)));
            if (!Sql::exec(insert, "Zeilen übernehmen")) {
                writeError = Sql::germanReason(insert.lastError());
                return false;
            }
            ++m_result.rows;
            return true;
        };

        // Identifiers must be unique now; a row without one or with a number taken before gets
        // the next free number after all others.
        QSet<qint64> used;
        qint64 highest = 0;
        QList<QVariantList> renumber;
        bool cancelled = false;
        const auto sink = [&](const QVariantList &values) {
            if (target.keyIndex >= 0) {
                bool ok = false;
                const QVariant &id = values.at(target.keyIndex);
                const qint64 number = id.isNull() ? 0 : id.toLongLong(&ok);
                if (!ok || used.contains(number)) {
                    renumber << values;
                    return countRow(&cancelled);
                }
                used.insert(number);
                highest = std::max(highest, number);
            }
            return write(values) && countRow(&cancelled);
        };
        QString readError;
        if (!m_reader.readRows(source.name, sink, &readError)) {
            if (cancelled)
                return false;
            if (!writeError.isEmpty())
                return writeFailed(writeError);
            m_result.error = readError + CannotTakeOver;
            return false;
        }
        for (QVariantList values : std::as_const(renumber)) {
            const QVariant old = values.at(target.keyIndex);
            values[target.keyIndex] = ++highest;
            if (!write(values))
                return writeFailed(writeError);
            m_result.notes << (old.isNull() ? QStringLiteral("Tabelle %1: eine Zeile ohne Nummer erhielt die Nummer %2.").arg(target.table).arg(highest)
                                            : QStringLiteral("Tabelle %1: eine Zeile mit der doppelten Nummer %2 erhielt die Nummer %3.")
                                                  .arg(target.table, old.toString()).arg(highest));
        }
        return report();
    }

    bool countRow(bool *cancelled)
    {
        ++m_done;
        if (m_done % 200 != 0 || report())
            return true;
        *cancelled = true;
        return false;
    }

    bool finishRegister()
    {
        for (const QString &statement : RegisterSchema::indexes() + RegisterSchema::fileIndexes())
            if (!exec(statement, "Messmittelregister umwandeln"))
                return false;
        if (!exec(RegisterSchema::pruefdatumView(), "Messmittelregister umwandeln"))
            return false;
        // The counters: a file without its counter row gets one; every counter then follows
        // the highest identifier of its table.
        QSqlQuery count(m_db);
        if (!Sql::exec(count, QStringLiteral("SELECT COUNT(*) FROM Inc"), "Zähler übernehmen") || !count.next())
            return writeFailed(Sql::germanReason(count.lastError()));
        if (count.value(0).toInt() == 0) {
            QStringList columns = RegisterSchema::columns(QStringLiteral("Inc"));
            QStringList values(columns.size(), QStringLiteral("0"));
            values[0] = QStringLiteral("1");
            for (QString &c : columns)
                c = quoted(c);
            if (!exec(QStringLiteral("INSERT INTO Inc (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                      "Zähler übernehmen"))
                return false;
            m_result.notes << QStringLiteral("Die Tabelle Inc hatte keine Zeile; die Zähler wurden neu angelegt.");
        }
        QString error;
        if (!IdCounter::catchUp(m_db, &error))
            return writeFailed(error);
        return true;
    }

    JetReader &m_reader;
    QSqlDatabase m_db;
    Kind m_kind;
    const LegacyConverter::Progress &m_progress;
    Result &m_result;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

bool stampModule(QSqlDatabase db, const QString &password, QString *error)
{
    Transaction transaction(db);
    if (!transaction.active()) {
        *error = transaction.error();
        return false;
    }
    if (!PasswordCheck::stamp(db, password, error))
        return false;
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}

} // namespace

QString LegacyConverter::question()
{
    return QStringLiteral("Diese Datei hat das ältere Format. Soll eine Kopie im aktuellen Format angelegt und geöffnet werden?");
}

QString LegacyConverter::copyPath(const QString &source)
{
    const QFileInfo info(source);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1 (umgewandelt)%2").arg(base, suffix)
                                    : QStringLiteral("%1 (umgewandelt %2)%3").arg(base).arg(n).arg(suffix);
        const QString path = info.dir().filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

LegacyConverter::Result LegacyConverter::convert(const QString &source, const QString &target, const QString &password,
                                                 std::optional<Kind> expected, const Progress &progress)
{
    Result result;
    const auto failed = [&result](const QString &text) {
        result.ok = false;
        result.error = text;
        return result;
    };
    if (!QFileInfo(source).isFile())
        return failed(QStringLiteral("Die Datei %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(source)));
    switch (JetFile::format(source)) {
    case JetFile::Format::NotJet:
        return failed(QStringLiteral("Die Datei hat nicht das ältere Format (Access 2000)."));
    case JetFile::Format::Jet3:
    case JetFile::Format::Ace:
        return failed(QStringLiteral("Nur Dateien im Format von Access 2000 bis 2003 (Jet 4) können übernommen werden."));
    case JetFile::Format::Jet4:
        break;
    }
    if (QFileInfo::exists(target))
        return failed(QStringLiteral("Die Datei %1 ist schon vorhanden.").arg(QDir::toNativeSeparators(target)));
    const std::optional<QString> filePassword = JetFile::password(source);
    if (!filePassword)
        return failed(QStringLiteral("Die Datei ist beschädigt oder unvollständig") + CannotTakeOver);
    if (!filePassword->isEmpty() && *filePassword != password)
        return failed(QStringLiteral("Die Datei ist mit einem anderen Kennwort geschützt") + CannotTakeOver);

    JetReader reader;
    QString error;
    if (!reader.open(source, &error))
        return failed(error + CannotTakeOver);
    const QList<JetReader::Table> &tables = reader.tables();
    if (findTable(tables, QStringLiteral("Kalibrierliste")))
        result.kind = Kind::Module;
    else if (const JetReader::Table *scrap = findTable(tables, QStringLiteral("Schrott")); scrap && hasColumn(*scrap, QStringLiteral("ID_Schrott")))
        result.kind = Kind::Register;
    else
        return failed(QStringLiteral("Die Datei ist weder ein Messmittelregister noch ein Prüfmodul."));
    if (expected && *expected != result.kind)
        return failed(result.kind == Kind::Module ? QStringLiteral("Die Datei ist ein Prüfmodul, kein Messmittelregister.")
                                                  : QStringLiteral("Die Datei ist ein Messmittelregister, kein Prüfmodul."));

    const QFileInfo info(target);
    QTemporaryFile temporary(info.absoluteDir().filePath(QStringLiteral(".kalidor-XXXXXX.neu")));
    if (!temporary.open())
        return failed(QStringLiteral("Die Kopie kann nicht angelegt werden: %1").arg(temporary.errorString()));
    temporary.close();
    {
        auto connection = ConnectionFactory::openUnchecked(temporary.fileName(), Connection::Mode::ReadWrite, &error);
        if (!connection)
            return failed(QStringLiteral("Die Kopie kann nicht angelegt werden: %1").arg(error));
        QSqlDatabase db = connection->db();
        if (!Copy(reader, db, result.kind, progress, result).run())
            return failed(result.error);
        if (result.kind == Kind::Register) {
            const RegisterUpgrade::Result upgrade = RegisterUpgrade::run(db);
            if (!upgrade.ok)
                return failed(QStringLiteral("Die Kopie kann nicht angepasst werden: %1").arg(upgrade.error));
            if (!NewRegister::seal(db, password, &error))
                return failed(QStringLiteral("Die Kopie kann nicht geschrieben werden: %1").arg(error));
        } else if (!stampModule(db, password, &error)) {
            return failed(QStringLiteral("Die Kopie kann nicht geschrieben werden: %1").arg(error));
        }
    }
    // Never replace a file that appeared meanwhile.
    if (!QFile::rename(temporary.fileName(), target))
        return failed(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(target)));
    temporary.setAutoRemove(false);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    result.ok = true;
    result.error.clear();
    return result;
}
