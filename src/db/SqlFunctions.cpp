#include "db/SqlFunctions.h"

#include "common/DateText.h"

#include <QCollator>
#include <algorithm>
#include <QLocale>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString argText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    return QString::fromUtf8(text, bytes);
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Upper case for every letter, but "µ" (micro) stays as it is: it is a unit, not a Greek letter.
QString upperKeepingMicro(const QString &text)
{
    if (!text.contains(QChar(0x00B5)))
        return text.toUpper();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        result += c == QChar(0x00B5) ? QString(c) : QString(c).toUpper();
    return result;
}

void upperFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, upperKeepingMicro(argText(argv[0])));
}

void lowerFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, argText(argv[0]).toLower());
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // SQL "X LIKE Y" calls like(Y, X).
    sqlite3_result_int(context, SqlFunctions::like(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

void todateFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto date = DateText::parse(argText(argv[0]));
    if (!date) {
        sqlite3_result_null(context);
        return;
    }
    char iso[16];
    const int length = std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date->year(), date->month(), date->day());
    sqlite3_result_text(context, iso, length, SQLITE_TRANSIENT);
}

// Identifiers are mostly printable ASCII ("MS 0001", "MS-12/3"). For such texts the German
// order is simple and is reckoned here without the collator: every character has its own rank
// (blank, then punctuation and symbols in the collator's order, digits, letters without regard
// to case); then, at the first difference of case, small before capital. Anything else goes to
// the collator.
constexpr char kPlainOrder[] = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";

struct PlainRanks {
    signed char rank[256];
    constexpr PlainRanks() : rank()
    {
        for (int c = 0; c < 256; ++c)
            rank[c] = -1;
        for (int i = 0; kPlainOrder[i] != 0; ++i) {
            const auto c = static_cast<unsigned char>(kPlainOrder[i]);
            rank[c] = static_cast<signed char>(i);
            if (c >= 'a' && c <= 'z')
                rank[c - 'a' + 'A'] = static_cast<signed char>(i);
        }
    }
};
constexpr PlainRanks kPlainRanks;

int plainWeight(unsigned char c)
{
    return kPlainRanks.rank[c];
}

bool plainText(const unsigned char *text, int length)
{
    for (int i = 0; i < length; ++i) {
        if (plainWeight(text[i]) < 0)
            return false;
    }
    return true;
}

int comparePlain(const unsigned char *a, int lengthA, const unsigned char *b, int lengthB)
{
    const int common = std::min(lengthA, lengthB);
    for (int i = 0; i < common; ++i) {
        const int d = plainWeight(a[i]) - plainWeight(b[i]);
        if (d != 0)
            return d < 0 ? -1 : 1;
    }
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    for (int i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return (a[i] >= 'a') ? -1 : 1; // same letter: the small one first (only letters differ here)
    }
    return 0;
}

int germanCollation(void *collator, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *plainA = static_cast<const unsigned char *>(a);
    const auto *plainB = static_cast<const unsigned char *>(b);
    if (plainText(plainA, lengthA) && plainText(plainB, lengthB))
        return comparePlain(plainA, lengthA, plainB, lengthB);
    const QString left = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    const int c = static_cast<QCollator *>(collator)->compare(left, right);
    if (c != 0)
        return c;
    // Equal to the collator but different texts: keep a stable, total order.
    return left.compare(right);
}

void deleteCollator(void *collator)
{
    delete static_cast<QCollator *>(collator);
}

} // namespace

namespace {

QCollator *germanCollator()
{
    static QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setNumericMode(false);
        return c;
    }();
    return &collator;
}

} // namespace

int SqlFunctions::compareGerman(const QString &left, const QString &right)
{
    const QByteArray a = left.toUtf8();
    const QByteArray b = right.toUtf8();
    return germanCollation(germanCollator(), int(a.size()), a.constData(), int(b.size()), b.constData());
}

int SqlFunctions::compareGermanUtf8(const char *left, int leftBytes, const char *right, int rightBytes)
{
    return germanCollation(germanCollator(), leftBytes, left, rightBytes, right);
}

bool SqlFunctions::like(const QString &pattern, const QString &value, QChar escape)
{
    const QString p = pattern.toCaseFolded();
    const QString v = value.toCaseFolded();
    // Iterative matching with one backtrack point for the last "%".
    qsizetype pi = 0, vi = 0, starP = -1, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size()) {
            const QChar c = p.at(pi);
            if (!escape.isNull() && c == escape.toCaseFolded() && pi + 1 < p.size()) {
                if (p.at(pi + 1) == v.at(vi)) {
                    pi += 2;
                    ++vi;
                    continue;
                }
            } else if (c == QLatin1Char('%')) {
                starP = pi++;
                starV = vi;
                continue;
            } else if (c == QLatin1Char('_') || c == v.at(vi)) {
                ++pi;
                ++vi;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        vi = ++starV;
    }
    while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

bool SqlFunctions::registerAll(sqlite3 *handle)
{
    if (!handle)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = true;
    ok &= sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function_v2(handle, "todate", 1, flags, nullptr, todateFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
    auto *collator = new QCollator(QLocale(QLocale::German, QLocale::Germany));
    collator->setNumericMode(false);
    ok &= sqlite3_create_collation_v2(handle, "DE", SQLITE_UTF8, collator, germanCollation, deleteCollator) == SQLITE_OK;
    return ok;
}

QStringList SqlFunctions::serverDefinitions()
{
    return {
        // Upper case by Unicode's rules (ICU), but the micro sign stays: it is a unit.
        QStringLiteral("CREATE OR REPLACE FUNCTION kalidor_upper(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
                       "PARALLEL SAFE AS $$ SELECT replace(upper(replace(t, U&'\\00B5', U&'\\0001') COLLATE \"de-DE-x-icu\"), "
                       "U&'\\0001', U&'\\00B5') $$"),
        // A date text read as the program reads it (dd.MM.yyyy, d.M.yy with / or - too, ISO, an
        // optional time), as ISO text; NULL for anything that is no date.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION kalidor_todate_any(t text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$\n"
            "DECLARE s text := btrim(t, E' \\t\\n\\r\\f\\v'); m text[]; y int; mo int; d int; h int; mi int; se int;\n"
            "BEGIN\n"
            "  m := regexp_match(s, '^([0-9]{1,2})[./-]([0-9]{1,2})[./-]([0-9]{2}|[0-9]{4})(?:[ T]+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$');\n"
            "  IF m IS NOT NULL THEN\n"
            "    d := m[1]::int; mo := m[2]::int; y := m[3]::int;\n"
            "    IF length(m[3]) = 2 THEN y := CASE WHEN y < 50 THEN 2000 + y ELSE 1900 + y END; END IF;\n"
            "  ELSE\n"
            "    m := regexp_match(s, '^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?:\\.[0-9]+)?)?$');\n"
            "    IF m IS NULL THEN RETURN NULL; END IF;\n"
            "    y := m[1]::int; mo := m[2]::int; d := m[3]::int;\n"
            "  END IF;\n"
            "  IF y < 1 OR mo < 1 OR mo > 12 OR d < 1 OR d > extract(day FROM (make_date(y, mo, 1) + interval '1 month - 1 day')) THEN\n"
            "    RETURN NULL;\n"
            "  END IF;\n"
            "  IF m[4] IS NOT NULL THEN\n"
            "    h := m[4]::int; mi := m[5]::int; se := coalesce(m[6], '0')::int;\n"
            "    IF h > 23 OR mi > 59 OR se > 59 THEN RETURN NULL; END IF;\n"
            "  END IF;\n"
            "  RETURN to_char(make_date(y, mo, d), 'YYYY-MM-DD');\n"
            "END $$"),
        // The same, with the form the program stores (dd.MM.yyyy of a day that month always has)
        // rearranged in place by plain text tests: the server inlines this into a statement, so a
        // list filtered by date over many instruments calls the general reading only for the
        // odd value.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION todate(t text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ "
            "SELECT CASE WHEN length(t) = 10 AND substr(t, 3, 1) = '.' AND substr(t, 6, 1) = '.' "
            "AND translate(t, '0123456789', '') = '..' AND substr(t, 7, 4) <> '0000' "
            "AND substr(t, 4, 2) COLLATE \"C\" BETWEEN '01' AND '12' "
            "AND (substr(t, 1, 2) COLLATE \"C\" BETWEEN '01' AND '28' "
            "OR (substr(t, 1, 2) IN ('29', '30') AND substr(t, 4, 2) <> '02') "
            "OR (substr(t, 1, 2) = '31' AND substr(t, 4, 2) IN ('01', '03', '05', '07', '08', '10', '12'))) "
            "THEN substr(t, 7, 4) || '-' || substr(t, 4, 2) || '-' || substr(t, 1, 2) ELSE kalidor_todate_any(t) END $$"),
    };
}
