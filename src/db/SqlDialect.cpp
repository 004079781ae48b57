/*
 * Turns statements written in SQLite's form into PostgreSQL's and answers schema questions for
 * either engine. render() splits a statement into tokens and maps each token to output text in a
 * list of the same length. Passes then rewrite entries of that list by token index, for types,
 * identity columns and collations, before the list is joined. On SQLite render() returns the
 * statement as it is. Names that are neither keywords nor known functions are double-quoted, so
 * the server keeps their letter case. The catalog helpers choose one query per engine and bypass
 * the renderer.
 */
#include "db/SqlDialect.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>

namespace {

// Words the statements use as SQL, written in capitals. Every other bare word that is not a
// function call is a name of the register and is quoted.
const QSet<QString> &keywords()
{
    // Built once on first use. The lookup is case-sensitive, so a keyword written in lower case is
    // quoted as a name on the server.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *w : {"ADD", "ALL", "AUTOINCREMENT", "ALTER", "AND", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE",
                              "CHECK", "COLLATE", "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS",
                              "CURRENT_DATE", "CURRENT_TIMESTAMP", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DO",
                              "DROP", "ELSE", "END", "ESCAPE", "EXCEPT", "EXISTS", "FALSE", "FIRST", "FOR", "FOREIGN",
                              "FROM", "FULL", "GROUP", "HAVING", "IF", "ILIKE", "IMMEDIATE", "IN", "INDEX", "INNER",
                              "INSERT", "INTERSECT", "INTO", "IS", "ISNULL", "ISOLATION", "JOIN", "KEY", "LAST",
                              "LEFT", "LEVEL", "LIKE", "LIMIT", "NOCASE", "NOT", "NOTHING", "NOTNULL", "NULL", "NULLS",
                              "OFFSET", "ON", "ONLY", "OR", "ORDER", "OUTER", "PRIMARY", "READ", "RECURSIVE", "REFERENCES",
                              "REPEATABLE", "RETURNING", "RIGHT", "ROLLBACK", "SELECT", "SERIALIZABLE", "SET",
                              "SHARE", "TABLE", "TEMP", "TEMPORARY", "THEN", "TRANSACTION", "TRUE", "UNION", "UNIQUE", "UPDATE", "USING",
                              "VALUES", "VIEW", "WHEN", "WHERE", "WITH", "WRITE",
                              // types
                              "BIGINT", "BLOB", "BYTEA", "CHAR", "DATE", "DECIMAL", "DOUBLE", "INTEGER", "NUMERIC",
                              "PRECISION", "REAL", "SMALLINT", "TEXT", "TIMESTAMP", "VARCHAR"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

// Functions the statements call; a name before "(" that is not one of them is a table
// ("INSERT INTO Verwaltung (...)").
bool isFunction(const QString &word)
{
    static const QSet<QString> functions = [] {
        QSet<QString> set;
        for (const char *f : {"abs", "avg", "cast", "coalesce", "count", "ifnull", "length", "lower", "max", "min",
                              "nullif", "replace", "round", "substr", "substring", "sum", "todate", "trim", "upper"})
            set.insert(QString::fromLatin1(f));
        return set;
    }();
    // Function names match in any letter case, unlike keywords.
    return functions.contains(word.toLower());
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

struct Token {
    // Word is a bare name or keyword. Quoted is a name in brackets or double quotes. Literal is a
    // string with its quotes. Other is a number or one punctuation character. Space is a run of
    // white space, kept so the output keeps its layout.
    enum class Kind { Word, Quoted, Literal, Other, Space } kind;
    QString text; // for Quoted: the name without quotes
};

QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        // A string literal: a doubled quote stays inside it, so 'it''s' is one token. An unclosed
        // literal runs to the end of the text.
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            tokens.append({Token::Kind::Literal, sql.mid(i, j + 1 - i)});
            i = j + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const qsizetype j = sql.indexOf(close, i + 1);
            const qsizetype end = j < 0 ? n : j;
            tokens.append({Token::Kind::Quoted, sql.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (isNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            tokens.append({Token::Kind::Word, sql.mid(i, j - i)});
            i = j;
        } else if (c.isSpace()) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j).isSpace())
                ++j;
            tokens.append({Token::Kind::Space, sql.mid(i, j - i)});
            i = j;
        } else if (c.isDigit()) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('.')))
                ++j;
            tokens.append({Token::Kind::Other, sql.mid(i, j - i)});
            i = j;
        } else {
            // Every other character is a token of its own, so >= arrives as ">" then "=". The
            // NOCASE pass relies on this.
            tokens.append({Token::Kind::Other, QString(c)});
            ++i;
        }
    }
    return tokens;
}

// The index of the next token that is not white space, or -1.
qsizetype nextSolid(const QList<Token> &tokens, qsizetype from)
{
    for (qsizetype k = from; k < tokens.size(); ++k)
        if (tokens[k].kind != Token::Kind::Space)
            return k;
    return -1;
}

// Whether token `k` stands in an ORDER BY list (of a statement, a sub-select or a window),
// looking back over whole parentheses to the clause it belongs to.
bool inOrderBy(const QList<Token> &tokens, qsizetype k)
{
    // depth counts closing parentheses not yet matched while walking back, so clauses inside a
    // finished sub-list are skipped. "ORDER BY Name COLLATE DE" reaches BY after ORDER and gives
    // true. "WHERE a = b COLLATE DE" meets WHERE first. "lower(x COLLATE DE)" meets an unmatched
    // "(" and gives false. In "OVER (ORDER BY x COLLATE DE)" BY comes before the "(".
    int depth = 0;
    for (qsizetype j = k - 1; j >= 0; --j) {
        const Token &t = tokens[j];
        if (t.kind == Token::Kind::Other && t.text == QLatin1String(")")) {
            ++depth;
        } else if (t.kind == Token::Kind::Other && t.text == QLatin1String("(")) {
            if (depth == 0)
                return false; // the start of a list of its own (a call, an index's columns)
            --depth;
        } else if (depth == 0 && t.kind == Token::Kind::Word) {
            if (t.text == QLatin1String("BY")) {
                const qsizetype before = [&] {
                    qsizetype b = j - 1;
                    while (b >= 0 && tokens[b].kind == Token::Kind::Space)
                        --b;
                    return b;
                }();
                return before >= 0 && tokens[before].kind == Token::Kind::Word && tokens[before].text == QLatin1String("ORDER");
            }
            for (const char *clause : {"SELECT", "FROM", "WHERE", "HAVING", "ON", "SET", "VALUES", "LIMIT", "OFFSET", "UNION"})
                if (t.text == QLatin1String(clause))
                    return false;
        }
    }
    return false;
}

QString quote(const QString &name)
{
    // Embedded double quotes are doubled, so the name cannot end the quoted identifier early.
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// One operand as rendered text: a name (with its qualifier), a parameter or a literal, ending at
// token `end` (inclusive) and going backwards. Returns the index of its first token, or -1.
qsizetype operandStart(const QList<Token> &tokens, qsizetype end)
{
    qsizetype k = end;
    if (k < 0)
        return -1;
    const Token &t = tokens[k];
    // A parameter or a literal is a single token.
    if (t.kind == Token::Kind::Literal || (t.kind == Token::Kind::Other && t.text == QLatin1String("?")))
        return k;
    // Anything else, such as the closing parenthesis of a call, has no operand start, and the
    // caller leaves that collation as written.
    if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Quoted)
        return -1;
    // qualifier: name . name
    while (k >= 2 && tokens[k - 1].kind == Token::Kind::Other && tokens[k - 1].text == QLatin1String(".")
           && (tokens[k - 2].kind == Token::Kind::Word || tokens[k - 2].kind == Token::Kind::Quoted))
        k -= 2;
    return k;
}

} // namespace

SqlDialect::Engine SqlDialect::engineOf(const QSqlDatabase &db)
{
    return engineOf(db.driver());
}

SqlDialect::Engine SqlDialect::engineOf(const QSqlDriver *driver)
{
    // A null driver, or any engine other than PostgreSQL, counts as SQLite.
    return driver && driver->dbmsType() == QSqlDriver::PostgreSQL ? Engine::PostgreSQL : Engine::SQLite;
}

QString SqlDialect::quoted(const QString &name, Engine engine)
{
    // SQLite takes bracketed names; the server takes double-quoted ones.
    return engine == Engine::PostgreSQL ? quote(name) : QLatin1Char('[') + name + QLatin1Char(']');
}

QString SqlDialect::render(const QString &statement, Engine engine)
{
    if (engine == Engine::SQLite)
        return statement;
    QList<Token> tokens = tokenize(statement);
    // Rendered text per token; a token may be emptied or carry what goes before it.
    QStringList out;
    out.reserve(tokens.size());
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        switch (t.kind) {
        case Token::Kind::Quoted:
            out << quote(t.text);
            break;
        case Token::Kind::Word: {
            const qsizetype next = nextSolid(tokens, k + 1);
            // A word counts as a call only when the next non-space token is "(" and the name is a
            // known function. In "INSERT INTO Verwaltung (" the word Verwaltung is quoted as a
            // table.
            const bool call = next >= 0 && tokens[next].kind == Token::Kind::Other && tokens[next].text == QLatin1String("(")
                && isFunction(t.text);
            // Keywords pass through except those the server writes differently. BLOB and CHAR
            // become BYTEA and VARCHAR, and LIKE becomes ILIKE so matching keeps ignoring letter
            // case. AUTOINCREMENT and IMMEDIATE vanish; the identity pass below carries
            // AUTOINCREMENT's meaning.
            if (keywords().contains(t.text)) {
                if (t.text == QLatin1String("BLOB"))
                    out << QStringLiteral("BYTEA");
                else if (t.text == QLatin1String("CHAR"))
                    out << QStringLiteral("VARCHAR");
                else if (t.text == QLatin1String("AUTOINCREMENT"))
                    out << QString();
                else if (t.text == QLatin1String("LIKE"))
                    out << QStringLiteral("ILIKE");
                else if (t.text == QLatin1String("IMMEDIATE"))
                    out << QString(); // BEGIN IMMEDIATE: the server's BEGIN
                else
                    out << t.text;
            } else if (call) {
                const QString f = t.text.toLower();
                // upper becomes kalidor_upper, the same function the NOCASE pass writes, and
                // ifnull becomes COALESCE. Other functions keep their spelling.
                out << (f == QLatin1String("upper") ? QStringLiteral("kalidor_upper")
                        : f == QLatin1String("ifnull") ? QStringLiteral("COALESCE")
                                                       : t.text);
            } else {
                // Any other bare word is a name, quoted with its letter case kept.
                out << quote(t.text);
            }
            break;
        }
        default:
            // Literals, numbers, punctuation and spaces pass as written.
            out << t.text;
        }
    }
    // DECIMAL(n,0): whole numbers.
    for (qsizetype k = 0; k + 5 < tokens.size(); ++k) {
        // Only the form without spaces matches, six tokens DECIMAL ( n , 0 ). DECIMAL(12,0)
        // becomes BIGINT and the five entries after it are emptied. DECIMAL(12,2) stays DECIMAL.
        if (tokens[k].kind == Token::Kind::Word && tokens[k].text == QLatin1String("DECIMAL") && tokens[k + 1].text == QLatin1String("(")
            && tokens[k + 3].text == QLatin1String(",") && tokens[k + 4].text == QLatin1String("0") && tokens[k + 5].text == QLatin1String(")")) {
            out[k] = QStringLiteral("BIGINT");
            for (int j = 1; j <= 5; ++j)
                out[k + j].clear();
        }
    }
    // INTEGER PRIMARY KEY AUTOINCREMENT: numbers handed out by the server, never reused.
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != Token::Kind::Word || tokens[k].text != QLatin1String("AUTOINCREMENT"))
            continue;
        // Walks back over three words. For "INTEGER PRIMARY KEY AUTOINCREMENT" these are KEY,
        // PRIMARY and INTEGER, and only a third word that is INTEGER is rewritten. AUTOINCREMENT
        // itself was already emptied above.
        qsizetype j = k - 1;
        int words = 0;
        while (j >= 0 && words < 3) {
            if (tokens[j].kind == Token::Kind::Word) {
                ++words;
                if (words == 3 && tokens[j].text == QLatin1String("INTEGER"))
                    out[j] = QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
            }
            --j;
        }
    }
    // COLLATE DE and COLLATE NOCASE.
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != Token::Kind::Word || tokens[k].text != QLatin1String("COLLATE"))
            continue;
        const qsizetype name = nextSolid(tokens, k + 1);
        if (name < 0)
            continue;
        const QString collation = tokens[name].text;
        if (collation == QLatin1String("DE")) {
            // The collation is the header's GermanCollation, quoted as an identifier.
            out[name] = quote(QString::fromLatin1(GermanCollation));
            // A file lists texts without value first in a rising order and last in a falling
            // one; the server does the opposite unless told.
            if (inOrderBy(tokens, k)) {
                qsizetype after = nextSolid(tokens, name + 1);
                const bool falling = after >= 0 && tokens[after].kind == Token::Kind::Word && tokens[after].text == QLatin1String("DESC");
                const bool rising = after >= 0 && tokens[after].kind == Token::Kind::Word && tokens[after].text == QLatin1String("ASC");
                // Example: "ORDER BY Name COLLATE DE DESC" gets " NULLS LAST" after DESC. With ASC
                // or no direction, " NULLS FIRST" goes after ASC or after DE. An explicit NULLS
                // that already follows is left alone.
                const qsizetype last = falling || rising ? after : name;
                const qsizetype following = nextSolid(tokens, last + 1);
                const bool placed = following >= 0 && tokens[following].kind == Token::Kind::Word
                    && tokens[following].text == QLatin1String("NULLS");
                if (!placed)
                    out[last] += falling ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
            }
        } else if (collation == QLatin1String("NOCASE")) {
            // "a <op> b COLLATE NOCASE": compare the upper-cased sides.
            const qsizetype rightEnd = [&] {
                qsizetype j = k - 1;
                while (j >= 0 && tokens[j].kind == Token::Kind::Space)
                    --j;
                return j;
            }();
            // Only a simple operand directly before COLLATE is handled; otherwise the collation
            // words stay as written.
            const qsizetype rightStart = operandStart(tokens, rightEnd);
            if (rightStart < 0)
                continue;
            qsizetype op = rightStart - 1;
            while (op >= 0 && tokens[op].kind == Token::Kind::Space)
                --op;
            const bool comparison = op >= 0 && tokens[op].kind == Token::Kind::Other
                && (tokens[op].text == QLatin1String("=") || tokens[op].text == QLatin1String("<")
                    || tokens[op].text == QLatin1String(">"));
            // Without a comparison operator before the operand, as in the column list "ON t
            // (Kennung COLLATE NOCASE)", the result is (kalidor_upper("Kennung")). The outer
            // parentheses make it an expression the server accepts in an index.
            if (!comparison) {
                // An index column: the upper-cased text.
                out[rightStart] = QStringLiteral("(kalidor_upper(") + out[rightStart];
                out[rightEnd] += QStringLiteral("))");
                out[k].clear();
                out[name].clear();
                continue;
            }
            qsizetype leftEnd = op - 1;
            // two-character operators: >=, <=, <>
            if (leftEnd >= 0 && tokens[leftEnd].kind == Token::Kind::Other && QStringLiteral("<>!").contains(tokens[leftEnd].text))
                --leftEnd;
            while (leftEnd >= 0 && tokens[leftEnd].kind == Token::Kind::Space)
                --leftEnd;
            const qsizetype leftStart = operandStart(tokens, leftEnd);
            if (leftStart < 0)
                continue;
            out[leftStart] = QStringLiteral("kalidor_upper(") + out[leftStart];
            out[leftEnd] += QLatin1Char(')');
            out[rightStart] = QStringLiteral("kalidor_upper(") + out[rightStart];
            out[rightEnd] += QLatin1Char(')');
            // COLLATE and NOCASE are emptied, while the spaces around them stay.
            out[k].clear();
            out[name].clear();
        }
    }
    return out.join(QString());
}

namespace {

// A failure to prepare, run or step gives false, the same as a count of zero. These queries go to
// QSqlQuery directly, so their failures are not logged.
bool countAbove0(const QSqlDatabase &db, const QString &sqlite, const QString &server, const QVariantList &values)
{
    QSqlQuery q(db);
    const QString sql = SqlDialect::engineOf(db) == SqlDialect::Engine::PostgreSQL ? server : sqlite;
    // Catalog statements are written per engine already: they bypass the renderer.
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

} // namespace

// On the server, relkind 'r' and 'p' are ordinary and partitioned tables, and current_schema()
// limits the search to the connection's current schema.
bool SqlDialect::hasTable(const QSqlDatabase &db, const QString &table)
{
    return countAbove0(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                       // The system catalog answers at once; the information schema's views take
                       // tens of milliseconds, and the opening asks several times.
                       QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                                      "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                      "AND c.relkind IN ('r', 'p') AND c.relname = ?"),
                       {table});
}

bool SqlDialect::hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return countAbove0(db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"),
                       QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c "
                                      "ON c.oid = a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                      "WHERE n.nspname = current_schema() AND c.relname = ? AND a.attname = ? "
                                      "AND a.attnum > 0 AND NOT a.attisdropped"),
                       {table, column});
}

bool SqlDialect::hasIndex(const QSqlDatabase &db, const QString &index)
{
    return countAbove0(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND name = ?"),
                       QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"),
                       {index});
}

QStringList SqlDialect::columns(const QSqlDatabase &db, const QString &table)
{
    const QSqlDriver *driver = db.driver();
    // The name is escaped the driver's way so a table with mixed-case letters is found. An unknown
    // table gives an empty record, and so an empty list.
    const QString name = driver ? driver->escapeIdentifier(table, QSqlDriver::TableName) : table;
    const QSqlRecord r = db.record(name);
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

bool SqlDialect::followIdentity(const QSqlDatabase &db, const QString &table, const QString &column)
{
    // SQLite keeps its sequence by itself on every insert.
    if (engineOf(db) != Engine::PostgreSQL)
        return true;
    QSqlQuery q(db);
    // setval with false makes the next generated number exactly MAX + 1: a highest ID of 41 gives
    // 42 next, and an empty table gives 1. The table is bound quoted so pg_get_serial_sequence
    // keeps its letter case, while the column is bound as it stands.
    if (!q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%2), 0) + 1, false) FROM %1")
                       .arg(quote(table), quote(column))))
        return false;
    q.addBindValue(quote(table));
    q.addBindValue(column);
    return q.exec();
}
