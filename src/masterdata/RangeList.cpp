/*
 * Keeps one query model over the table Prüfwerte and swaps its statement as the user narrows the
 * list. showAll, showContaining and showForText all go through run, which prepares, binds and
 * executes the statement, hands the query to the model only on success, records the statement with
 * its values and emits filterChanged. reopen replays that recorded statement, so a narrowed
 * listing survives stored rows. choose maps a menu caption either to one of these listings or to
 * jumpTo, which lists every row and reports the matching row through currentRowRequested. Until
 * setDatabase supplies an open database, every listing returns false and the list stays as it was.
 */
#include "masterdata/RangeList.h"

#include "db/QueryModels.h"
#include "db/Sql.h"

#include "db/PrefixMatch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

const std::vector<RangeList::Entry> &RangeList::menuEntries()
{
    using K = Entry::Kind;
    // Built once on the first call as a function-local static; later calls return the same vector.
    // A caption and its word can differ: "Messuhr" narrows on "Uhr", and "Druckmesser" narrows on
    // "Bar", so it lists the same rows as the entry "Bar".
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e{
            {QStringLiteral("Alles"), K::All, {}},
            {QStringLiteral("mm"), K::Contains, QStringLiteral("mm")},
            {QStringLiteral("0,0"), K::Contains, QStringLiteral("0,0")},
            {QStringLiteral("0,05 mm"), K::Contains, QStringLiteral("0,05 mm")},
            {QStringLiteral("0,01 mm"), K::Contains, QStringLiteral("0,01 mm")},
            {QStringLiteral("0,001 mm"), K::Contains, QStringLiteral("0,001 mm")},
            {QStringLiteral("dm³/min"), K::Contains, QStringLiteral("dm³/min")},
            {QStringLiteral("min-1"), K::Contains, QStringLiteral("min-1")},
            {QStringLiteral("°C"), K::Contains, QStringLiteral("°C")},
            {QStringLiteral("Bar"), K::Contains, QStringLiteral("Bar")},
            {QStringLiteral("Nm"), K::Contains, QStringLiteral("Nm")},
            {QStringLiteral("N  Newton"), K::Contains, QStringLiteral("Newton")},
            {QStringLiteral("Nonius"), K::Contains, QStringLiteral("nonius")},
            {QStringLiteral("Digital"), K::Contains, QStringLiteral("Digital")},
            {QStringLiteral("Messuhr"), K::Contains, QStringLiteral("Uhr")},
            {QStringLiteral("Mikrometer"), K::Contains, QStringLiteral("Mikrometer")},
            {QStringLiteral("Dehzahlmesser"), K::Contains, QStringLiteral("Drehzahl")},
            {QStringLiteral("Druckmesser"), K::Contains, QStringLiteral("Bar")},
            {QStringLiteral("Ohm"), K::Contains, QStringLiteral("Ohm")},
            {QStringLiteral("Ampere"), K::Contains, QStringLiteral("Ampere")},
            {QStringLiteral("V      Volt"), K::Contains, QStringLiteral("Volt")},
            {QStringLiteral("°W     Winkelgrad"), K::Contains, QStringLiteral("°Winkel")},
            {QStringLiteral("Neue Gruppe"), K::NewGroup, QStringLiteral("Neue Gruppe 1")},
        };
        // Appends "Neue Gruppe 2" to "Neue Gruppe 10" after the literal "Neue Gruppe" entry, whose
        // word is "Neue Gruppe 1". Each of these entries jumps to the row whose group is exactly
        // that text.
        for (int n = 2; n <= 10; ++n)
            e.push_back({QStringLiteral("Neue Gruppe %1").arg(n), K::NewGroup, QStringLiteral("Neue Gruppe %1").arg(n)});
        return e;
    }();
    return entries;
}

RangeList::RangeList(Prompter &prompter, QObject *parent) : QObject(parent), m_prompter(prompter) {}

void RangeList::setDatabase(QSqlDatabase db)
{
    m_db = std::move(db);
    // The result is ignored. When this read fails, m_sql keeps whatever it held before.
    showAll();
}

void RangeList::clear()
{
    // Drops the model's query and forgets the statement. A later reopen therefore falls back to
    // showAll, which returns false until setDatabase supplies an open database.
    releaseQuery(m_model);
    m_db = QSqlDatabase();
    m_word.clear();
    m_sql.clear();
    m_values.clear();
}

bool RangeList::reopen()
{
    if (m_sql.isEmpty())
        return showAll();
    // Works on copies, so run receives arguments that do not alias the members it assigns.
    const QString sql = m_sql;
    const QVariantList values = m_values;
    return run(sql, values);
}

bool RangeList::run(const QString &sql, const QVariantList &values)
{
    // Every failure below returns before the model is touched, so the previous listing stays on
    // screen.
    if (!m_db.isValid() || !m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, sql, "Messbereiche lesen"))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!Sql::exec(q, "Messbereiche lesen"))
        return false;
    m_model.setQuery(std::move(q));
    m_sql = sql;
    m_values = values;
    // A new listing has no chosen row until jumpTo sets one. The signal then goes out even if the
    // model reports an error, which is what the return value reflects.
    m_currentRow = -1;
    emit filterChanged();
    return !m_model.lastError().isValid();
}

bool RangeList::showAll()
{
    // A failure leaves the list as it was.
    if (!run(QStringLiteral("SELECT * FROM [Prüfwerte]"), {}))
        return false;
    // The word is cleared only after a successful read, so a failed "Alles" keeps the previous
    // filter word.
    m_word.clear();
    return true;
}

bool RangeList::showContaining(const QString &word)
{
    // The word binds as one parameter between two % wildcards. The ESCAPE clause declares
    // backslash as the escape character for the text PrefixMatch::escaped produces.
    if (!run(QStringLiteral("SELECT * FROM [Prüfwerte] WHERE Gruppe LIKE ? ESCAPE '\\'"),
             {QStringLiteral("%") + PrefixMatch::escaped(word) + QStringLiteral("%")}))
        return false;
    m_word = word;
    return true;
}

bool RangeList::showForText(const QString &text)
{
    if (text.isEmpty()) {
        // The word is cleared before the read, so it is empty even if the read fails. The pattern
        // '_%' needs at least one character, so rows with an empty or NULL Gruppe drop out.
        m_word.clear();
        return run(QStringLiteral("SELECT * FROM [Prüfwerte] WHERE Gruppe LIKE '_%'"), {});
    }
    return showContaining(text);
}

bool RangeList::jumpTo(const QString &group)
{
    // The model fetches rows in batches, so every row is pulled in before searching; otherwise a
    // group beyond the first batch would not be found. The first exact match wins.
    showAll();
    while (m_model.canFetchMore())
        m_model.fetchMore();
    const int column = m_model.record().indexOf(QStringLiteral("Gruppe"));
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.data(m_model.index(row, column)).toString() == group) {
            m_currentRow = row;
            emit currentRowRequested(row);
            return true;
        }
    }
    // No match leaves the list showing all rows, with no current row.
    m_prompter.message(Prompter::Kind::Information, QStringLiteral("Kein Ergebniss"));
    return false;
}

bool RangeList::choose(const QString &caption)
{
    // Searches the entries linearly by caption. An unknown caption returns false and leaves the
    // list untouched.
    for (const Entry &e : menuEntries()) {
        if (e.caption != caption)
            continue;
        switch (e.kind) {
        case Entry::Kind::All: return showAll();
        case Entry::Kind::Contains: return showContaining(e.word);
        case Entry::Kind::NewGroup: return jumpTo(e.word);
        }
    }
    return false;
}
