/*
 * Produces the key list in German order. On a file, read walks the case-free index through
 * readCaseFree and checks each neighbouring pair with compareGermanUtf8. It falls back to
 * readSorted, which has the engine sort with COLLATE DE, when a pair is out of order or when a
 * limited read cannot be shown safe by onlyUsualTexts; a server always uses readSorted.
 * GermanOrderLoader::start reads the first rows at once and starts a thread with a cloned
 * connection for the whole list. Its result reaches the loader through a queued call to finished
 * or through wait; m_job decides which job is still current, and reap joins ended threads.
 */
#include "db/GermanOrder.h"

#include "db/Sql.h"
#include "db/SqlDialect.h"
#include "db/SqlFunctions.h"
#include "db/SqliteFile.h"

#include <QPointer>
#include <QSqlQuery>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

// Kept per thread, so a worker's read does not change what lastReadUsedCaseFreeOrder tells the
// calling thread.
thread_local bool t_caseFreeOrder = false;

QString whereClause(const GermanOrder::Query &query)
{
    // Starts with a space so it can follow the table name directly.
    return query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query.where;
}

// Binds the values as the Qt driver would: texts as UTF-8, whole numbers, real numbers, NULL.
bool bindAll(sqlite3_stmt *statement, const QVariantList &values)
{
    // SQLite parameters count from 1, hence i + 1; every type not listed here is bound as its
    // text.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                   || v.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 ends with
            // this branch.
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

QSqlError sqliteError(sqlite3 *handle)
{
    // The engine's message and extended code go into a statement error, so callers can report it
    // the same way as the Qt driver's errors.
    return QSqlError(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(handle)),
                     QSqlError::StatementError, QString::number(sqlite3_extended_errcode(handle)));
}

enum class CaseFree { German, NotGerman, Failed };

bool sameWithoutCase(const std::string &left, const char *right, int rightBytes)
{
    // sqlite3_strnicmp folds ASCII case only, as NOCASE does, so it matches the index's notion of
    // equal.
    return int(left.size()) == rightBytes && sqlite3_strnicmp(left.data(), right, rightBytes) == 0;
}

// Reads the rows in the order of the case-free index and checks each neighbouring pair. With a
// limit, the read goes on past it while the texts equal the last one but for case, so that
// texts the case-free order takes for equal are all checked against each other.
CaseFree readCaseFree(sqlite3 *handle, const GermanOrder::Query &query, QVector<int> *keys, QSqlError *error)
{
    // The key as second sort column puts texts equal but for case in key order, as readSorted does
    // for equal texts.
    const QByteArray sql = QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %2 COLLATE NOCASE, %1")
                               .arg(query.key, query.text, query.from, whereClause(query))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK
        || !bindAll(statement, query.values)) {
        *error = sqliteError(handle);
        sqlite3_finalize(statement);
        return CaseFree::Failed;
    }
    std::string previous;
    bool previousNull = false;
    bool first = true;
    CaseFree result = CaseFree::German;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const bool isNull = sqlite3_column_type(statement, 1) == SQLITE_NULL;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
        const int bytes = sqlite3_column_bytes(statement, 1);
        // Once limit keys are taken, reading continues only while the text equals the last one but
        // for case. Example: limit 2 with texts "ab", "AB", "Ab", "b" keeps three keys and stops
        // at "b", so the list can be longer than the limit.
        if (query.limit >= 0 && keys->size() >= query.limit
            && (previousNull || isNull || !sameWithoutCase(previous, text, bytes))) {
            // Stopping here is a normal end, so rc is set to DONE to keep the error check below
            // from firing.
            rc = SQLITE_DONE;
            break;
        }
        if (!first) {
            // NULL comes first in both orders, equal texts by key in both; different texts must
            // follow the German comparison.
            bool inOrder;
            // After a NULL anything is in order; a NULL after a text is not, since NULL must come
            // first.
            if (previousNull || isNull)
                inOrder = previousNull;
            else
                inOrder = SqlFunctions::compareGermanUtf8(previous.data(), int(previous.size()), text, bytes) <= 0;
            if (!inOrder) {
                // rc stays SQLITE_ROW here; the check below ignores it because result is no longer
                // German.
                result = CaseFree::NotGerman;
                break;
            }
        }
        first = false;
        previousNull = isNull;
        if (!isNull)
            previous.assign(text, std::size_t(bytes));
        keys->append(sqlite3_column_int(statement, 0));
    }
    // After a complete walk, any step code other than SQLITE_DONE is an engine error.
    if (result == CaseFree::German && rc != SQLITE_DONE) {
        *error = sqliteError(handle);
        result = CaseFree::Failed;
    }
    sqlite3_finalize(statement);
    return result;
}

} // namespace

bool GermanOrder::firstRowsAtOnce(const QSqlDatabase &db, const Query &query)
{
    switch (SqlDialect::engineOf(db)) {
    case SqlDialect::Engine::PostgreSQL:
        // The server's index is already in German collation, so a limited sorted read answers at
        // once.
        return true;
    case SqlDialect::Engine::SQLite:
        return onlyUsualTexts(db, query);
    }
    // Reached only by an engine other than the two above, which gets the single full read.
    return false;
}

bool GermanOrder::onlyUsualTexts(const QSqlDatabase &db, const Query &query)
{
    sqlite3 *handle = SqliteFile::handle(db);
    // Without a file handle, a condition or an index name, the first keys cannot be shown right,
    // so the answer is false.
    if (!handle || query.unusualTexts.isEmpty() || query.unusualIndex.isEmpty())
        return false;
    // Without its index the question would read the whole table; the list is then read at once.
    if (!SqlDialect::hasIndex(db, query.unusualIndex))
        return false;
    // The condition is the index's own, so the engine answers from the (usually empty) index.
    const QByteArray sql =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(query.from, query.unusualTexts).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        Sql::logFailure(query.operation, sqliteError(handle));
        sqlite3_finalize(statement);
        return false;
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Sql::logFailure(query.operation, sqliteError(handle));
    sqlite3_finalize(statement);
    // Only an empty result shows that all texts are usual; a row found or a failed step answers
    // false.
    return rc == SQLITE_DONE;
}

bool GermanOrder::read(const QSqlDatabase &db, const Query &query, QVector<int> *keys, QSqlError *error)
{
    keys->clear();
    // Reset first, so a failed or engine-sorted read reports false.
    t_caseFreeOrder = false;
    sqlite3 *handle = SqlDialect::engineOf(db) == SqlDialect::Engine::SQLite ? SqliteFile::handle(db) : nullptr;
    // The first keys alone come from the case-free order only where it is the German one for
    // them whatever the rest holds; otherwise the engine sorts.
    if (!handle || (query.limit >= 0 && !onlyUsualTexts(db, query)))
        return readSorted(db, query, keys, error);
    switch (readCaseFree(handle, query, keys, error)) {
    case CaseFree::German:
        t_caseFreeOrder = true;
        return true;
    case CaseFree::Failed:
        Sql::logFailure(query.operation, *error);
        // Partial keys from the failed walk are dropped.
        keys->clear();
        return false;
    case CaseFree::NotGerman:
        break;
    }
    // Drops the keys gathered before the out-of-order pair; the engine sort starts over.
    keys->clear();
    return readSorted(db, query, keys, error);
}

bool GermanOrder::lastReadUsedCaseFreeOrder()
{
    return t_caseFreeOrder;
}

bool GermanOrder::readSorted(const QSqlDatabase &db, const Query &query, QVector<int> *keys, QSqlError *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Texts without value first on every engine (a server would put them last).
    QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 COLLATE DE NULLS FIRST, %1")
                      .arg(query.key, query.from, whereClause(query), query.text);
    if (query.limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(query.limit);
    bool ok = Sql::prepare(q, sql, query.operation);
    for (const QVariant &v : query.values)
        q.addBindValue(v);
    ok = ok && Sql::exec(q, query.operation);
    if (ok) {
        while (q.next())
            keys->append(q.value(0).toInt());
        // A read that stops on an error is no short list.
        ok = !q.lastError().isValid();
    }
    if (!ok) {
        *error = q.lastError();
        keys->clear();
    }
    return ok;
}

// ---- two steps ----------------------------------------------------------------------------------

struct GermanOrderLoader::Job {
    // The thread joined by reap; done may be read without the mutex there, while mutex guards ok,
    // keys and error.
    std::thread thread;
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool ok = false;
    QVector<int> keys;
    QSqlError error;
};

GermanOrderLoader::GermanOrderLoader(QObject *parent) : QObject(parent) {}

GermanOrderLoader::~GermanOrderLoader()
{
    m_job.reset();
    // reap(true) joins every thread, running ones included, so destruction blocks until each
    // worker ends.
    reap(true);
}

bool GermanOrderLoader::start(const QSqlDatabase &db, const GermanOrder::Query &query, int firstRows,
                              QVector<int> *keys, QSqlError *error)
{
    // Any earlier pending read is dropped, and threads that have ended are joined.
    cancel();
    reap(false);
    // A firstRows of 0 or less, or a register without a safe first step, gets one full read.
    if (firstRows <= 0 || !GermanOrder::firstRowsAtOnce(db, query))
        return GermanOrder::read(db, query, keys, error);
    GermanOrder::Query first = query;
    first.limit = firstRows;
    if (!GermanOrder::read(db, first, keys, error))
        return false;
    // Example: firstRows 100 and 40 keys returned means the limited read held the whole list, so
    // no second step starts.
    if (keys->size() < firstRows)
        return true; // that was the whole list
    auto job = std::make_shared<Job>();
    // Qt connection names are process-wide, so the counter makes each worker's name unique across
    // all loaders.
    static std::atomic<int> counter{0};
    const QString source = db.connectionName();
    const QString name = QStringLiteral("kalidor-deutsche-ordnung-%1").arg(++counter);
    QPointer<GermanOrderLoader> self(this);
    // The job is held by shared_ptr so it outlives a cancelled loader's reference; self is a
    // QPointer so the handover can tell whether the loader still exists.
    job->thread = std::thread([job, source, name, query, self] {
        {
            // A Qt connection may only be used in the thread that created it, so the worker opens
            // a clone of its own.
            QSqlDatabase second = QSqlDatabase::cloneDatabase(source, name);
            bool ok = second.open();
            QVector<int> all;
            QSqlError error = second.lastError();
            // A file's connection needs the program's collation, should the engine have to sort.
            if (ok && SqlDialect::engineOf(second) == SqlDialect::Engine::SQLite
                && !SqlFunctions::registerAll(SqliteFile::handle(second))) {
                ok = false;
                error = QSqlError(QStringLiteral("SQL-Funktionen können nicht angemeldet werden"), {},
                                  QSqlError::ConnectionError);
            }
            if (ok)
                ok = GermanOrder::read(second, query, &all, &error);
            else
                Sql::logFailure(query.operation, error);
            second.close();
            std::lock_guard lock(job->mutex);
            job->ok = ok;
            job->keys = std::move(all);
            job->error = error;
            // done is set under the mutex after the results, so the predicate in wait sees
            // complete results.
            job->done = true;
            job->finished.notify_all();
        }
        QSqlDatabase::removeDatabase(name);
        // Handed over on the loader's thread, unless it was waited for or forgotten meanwhile.
        QMetaObject::invokeMethod(
            self.data(), [self, job] {
                // Checked again because the loader may be destroyed before the queued call runs.
                if (self)
                    self->finished(job);
            },
            Qt::QueuedConnection);
    });
    m_job = job;
    m_running.push_back(job);
    return true;
}

void GermanOrderLoader::finished(const std::shared_ptr<Job> &job)
{
    // A job that was cancelled, replaced by a later start or taken by wait is no longer m_job, so
    // its result is dropped.
    if (job != m_job)
        return;
    m_job.reset();
    // This job set done before queuing the call, so reap joins its thread now.
    reap(false);
    if (job->ok)
        emit completed(job->keys);
    else
        emit failed(job->error);
}

bool GermanOrderLoader::wait(QVector<int> *keys, QSqlError *error)
{
    if (!m_job)
        return false;
    const std::shared_ptr<Job> job = m_job;
    // Cleared before waiting, so the queued finished call later finds this job no longer current.
    m_job.reset();
    {
        std::unique_lock lock(job->mutex);
        // The predicate covers spurious wakeups and a notify sent before this wait began.
        job->finished.wait(lock, [&] { return job->done.load(); });
    }
    *keys = job->keys;
    *error = job->error;
    reap(false);
    return job->ok;
}

void GermanOrderLoader::cancel()
{
    // The thread keeps running; its result is ignored and a later reap joins it.
    m_job.reset();
}

void GermanOrderLoader::reap(bool all)
{
    for (auto it = m_running.begin(); it != m_running.end();) {
        // With all set, running threads are joined too, which blocks until they end.
        if (all || (*it)->done) {
            if ((*it)->thread.joinable())
                (*it)->thread.join();
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
}
