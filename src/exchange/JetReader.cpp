#include "exchange/JetReader.h"

#include "exchange/JetFile.h"

#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cmath>
#include <vector>

#include <mdbtools.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr int OffsetMask = 0x1fff;
constexpr int LongValueHeader = 12; // length with flags, page and row, reserved

QString damaged(const QString &detail = {})
{
    QString text = QStringLiteral("Die Datei ist beschädigt oder unvollständig");
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text;
}

// Jet 4 text is UTF-16LE. With "Unicode compression" it starts with FF FE and then alternates
// between runs of one byte per character (U+0000 to U+00FF) and runs of two bytes, a zero byte
// switching between them; it starts in the one-byte mode.
QString decodeText(const quint8 *bytes, qsizetype size)
{
    QString text;
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe) {
        text.reserve(size - 2);
        bool compressed = true;
        qsizetype i = 2;
        while (i < size) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.append(QChar(char16_t(bytes[i])));
                ++i;
            } else if (i + 1 < size) {
                text.append(QChar(char16_t(bytes[i] | (bytes[i + 1] << 8))));
                i += 2;
            } else {
                break;
            }
        }
    } else {
        text.resize(size / 2);
        for (qsizetype i = 0; i < size / 2; ++i)
            text[i] = QChar(char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    // An empty text must stay apart from NULL: never hand out a null QString.
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// Date/Time: days since 30.12.1899, the fraction the time of day (for days before it the
// fraction still counts forward from midnight).
QVariant dateTimeValue(double value)
{
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0)
        return value; // no date the program could show; kept as the number it is
    double whole = 0;
    const double fraction = std::fabs(std::modf(value, &whole));
    qint64 seconds = std::llround(fraction * 86400.0);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(seconds);
}

JetReader::Type typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return JetReader::Type::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX: return JetReader::Type::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE: return JetReader::Type::Real;
    case MDB_NUMERIC: return JetReader::Type::Decimal;
    case MDB_DATETIME: return JetReader::Type::DateTime;
    case MDB_TEXT: return JetReader::Type::Text;
    case MDB_MEMO: return JetReader::Type::Memo;
    case MDB_REPID: return JetReader::Type::Guid;
    default: return JetReader::Type::Blob; // OLE, binary and anything unknown: its bytes
    }
}

// Reads the file in this process through libmdb.
class MdbSource {
public:
    ~MdbSource()
    {
        for (MdbTableDef *t : std::as_const(definitions))
            mdb_free_tabledef(t);
        if (mdb)
            mdb_close(mdb);
    }

    // A long value (memo, OLE): inline in the row, in one row of a long-value page, or in a
    // chain of such rows. `field` points at its 12-byte header in the current page.
    bool longValue(const quint8 *field, int size, QByteArray *out)
    {
        out->clear();
        if (size == 0)
            return true;
        if (size < LongValueHeader)
            return false;
        const quint32 header = qFromLittleEndian<quint32>(field);
        const qint64 length = header & 0x3fffffff;
        qint32 pageRow = qFromLittleEndian<qint32>(field + 4);
        if (header & 0x80000000u) {
            if (size - LongValueHeader < length)
                return false;
            *out = QByteArray(reinterpret_cast<const char *>(field + LongValueHeader), length);
            return true;
        }
        out->reserve(length);
        const bool single = header & 0x40000000u;
        // A chain never has more links than the file has pages.
        for (qint64 links = 0; out->size() < length; ++links) {
            if (pageRow == 0 || links > pages)
                return false;
            void *buffer = nullptr;
            int offset = 0;
            size_t rowLength = 0;
            if (mdb_find_pg_row(mdb, pageRow, &buffer, &offset, &rowLength) != 0)
                return false;
            const auto *row = static_cast<const quint8 *>(buffer) + offset;
            if (single) {
                if (qint64(rowLength) < length)
                    return false;
                out->append(reinterpret_cast<const char *>(row), length);
                break;
            }
            if (rowLength < 4)
                return false;
            pageRow = qFromLittleEndian<qint32>(row);
            out->append(reinterpret_cast<const char *>(row + 4), qsizetype(rowLength) - 4);
        }
        out->truncate(length);
        return true;
    }

    bool value(MdbTableDef *table, const MdbField &field, QVariant *out)
    {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, field.colnum));
        const quint8 *bytes = mdb->pg_buf + field.start;
        const int size = field.siz;
        if (column->col_type == MDB_BOOL) {
            *out = !field.is_null; // a yes/no value lives in the null mask
            return true;
        }
        if (field.is_null) {
            *out = QVariant();
            return true;
        }
        if (field.start < 0 || field.start + size > mdb->fmt->pg_size)
            return false;
        auto needs = [&](int n) { return size >= n; };
        switch (column->col_type) {
        case MDB_BYTE:
            if (!needs(1)) return false;
            *out = qint64(bytes[0]);
            return true;
        case MDB_INT:
            if (!needs(2)) return false;
            *out = qint64(qFromLittleEndian<qint16>(bytes));
            return true;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            if (!needs(4)) return false;
            *out = qint64(qFromLittleEndian<qint32>(bytes));
            return true;
        case MDB_FLOAT:
            if (!needs(4)) return false;
            *out = double(qFromLittleEndian<float>(bytes));
            return true;
        case MDB_DOUBLE:
            if (!needs(8)) return false;
            *out = qFromLittleEndian<double>(bytes);
            return true;
        case MDB_MONEY: // a whole number of ten-thousandths
            if (!needs(8)) return false;
            *out = double(qFromLittleEndian<qint64>(bytes)) / 10000.0;
            return true;
        case MDB_DATETIME:
            if (!needs(8)) return false;
            *out = dateTimeValue(qFromLittleEndian<double>(bytes));
            return true;
        case MDB_NUMERIC: {
            if (!needs(17)) return false;
            char *text = mdb_numeric_to_string(mdb, field.start, column->col_scale, column->col_prec);
            *out = QString::fromLatin1(text);
            g_free(text);
            return true;
        }
        case MDB_REPID: {
            if (!needs(16)) return false;
            char *text = mdb_uuid_to_string(mdb->pg_buf, field.start);
            *out = QString::fromLatin1(text);
            g_free(text);
            return true;
        }
        case MDB_TEXT:
            *out = decodeText(bytes, size);
            return true;
        case MDB_MEMO: {
            QByteArray raw;
            if (!longValue(bytes, size, &raw))
                return false;
            *out = decodeText(reinterpret_cast<const quint8 *>(raw.constData()), raw.size());
            return true;
        }
        case MDB_OLE: {
            QByteArray raw;
            if (!longValue(bytes, size, &raw))
                return false;
            *out = raw.isNull() ? QByteArray("", 0) : raw;
            return true;
        }
        default:
            *out = QByteArray(reinterpret_cast<const char *>(bytes), size);
            return true;
        }
    }

    bool open(const QString &path, QString *error);
    bool readRows(const QString &table, const JetReader::RowSink &sink, QString *error);

    QList<JetReader::Table> tables;

private:
    MdbHandle *mdb = nullptr;
    QHash<QString, MdbTableDef *> definitions;
    qint64 pages = 0;
};

bool MdbSource::open(const QString &path, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("Die Datei ist nicht vorhanden"));
    if (JetFile::format(path) != JetFile::Format::Jet4)
        return fail(QStringLiteral("Die Datei ist keine Datenbank im Format Access 2000"));
    if (info.size() % JetFile::PageSize != 0 || info.size() < 3 * JetFile::PageSize)
        return fail(damaged());
    pages = info.size() / JetFile::PageSize;

    mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return fail(QStringLiteral("Die Datei kann nicht gelesen werden"));
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return fail(damaged(QStringLiteral("Verzeichnis der Tabellen")));
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        MdbTableDef *definition = mdb_read_table(entry);
        if (!definition)
            return fail(damaged(QStringLiteral("Tabelle %1").arg(name)));
        definitions.insert(name, definition);
        if (!mdb_read_columns(definition))
            return fail(damaged(QStringLiteral("Tabelle %1").arg(name)));
        JetReader::Table table{name, {}, definition->num_rows};
        for (unsigned c = 0; c < definition->num_cols; ++c) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(definition->columns, c));
            const int width = column->col_type == MDB_TEXT ? column->col_size / 2 : 0;
            table.columns.append({QString::fromUtf8(column->name), typeOf(column->col_type), width});
        }
        tables.append(table);
    }
    return true;
}

bool MdbSource::readRows(const QString &tableName, const JetReader::RowSink &sink, QString *error)
{
    MdbTableDef *table = definitions.value(tableName);
    if (!table) {
        if (error)
            *error = QStringLiteral("Tabelle %1 fehlt").arg(tableName);
        return false;
    }
    const auto failed = [&] {
        if (error)
            *error = damaged(QStringLiteral("Tabelle %1").arg(tableName));
        return false;
    };
    std::vector<MdbField> fields(table->num_cols);
    QVariantList values;
    qint64 count = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // mdb_fetch_row leaves the row's page loaded; crack the row again to see NULL apart
        // from an empty text, which its bound values do not tell.
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
            return failed();
        const int found = mdb_crack_row(table, start & OffsetMask, size, fields.data());
        if (found < int(table->num_cols))
            return failed();
        values = QVariantList(table->num_cols);
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const MdbField &field = fields[i];
            if (field.colnum < 0 || unsigned(field.colnum) >= table->num_cols)
                return failed();
            if (!value(table, field, &values[field.colnum]))
                return failed();
        }
        ++count;
        if (!sink(values))
            return false;
    }
    // A page that cannot be read ends the scan early: the count tells.
    if (count != qint64(table->num_rows))
        return failed();
    return true;
}

} // namespace

// The reading runs in a child process where the system allows: libmdb trusts the file's
// structure, and a damaged file can make it crash. The child streams the catalogue and the rows
// through a pipe in frames (a 32-bit length, then a QDataStream payload); when it dies, the
// parent sees the stream end early and reports a damaged file instead of going down with it.
namespace {

enum class Frame : quint8 { Tables = 1, Row, TableEnd, Error };

QByteArray tablesPayload(const QList<JetReader::Table> &tables)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << quint8(Frame::Tables) << qint32(tables.size());
    for (const JetReader::Table &table : tables) {
        out << table.name << table.rows << qint32(table.columns.size());
        for (const JetReader::Column &c : table.columns)
            out << c.name << quint8(c.type) << qint32(c.width);
    }
    return payload;
}

// Reads what tablesPayload() wrote, after the frame's type.
QList<JetReader::Table> readTables(QDataStream &in)
{
    QList<JetReader::Table> tables;
    qint32 count = 0;
    in >> count;
    for (qint32 t = 0; t < count && in.status() == QDataStream::Ok; ++t) {
        JetReader::Table table;
        qint32 columns = 0;
        in >> table.name >> table.rows >> columns;
        for (qint32 i = 0; i < columns && in.status() == QDataStream::Ok; ++i) {
            JetReader::Column c;
            quint8 type = 0;
            qint32 width = 0;
            in >> c.name >> type >> width;
            c.type = JetReader::Type(type);
            c.width = width;
            table.columns.append(c);
        }
        tables.append(table);
    }
    return tables;
}

#ifdef Q_OS_UNIX
constexpr int SilenceLimitMs = 120000; // a child that sends nothing this long hangs

bool writeFully(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool sendFrame(int fd, const QByteArray &payload)
{
    char length[4];
    qToLittleEndian(quint32(payload.size()), length);
    return writeFully(fd, length, 4) && writeFully(fd, payload.constData(), payload.size());
}

// The child's whole work: read everything in catalogue order and send it.
void serve(const QString &path, int fd)
{
    // libmdb hands out table and column names in the character set this names; they are read
    // as UTF-8, its default.
    ::unsetenv("MDB_ICONV");
    MdbSource source;
    QString error;
    auto send = [fd](Frame frame, const auto &...values) {
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out << quint8(frame);
        ((out << values), ...);
        return sendFrame(fd, payload);
    };
    if (!source.open(path, &error)) {
        send(Frame::Error, error);
        return;
    }
    if (!sendFrame(fd, tablesPayload(source.tables)))
        return;
    for (const JetReader::Table &table : std::as_const(source.tables)) {
        bool sent = true;
        const bool complete = source.readRows(table.name, [&](const QVariantList &values) {
            sent = send(Frame::Row, values);
            return sent;
        }, &error);
        if (!sent)
            return;
        if (!complete) {
            send(Frame::Error, error);
            return;
        }
        if (!send(Frame::TableEnd))
            return;
    }
}
#endif

} // namespace

struct JetReader::Private {
    QList<Table> tables;
    qsizetype next = 0; // the table the stream delivers next
#ifdef Q_OS_UNIX
    pid_t child = -1;
    int fd = -1;

    ~Private() { stop(); }

    void stop()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (child > 0) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        child = -1;
    }

    bool readFully(char *data, qsizetype size)
    {
        while (size > 0) {
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, SilenceLimitMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            const ssize_t n = ::read(fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    // The next frame; false when the child ended (or died) without sending one.
    bool receive(Frame *frame, QByteArray *payload)
    {
        char length[4];
        if (fd < 0 || !readFully(length, 4))
            return false;
        const quint32 size = qFromLittleEndian<quint32>(length);
        if (size == 0 || size > (1u << 31))
            return false;
        payload->resize(size);
        if (!readFully(payload->data(), size))
            return false;
        *frame = Frame(quint8(payload->at(0)));
        return true;
    }
#else
    MdbSource source;
#endif
};

JetReader::JetReader() : d(std::make_unique<Private>()) {}

JetReader::~JetReader() = default;

const QList<JetReader::Table> &JetReader::tables() const
{
    return d->tables;
}

#ifdef Q_OS_UNIX

bool JetReader::open(const QString &path, QString *error)
{
    auto fail = [&](const QString &text) {
        d->stop();
        if (error)
            *error = text;
        return false;
    };
    d->stop();
    d->tables.clear();
    d->next = 0;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return fail(QStringLiteral("Die Datei kann nicht gelesen werden"));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return fail(QStringLiteral("Die Datei kann nicht gelesen werden"));
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        serve(path, pipeFds[1]);
        ::close(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    d->child = pid;
    d->fd = pipeFds[0];

    Frame frame;
    QByteArray payload;
    if (!d->receive(&frame, &payload))
        return fail(damaged());
    QDataStream in(payload);
    quint8 type = 0;
    in >> type;
    if (frame == Frame::Error) {
        QString text;
        in >> text;
        return fail(text);
    }
    if (frame != Frame::Tables)
        return fail(damaged());
    d->tables = readTables(in);
    if (in.status() != QDataStream::Ok)
        return fail(damaged());
    return true;
}

bool JetReader::readRows(const QString &table, const RowSink &sink, QString *error)
{
    auto fail = [&](const QString &text) {
        d->stop();
        if (error)
            *error = text;
        return false;
    };
    // The stream delivers the tables in catalogue order.
    if (d->next >= d->tables.size() || d->tables.at(d->next).name != table)
        return fail(QStringLiteral("Tabelle %1 fehlt").arg(table));
    Frame frame;
    QByteArray payload;
    QVariantList values;
    while (d->receive(&frame, &payload)) {
        QDataStream in(payload);
        quint8 type = 0;
        in >> type;
        switch (frame) {
        case Frame::Row:
            in >> values;
            if (in.status() != QDataStream::Ok)
                return fail(damaged(QStringLiteral("Tabelle %1").arg(table)));
            if (!sink(values)) {
                d->stop();
                return false;
            }
            break;
        case Frame::TableEnd:
            ++d->next;
            return true;
        case Frame::Error: {
            QString text;
            in >> text;
            return fail(text);
        }
        default:
            return fail(damaged(QStringLiteral("Tabelle %1").arg(table)));
        }
    }
    // The child ended without finishing the table: libmdb could not read on.
    return fail(damaged(QStringLiteral("Tabelle %1").arg(table)));
}

#else

bool JetReader::open(const QString &path, QString *error)
{
    if (!d->source.open(path, error))
        return false;
    d->tables = d->source.tables;
    return true;
}

bool JetReader::readRows(const QString &table, const RowSink &sink, QString *error)
{
    return d->source.readRows(table, sink, error);
}

#endif
