/*
 * Builds the instrument selection as one SQL statement over Verwaltung and its lookup tables, runs
 * it on the register's database and keeps the result in a QSqlQueryModel together with the
 * statement, its bound values, the row count and the panel's labels. sql() is the only place the
 * statement is made: build() asks it for the list and a matching count statement, and
 * labelStatement() asks again with the settings of the last build, so labels cover the same rows.
 * m_settings follows the page and setFilter(), while m_builtSettings keeps what the current list
 * was built with. RegisterData::follow() hooks the model to the register, filling it in its first
 * callback and releasing its query in the second.
 */
#include "instruments/CurrentSelection.h"

#include "db/PrefixMatch.h"
#include "db/QueryModels.h"
#include "db/Sql.h"
#include "register/MasterLists.h"
#include "register/RegisterData.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Every column returned here must come from a table that both list statements join; the count
// statement in sql() adds the matching join per key.
QString keyField(CurrentSelection::FilterKey key)
{
    using K = CurrentSelection::FilterKey;
    switch (key) {
    case K::Kennung: return QStringLiteral("Verwaltung.Kennung");
    case K::Name2: return QStringLiteral("Namen.[Name 2]");
    case K::Lagerort: return QStringLiteral("Lagerort.Lagerort");
    case K::Name1: return QStringLiteral("Namen.[Name 1]");
    case K::Werkzeugname: return QStringLiteral("Werkzeug.Werkzeugname");
    }
    return {};
}

} // namespace

CurrentSelection::CurrentSelection(RegisterData &data, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_prompter(prompter)
{
    // Opening a register shows the selection with its statement (the empty FILTERTA at first).
    m_data.follow(
        this,
        [this] {
            // Before any list is built the stored statement is run as it is; once a kind is built,
            // build() runs again with the current settings, so the list is made afresh from the
            // register.
            if (m_kind == Kind::None) {
                QSqlQuery q(m_data.db());
                if (Sql::exec(q, m_statement, "Aktuelle Auswahl zeigen"))
                    m_model.setQuery(std::move(q));
            } else {
                build(m_kind);
            }
        },
        [this] { releaseQuery(m_model); });
}

// The label differs from the column for Werkzeugname, which the page calls "Messmittelname".
QString CurrentSelection::keyLabel() const
{
    switch (m_settings.key) {
    case FilterKey::Kennung: return QStringLiteral("Kennung");
    case FilterKey::Name2: return QStringLiteral("Name 2");
    case FilterKey::Lagerort: return QStringLiteral("Lagerort");
    case FilterKey::Name1: return QStringLiteral("Name 1");
    case FilterKey::Werkzeugname: return QStringLiteral("Messmittelname");
    }
    return {};
}

QString CurrentSelection::testModuleDateLabel() const
{
    // The date follows two spaces in dd.MM.yyyy form; without the date filter the label is empty.
    return m_settings.dateFilter ? QStringLiteral("Dat. <=  ") + m_settings.date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void CurrentSelection::settingsChanged()
{
    emit settingsApplied();
}

void CurrentSelection::setFilter(FilterKey key, const QString &value)
{
    m_settings.key = key;
    m_settings.value = value;
    // Unlike setFilterValue(), which changes only the text, this signal lets the page show a key
    // and text set by the program.
    emit filterChanged();
}

// Each bound value is appended to values in the order of its placeholder; countSql, when given,
// gets a COUNT statement with the same conditions.
QString CurrentSelection::sql(Kind kind, const Settings &settings, QVariantList *values, QString *countSql) const
{
    QString s;
    // Prüfliste carries the address and the ten test values, Lagerortliste the picture instead;
    // both start with Kennung and share the joins the filter keys read.
    if (kind == Kind::Pruefliste) {
        s = QStringLiteral(
            "SELECT Verwaltung.Kennung, Werkzeug.Werkzeugname, Lagerort.Lagerort, Lagerort.Lagerfach, "
            "[Prüfwerte].Messbereich, Namen.[Name 1], Namen.[Name 2], Verwaltung.Intervall, "
            "[Prüfwerte].[Prüfwert 1], [Prüfwerte].[Prüfwert 2], [Prüfwerte].[Prüfwert 3], [Prüfwerte].[Prüfwert 4], "
            "[Prüfwerte].[Prüfwert 5], [Prüfwerte].[Prüfwert 6], [Prüfwerte].[Prüfwert 7], [Prüfwerte].[Prüfwert 8], "
            "[Prüfwerte].[Prüfwert 9], [Prüfwerte].[Prüfwert 10], [Prüfwerte].Toleranz, "
            "Adressen.Anrede, Adressen.Vorname, Adressen.Name, Adressen.Ort, Adressen.Strasse, Adressen.Telefon, "
            "Verwaltung.Bemerkung, Verwaltung.[Letzte-Prüfung] "
            "FROM Verwaltung "
            "LEFT JOIN Adressen ON Adressen.Adressen_inc = Verwaltung.ID_Adresse "
            "LEFT JOIN Werkzeug ON Werkzeug.ID_Werkzeug = Verwaltung.Typ "
            "LEFT JOIN [Prüfwerte] ON [Prüfwerte].ID_Messwerte = Verwaltung.[Prüfschritte] "
            "LEFT JOIN Namen ON Namen.ID_Namen = Verwaltung.Anwender "
            "LEFT JOIN Lagerort ON Lagerort.ID_Lagerort = Verwaltung.Lagerort");
    } else {
        s = QStringLiteral(
            "SELECT Verwaltung.Kennung, Werkzeug.Werkzeugname, [Prüfwerte].Messbereich, Namen.[Name 1], Namen.[Name 2], "
            "Lagerort.Lagerort, Lagerort.Lagerfach, Bilder.Bild, Verwaltung.Bemerkung, Verwaltung.[Letzte-Prüfung] "
            "FROM Verwaltung "
            "LEFT JOIN Werkzeug ON Werkzeug.ID_Werkzeug = Verwaltung.Typ "
            "LEFT JOIN Bilder ON Bilder.ID_Bilder = Verwaltung.Bild "
            "LEFT JOIN [Prüfwerte] ON [Prüfwerte].ID_Messwerte = Verwaltung.[Prüfschritte] "
            "LEFT JOIN Namen ON Namen.ID_Namen = Verwaltung.Anwender "
            "LEFT JOIN Lagerort ON Lagerort.ID_Lagerort = Verwaltung.Lagerort");
    }
    QStringList conditions;
    // An empty filter text adds no condition; PrefixMatch::condition appends its own values to the
    // list.
    if (!settings.value.isEmpty()) {
        conditions << PrefixMatch::condition(keyField(settings.key), settings.value, values,
                                             settings.key == FilterKey::Kennung);
    }
    if (settings.dateFilter) {
        // Compared as dates: a record without a readable last inspection never qualifies.
        conditions << QStringLiteral("todate(Verwaltung.[Letzte-Prüfung]) <= ?");
        values->append(settings.date.toString(Qt::ISODate));
    }
    // The filter and the date condition are combined with AND, so both must hold.
    if (!conditions.isEmpty())
        s += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (countSql) {
        // Every instrument appears once (the joins are on identifiers): the count needs only the
        // join its filter reads, and no order.
        QString join;
        // With no filter text no join is needed, so the switch takes the Kennung case, whose
        // column lies in Verwaltung itself.
        switch (settings.value.isEmpty() ? FilterKey::Kennung : settings.key) {
        case FilterKey::Kennung: break;
        case FilterKey::Name1:
        case FilterKey::Name2: join = QStringLiteral(" LEFT JOIN Namen ON Namen.ID_Namen = Verwaltung.Anwender"); break;
        case FilterKey::Lagerort: join = QStringLiteral(" LEFT JOIN Lagerort ON Lagerort.ID_Lagerort = Verwaltung.Lagerort"); break;
        case FilterKey::Werkzeugname: join = QStringLiteral(" LEFT JOIN Werkzeug ON Werkzeug.ID_Werkzeug = Verwaltung.Typ"); break;
        }
        *countSql = QStringLiteral("SELECT COUNT(*) FROM Verwaltung") + join
                    + (conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")));
    }
    QStringList order;
    if (settings.sortKennung)
        order << QStringLiteral("Verwaltung.Kennung");
    if (settings.sortLagerort)
        order << QStringLiteral("Lagerort.Lagerort COLLATE DE");
    // Sorting by Name 1 applies only to Prüfliste; for Lagerortliste that setting is ignored.
    if (settings.sortName1 && kind == Kind::Pruefliste)
        order << QStringLiteral("Namen.[Name 1] COLLATE DE");
    if (settings.sortName2)
        order << QStringLiteral("Namen.[Name 2] COLLATE DE");
    // Ties, and a list without a key, come in the order the instruments were entered: the same
    // on every engine (a server hands out rows of equal keys in any order).
    order << QStringLiteral("Verwaltung.ID_Verwaltung");
    // The ID key makes ORDER BY always present, e.g. Kennung and Name 2 sorting give
    // "Verwaltung.Kennung, Namen.[Name 2] COLLATE DE, Verwaltung.ID_Verwaltung".
    s += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return s;
}

bool CurrentSelection::build(Kind kind)
{
    // None is refused before anything is touched, so the shown list and its labels stay as they
    // are.
    if (kind == Kind::None)
        return false;
    // The old query is released before the new statement runs on the same database.
    releaseQuery(m_model);
    QVariantList values;
    QString countStatement;
    const QString statement = sql(kind, m_settings, &values, &countStatement);
    // With the data sets closed no statement runs: ok stays false and the failure path takes its
    // reason from the unexecuted query.
    bool ok = m_data.dataSetsOpen();
    QSqlQuery q(m_data.db());
    ok = ok && Sql::exec(q, statement, values, "Aktuelle Auswahl erstellen");
    QString error = Sql::germanReason(q.lastError());
    // QSqlQuery::size() is -1 when the driver cannot report the number of rows, which sends the
    // count to the count statement.
    if (ok && q.size() >= 0) {
        // A server hands the whole result over at once and says how many rows it holds.
        m_count = q.size();
    } else if (ok) {
        // A file's rows are read as they are shown: the count comes from a count query, not
        // from fetching every row.
        QSqlQuery count(m_data.db());
        ok = Sql::exec(count, countStatement, values, "Aktuelle Auswahl zählen") && count.next();
        if (ok)
            m_count = count.value(0).toInt();
        else
            error = Sql::germanReason(count.lastError());
    }
    // The statement and values change only on success, so statement() and values() keep the last
    // list that ran.
    if (ok) {
        m_model.setQuery(std::move(q));
        m_statement = statement;
        m_values = values;
    }
    // The captions and labels are set also after a failure.
    m_kind = kind;
    m_builtSettings = m_settings;
    if (kind == Kind::Pruefliste) {
        m_listLabel = QStringLiteral("Prüfliste");
        m_reportLabel = QStringLiteral("Bitte eine Prüfliste auswählen");
        m_reportText = QStringLiteral(">>  PRÜFLISTE");
    } else {
        m_listLabel = QStringLiteral("Lagerortliste");
        m_reportLabel = QStringLiteral("Bitte Lagerortliste auswählen");
        m_reportText = QStringLiteral(">>  LAGERORTLISTE");
        m_lagerortCaption = QStringLiteral("Lagerordliste");
    }
    // On failure the model is emptied, the count set to 0 and the reason shown; built() is still
    // emitted so views follow the emptied model.
    if (!ok) {
        releaseQuery(m_model);
        m_count = 0;
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Liste kann nicht erstellt werden.\n\n%1").arg(error));
        emit built(kind);
        return false;
    }
    // The count label changes only on success, e.g. 42 rows give "Daten 42".
    m_countLabel = QStringLiteral("Daten %1").arg(m_count);
    emit built(kind);
    return true;
}

QString CurrentSelection::labelStatement(QVariantList *values) const
{
    if (m_kind == Kind::None)
        return {};
    // The list's own statement, with the label's columns: the same rows in the same order.
    const QString list = sql(m_kind, m_builtSettings, values);
    // The select list is swapped by splicing from " FROM Verwaltung ", keeping the joins, WHERE
    // and ORDER BY; both list statements contain that text with its spaces.
    return QStringLiteral("SELECT Verwaltung.Kennung, Werkzeug.Werkzeugname, Verwaltung.[Letzte-Prüfung], Verwaltung.Intervall, "
                          "Verwaltung.Status")
           + list.mid(list.indexOf(QLatin1String(" FROM Verwaltung ")));
}

QStringList CurrentSelection::filterEntries() const
{
    // The leading empty entry lets the user clear the filter; with the data sets closed it is the
    // only entry.
    QStringList entries{QString()};
    if (!m_data.dataSetsOpen())
        return entries;
    const MasterLists lists(m_data.db());
    switch (m_settings.key) {
    case FilterKey::Kennung: entries << lists.kindCodes(); break;
    case FilterKey::Werkzeugname: entries << lists.kindNames(); break;
    case FilterKey::Name2: entries << lists.secondNames(); break;
    case FilterKey::Name1: entries << lists.firstNames(); break;
    case FilterKey::Lagerort: entries << lists.placeNames(); break;
    }
    return entries;
}

std::optional<CurrentSelection::Kind> CurrentSelection::kindNamed(const QString &name, const std::function<void(const QString &)> &say)
{
    if (name.compare(QStringLiteral("Prüfliste"), Qt::CaseInsensitive) == 0)
        return CurrentSelection::Kind::Pruefliste;
    if (name.compare(QStringLiteral("Lagerortliste"), Qt::CaseInsensitive) == 0)
        return CurrentSelection::Kind::Lagerortliste;
    // Any other name, the empty one included, is reported through say and gives nothing.
    say(QStringLiteral("Unbekannte Auswahl: %1 (Prüfliste oder Lagerortliste)").arg(name));
    return std::nullopt;
}
