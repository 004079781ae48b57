/*
 * Asks the ODBC driver manager about data sources. dataSources lists the system sources, then the
 * user's, through one environment handle set to ODBC 3. attributes reads a source's odbc.ini
 * section key by key through the installer profile API. The helpers turn a handle's first
 * diagnostic record into text and read one profile value, growing the buffer while it may be cut.
 * No state is kept between calls.
 */
#include "masterdata/OdbcCatalog.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <vector>

namespace {

QString diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    // The six bytes hold a five-character SQLSTATE and its terminator. Only diagnostic record 1 is
    // read, and without one a fixed message is returned.
    SQLCHAR state[6] = {};
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
        return QString::fromLocal8Bit(reinterpret_cast<const char *>(text));
    return QStringLiteral("Der ODBC-Treibermanager antwortet nicht.");
}

// A profile string of odbc.ini; `key` null lists the section's keys, separated by NUL bytes.
QByteArray profileString(const QByteArray &section, const char *key)
{
    // The buffer starts at 4096 bytes and grows fourfold: 16384, 65536, 262144, then 1048576. At
    // that size the value is returned even if it was cut. An empty default means a missing key
    // gives an empty result.
    std::vector<char> buffer(4096);
    for (;;) {
        const int length = SQLGetPrivateProfileString(section.constData(), key, "", buffer.data(),
                                                      static_cast<int>(buffer.size()), "odbc.ini");
        if (length < 0)
            return {};
        // A value that fills the buffer may have been cut: ask again with more room.
        if (length < static_cast<int>(buffer.size()) - 2 || buffer.size() >= (1u << 20))
            return QByteArray(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace

OdbcCatalog::Sources OdbcCatalog::dataSources()
{
    Sources result;
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
        result.error = QStringLiteral("Der ODBC-Treibermanager kann nicht angesprochen werden.");
        return result;
    }
    // The driver manager expects the ODBC version on an environment before that environment is
    // used for other calls.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // The machine-wide sources, then the user's.
    for (const SQLUSMALLINT first : {SQLUSMALLINT(SQL_FETCH_FIRST_SYSTEM), SQLUSMALLINT(SQL_FETCH_FIRST_USER)}) {
        SQLUSMALLINT direction = first;
        for (;;) {
            SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
            SQLCHAR driver[256] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT driverLength = 0;
            const SQLRETURN rc = SQLDataSources(environment, direction, name, sizeof name, &nameLength, driver,
                                                sizeof driver, &driverLength);
            // SQL_NO_DATA ends a pass normally. A failure ends only the current pass: the user
            // pass still runs, and a later error replaces an earlier one.
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc)) {
                result.error = diagnostic(SQL_HANDLE_ENV, environment);
                break;
            }
            // Only the source's name goes into the result.
            result.names << QString::fromLocal8Bit(reinterpret_cast<const char *>(name));
            direction = SQL_FETCH_NEXT;
        }
    }
    // The environment is freed on every path once it has been allocated.
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return result;
}

QStringList OdbcCatalog::attributes(const QString &dataSource)
{
    const QByteArray section = dataSource.toLocal8Bit();
    // A section the configuration lacks gives no keys, so the result is empty. The NUL-separated
    // list ends in empty pieces, which are skipped.
    const QByteArray keys = profileString(section, nullptr);
    QStringList lines;
    qsizetype driverAt = -1;
    for (const QByteArray &key : keys.split('\0')) {
        if (key.isEmpty())
            continue;
        const QByteArray value = profileString(section, key.constData());
        // The key is matched without regard to case. If several keys match, the last one wins.
        if (key.compare("Driver", Qt::CaseInsensitive) == 0)
            driverAt = lines.size();
        lines << QString::fromLocal8Bit(key) + QLatin1Char('=') + QString::fromLocal8Bit(value);
    }
    // The line moves only when it is not first already. For example, Description, Driver, Database
    // becomes Driver, Description, Database. Without a Driver key the lines keep their file order.
    if (driverAt > 0)
        lines.move(driverAt, 0);
    return lines;
}
