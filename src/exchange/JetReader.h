#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Reads the tables of a Jet 4 database (the older register and module files) through mdbtools'
// libmdb, without ever writing to the file. Values arrive as the program stores them: texts as
// QString (an empty text stays apart from NULL, which is an invalid QVariant), whole numbers as
// qint64, Date/Time as QDateTime (UTC, so no wall-clock time is lost to daylight saving),
// OLE and binary columns as QByteArray byte for byte, floating and currency values as double.
// On POSIX systems libmdb runs in a child process, so a damaged file that makes it crash ends
// in a message; the rows then arrive as a stream, table after table in catalogue order.
class JetReader final {
public:
    enum class Type { Integer, Real, Decimal, Boolean, Text, Memo, DateTime, Blob, Guid };
    struct Column {
        QString name;
        Type type;
        int width = 0; // characters of a text column
    };
    struct Table {
        QString name;
        QList<Column> columns;
        qint64 rows = 0; // as the table's definition counts them
    };
    // Gets one row's values in column order; returns false to stop reading.
    using RowSink = std::function<bool(const QVariantList &values)>;

    JetReader();
    ~JetReader();
    JetReader(const JetReader &) = delete;
    JetReader &operator=(const JetReader &) = delete;

    // Opens the file read-only and reads its catalogue of user tables. On failure `error` says
    // why, in German.
    bool open(const QString &path, QString *error);
    const QList<Table> &tables() const;
    // Reads every row of a table in storage order; tables are read in the order tables() lists
    // them, each once. False when the table cannot be read completely (a damaged file) or when
    // `sink` stopped; `error` is set only for damage. After a false nothing more can be read.
    bool readRows(const QString &table, const RowSink &sink, QString *error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
