/*
 * Backs the overview grid with a table model that keeps only the ordered record ids and reads row
 * values lazily, page by page. open builds the id list in one of two ways. A sorted identifier
 * search uses GermanOrderLoader, which may give the first rows at once and the rest later through
 * completed or failed. Every other search uses one SQL query. rowValues reads pages of kPageSize
 * ids into a bounded cache that drops the earliest page first, and retries a failed page only
 * after a pause. Edits go through InstrumentStore and drop the edited row's page. Read failures
 * are reported with readFailed, except for lost server connections.
 */
#include "instruments/OverviewModel.h"

#include "db/ConnectionWatch.h"
#include "db/GermanOrder.h"
#include "db/PrefixMatch.h"
#include "db/Sql.h"
#include "instruments/DueDateRule.h"
#include "instruments/InstrumentStore.h"
#include "register/template/RegisterSchema.h"

#include <QDateTime>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Rows per cached page: row 300 lies on page 2 at offset 44.
constexpr int kPageSize = 128;
// At most 64 pages (8192 rows) are kept; beyond that the page loaded earliest is dropped.
constexpr int kMaxPages = 64;
// A failed page is not read again within 2000 ms of its last failure, so repeated paints do not
// rerun the failing query each time.
constexpr qint64 kRetryPauseMs = 2000;

} // namespace

OverviewModel::OverviewModel(QObject *parent) : QAbstractTableModel(parent)
{
    connect(&m_loader, &GermanOrderLoader::completed, this, &OverviewModel::takeWholeList);
    connect(&m_loader, &GermanOrderLoader::failed, this, &OverviewModel::wholeListFailed);
}

bool OverviewModel::open(QSqlDatabase db, const Search &search)
{
    // A pending second step of the previous open is cancelled first, so its ids cannot land on the
    // new search.
    m_loader.cancel();
    beginResetModel();
    m_db = std::move(db);
    m_search = search;
    m_open = false;
    m_ids.clear();
    forgetPages();
    // Columns come from the store. A name search puts the kind name first, which matches the page
    // query that selects w.Werkzeugname before v.*.
    m_columns = InstrumentStore(m_db).columns();
    if (search.byName && !search.all)
        m_columns.prepend(QStringLiteral("Werkzeugname"));

    QVariantList values;
    // An empty text selects every record, those with an empty (NULL) text too.
    QString condition;
    if (!search.all && !search.text.isEmpty())
        condition = search.byName ? PrefixMatch::condition(QStringLiteral("w.Werkzeugname"), search.text, &values)
                                  : PrefixMatch::condition(QStringLiteral("Kennung"), search.text, &values, true);
    QSqlError error;
    // Without columns nothing is read and the model stays closed.
    bool ok = !m_columns.isEmpty();
    // Only a sorted identifier search that is not "all" goes through the loader; every other case
    // uses the plain query below.
    if (ok && search.sorted && !search.all && !search.byName) {
        // Sorted: identifiers in German order ("ms 0009" before "XMS 0001"), equal ones in the
        // order of entry.
        GermanOrder::Query order;
        order.key = QStringLiteral("ID_Verwaltung");
        order.text = QStringLiteral("Kennung");
        order.from = QStringLiteral("Verwaltung");
        order.where = condition;
        order.values = values;
        order.operation = "Übersicht suchen";
        order.unusualTexts = RegisterSchema::unusualIdentifiers();
        order.unusualIndex = RegisterSchema::unusualIdentifierIndexName();
        // A long list comes in two steps where the register allows it: the grid shows its first
        // rows at once.
        m_order = order;
        // m_ids may receive only the first m_firstRows ids here. The rest arrive through
        // takeWholeList or wholeListFailed.
        ok = m_loader.start(m_db, order, m_firstRows, &m_ids, &error);
    } else if (ok) {
        QString sql;
        if (search.byName && !search.all)
            sql = QStringLiteral("SELECT v.ID_Verwaltung FROM Werkzeug w JOIN Verwaltung v ON v.Typ = w.ID_Werkzeug");
        else
            sql = QStringLiteral("SELECT ID_Verwaltung FROM Verwaltung");
        if (!condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + condition;
        // Otherwise, and among equal identifiers, the order of entry, which every engine gives alike.
        const QString table = search.byName && !search.all ? QStringLiteral("v.") : QString();
        // For example, a sorted name search orders by v.Kennung COLLATE DE, then v.ID_Verwaltung.
        // An "all" search ignores both the text and the sorting.
        if (search.sorted && !search.all)
            sql += QStringLiteral(" ORDER BY %1Kennung COLLATE DE, %1ID_Verwaltung").arg(table);
        else
            sql += QStringLiteral(" ORDER BY %1ID_Verwaltung").arg(table);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // A failed prepare skips the exec, and the values bind in the order PrefixMatch added
        // them.
        ok = Sql::prepare(q, sql, "Übersicht suchen");
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = ok && Sql::exec(q, "Übersicht suchen");
        if (ok) {
            while (q.next())
                m_ids.append(q.value(0).toInt());
            // A read that stops on an error is no short list: nothing is shown as found.
            ok = !q.lastError().isValid();
        }
        if (!ok) {
            error = q.lastError();
            // A failed read shows no rows at all, not the ids read before the error.
            m_ids.clear();
        }
    }
    if (ok) {
        m_open = true;
    } else {
        m_columns.clear();
    }
    endResetModel();
    // A lost server connection is left to the connection watch. Other errors are reported after
    // endResetModel.
    if (!ok && error.isValid() && !ConnectionWatch::isServerLoss(m_db.driver(), error))
        emit readFailed(Sql::germanReason(error));
    return ok;
}

void OverviewModel::forgetPages() const
{
    // The caches change inside const reads, which is why this method is const.
    m_pages.clear();
    m_pageOrder.clear();
    m_failedPages.clear();
}

void OverviewModel::clear()
{
    m_loader.cancel();
    beginResetModel();
    m_db = QSqlDatabase();
    m_open = false;
    m_columns.clear();
    m_ids.clear();
    forgetPages();
    endResetModel();
}

bool OverviewModel::reload()
{
    if (!m_db.isValid())
        return false;
    // Reload repeats the last search on the same connection; without one it does nothing.
    return open(m_db, m_search);
}

int OverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int OverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

int OverviewModel::idAt(int row) const
{
    return row >= 0 && row < m_ids.size() ? m_ids.at(row) : -1;
}

void OverviewModel::takeWholeList(const QVector<int> &ids)
{
    // The rows already shown stay when the whole list begins with exactly those ids. For example,
    // with 128 shown and 500 arriving with the same first 128, rows 128 to 499 are inserted below
    // them.
    if (ids.size() >= m_ids.size() && std::equal(m_ids.cbegin(), m_ids.cend(), ids.cbegin())) {
        // The usual case: the first rows stand, the rest is added below them.
        if (ids.size() > m_ids.size()) {
            beginInsertRows({}, int(m_ids.size()), int(ids.size()) - 1);
            m_ids = ids;
            endInsertRows();
        }
    } else {
        // Records were added or removed meanwhile: the whole list anew.
        beginResetModel();
        m_ids = ids;
        // Cached pages map to row positions, so they become wrong when the list changes and are
        // dropped.
        forgetPages();
        endResetModel();
    }
    emit listCompleted();
}

void OverviewModel::wholeListFailed(const QSqlError &failure)
{
    // The second connection could not read the rest (the server refused another connection, say):
    // the list is read on the register's own connection instead.
    QVector<int> ids;
    QSqlError error = failure;
    // The fallback reads the whole list with the same order settings on the register's connection.
    if (m_db.isValid() && GermanOrder::read(m_db, m_order, &ids, &error)) {
        takeWholeList(ids);
        return;
    }
    // No short list is shown as all there is.
    beginResetModel();
    m_ids.clear();
    forgetPages();
    endResetModel();
    emit listCompleted();
    if (!ConnectionWatch::isServerLoss(m_db.driver(), error))
        emit readFailed(Sql::germanReason(error));
}

void OverviewModel::waitForWholeList()
{
    // Without a pending second step there is nothing to wait for.
    if (!m_loader.pending())
        return;
    QVector<int> ids;
    QSqlError error;
    // wait blocks until the loader finishes, and the result then goes to the same handlers the
    // loader's signals use.
    if (m_loader.wait(&ids, &error))
        takeWholeList(ids);
    else
        wholeListFailed(error);
}

int OverviewModel::rowOf(int id)
{
    // An id already among the shown rows is found without waiting; only a missing one forces the
    // whole list.
    if (m_loader.pending() && std::find(m_ids.cbegin(), m_ids.cend(), id) == m_ids.cend())
        waitForWholeList();
    // A single look-up now and then (the current record after a change): a walk through the list
    // costs well under a millisecond even for a million rows, and opening needs no index of it.
    const auto it = std::find(m_ids.cbegin(), m_ids.cend(), id);
    return it == m_ids.cend() ? -1 : static_cast<int>(it - m_ids.cbegin());
}

void OverviewModel::loadPage(int page) const
{
    const int first = page * kPageSize;
    // last is clipped to the end of the list. With 300 ids, page 2 covers rows 256 to 299, which
    // is 44 rows.
    const int last = std::min<int>(first + kPageSize, static_cast<int>(m_ids.size()));
    QVector<QVector<QVariant>> rows(last - first);
    QStringList marks;
    // One placeholder is added per id of the page, and each is bound below in row order.
    for (int i = first; i < last; ++i)
        marks << QStringLiteral("?");
    const bool withKind = m_search.byName && !m_search.all;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    Sql::prepare(q, QStringLiteral("SELECT %1v.* FROM Verwaltung v %2 WHERE v.ID_Verwaltung IN (%3)")
                  .arg(withKind ? QStringLiteral("w.Werkzeugname, ") : QString(),
                       withKind ? QStringLiteral("LEFT JOIN Werkzeug w ON w.ID_Werkzeug = v.Typ") : QString(),
                       marks.join(QLatin1Char(','))), "Übersicht Seite lesen");
    for (int i = first; i < last; ++i)
        q.addBindValue(m_ids.at(i));
    // A page that could not be read is not kept: its rows are read again after a pause, and the
    // failure is said once.
    auto failed = [&] {
        // The failure is reported only the first time. The timestamp is renewed on every failure,
        // so the pause starts again.
        const bool known = m_failedPages.contains(page);
        m_failedPages.insert(page, QDateTime::currentMSecsSinceEpoch());
        // A lost server connection is said by the connection watch, once for the whole program.
        if (!known && !ConnectionWatch::isServerLoss(m_db.driver(), q.lastError()))
            emit readFailed(Sql::germanReason(q.lastError()));
    };
    if (!Sql::exec(q, "Übersicht Seite lesen")) {
        failed();
        return;
    }
    {
        // The result rows can come back in any order, so rowOfId maps each id back to its row. An
        // id with no row returned stays an empty vector.
        QHash<int, int> rowOfId;
        rowOfId.reserve(last - first);
        for (int i = first; i < last; ++i)
            rowOfId.insert(m_ids.at(i), i);
        // The id column is found in m_columns, which follow the query's columns, including the
        // prepended kind name.
        const int idColumn = m_columns.indexOf(QStringLiteral("ID_Verwaltung"));
        while (q.next()) {
            const int row = rowOfId.value(q.value(idColumn).toInt(), -1);
            if (row < first || row >= last)
                continue;
            QVector<QVariant> values(m_columns.size());
            for (int c = 0; c < m_columns.size(); ++c)
                values[c] = q.value(c);
            rows[row - first] = std::move(values);
        }
    }
    if (q.lastError().isValid()) {
        Sql::logFailure("Übersicht Seite lesen", q.lastError());
        failed();
        return;
    }
    // A page read in full clears its failure and becomes the newest page in the cache.
    m_failedPages.remove(page);
    m_pages.insert(page, std::move(rows));
    m_pageOrder.append(page);
    // The oldest pages beyond kMaxPages are dropped in the order they were loaded.
    while (m_pageOrder.size() > kMaxPages)
        m_pages.remove(m_pageOrder.takeFirst());
}

const QVector<QVariant> *OverviewModel::rowValues(int row) const
{
    if (row < 0 || row >= m_ids.size())
        return nullptr;
    const int page = row / kPageSize;
    if (!m_pages.contains(page)) {
        const auto failed = m_failedPages.constFind(page);
        // Within the pause the row reads as empty, and the view shows nothing for it.
        if (failed != m_failedPages.cend() && QDateTime::currentMSecsSinceEpoch() - *failed < kRetryPauseMs)
            return nullptr;
        loadPage(page);
        // loadPage may fail and then keeps nothing, so the row reads empty.
        if (!m_pages.contains(page))
            return nullptr;
    }
    const auto &rows = m_pages[page];
    const auto &values = rows[row - page * kPageSize];
    return values.isEmpty() ? nullptr : &values; // a record deleted meanwhile reads empty
}

QVariant OverviewModel::value(int row, const QString &column) const
{
    const int c = m_columns.indexOf(column);
    const QVector<QVariant> *values = rowValues(row);
    // An unknown column or an unreadable row gives an empty value.
    if (c < 0 || !values)
        return {};
    return values->at(c);
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVector<QVariant> *values = rowValues(index.row());
        return values ? values->at(index.column()) : QVariant();
    }
    if (role == Qt::BackgroundRole && m_colouring) {
        const QVector<QVariant> *values = rowValues(index.row());
        if (!values)
            return {};
        auto at = [&](const char *name) { return values->at(m_columns.indexOf(QString::fromUtf8(name))); };
        // DueDateRule chooses the colour from last inspection, interval and status, measured
        // against the reference date.
        return DueDateRule::colour(
            DueDateRule::overviewColour(at("Letzte-Prüfung").toString(), at("Intervall"), at("Status"), m_reference));
    }
    return {};
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section)) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

Qt::ItemFlags OverviewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const QString column = index.isValid() ? m_columns.value(index.column()) : QString();
    // A cell is editable unless the grid is write-protected or the connection read-only. The id
    // and kind-name columns are never editable.
    if (!m_writeProtected && !m_readOnly && column != QLatin1String("ID_Verwaltung")
        && column != QLatin1String("Werkzeugname"))
        f |= Qt::ItemIsEditable;
    return f;
}

bool OverviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags is reused here, so setData follows the same rules as the view.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int id = idAt(index.row());
    QString error;
    if (!InstrumentStore(m_db).setValue(id, m_columns.at(index.column()), value, &error)) {
        emit storeFailed(error);
        return false;
    }
    refreshRow(index.row());
    return true;
}

void OverviewModel::refreshRow(int row)
{
    const int page = row / kPageSize;
    // Dropping the page makes the next read fetch the row again. dataChanged covers every column
    // of that row.
    if (m_pages.remove(page))
        m_pageOrder.removeAll(page);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void OverviewModel::setWriteProtected(bool on)
{
    // Only flags reads this, and no signal is emitted.
    m_writeProtected = on;
}

void OverviewModel::setColouring(bool on, const QDate &reference)
{
    m_colouring = on;
    m_reference = reference;
    // Only the background role of every cell changes. An empty model emits nothing.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}
