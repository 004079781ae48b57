#include "db/PrefixMatch.h"

QString PrefixMatch::escaped(const QString &text)
{
    QString p = text;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    p.replace(QLatin1Char('%'), QLatin1String("\\%"));
    p.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p;
}

QString PrefixMatch::pattern(const QString &prefix)
{
    return escaped(prefix) + QLatin1Char('%');
}

QString PrefixMatch::condition(const QString &column, const QString &prefix, QVariantList *values, bool caseFreeIndex)
{
    QString sql = column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    values->append(pattern(prefix));
    bool ascii = !prefix.isEmpty();
    for (const QChar c : prefix)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (caseFreeIndex && ascii) {
        // Every text that begins with the prefix, in any letter case, lies in [lower, upper) under
        // NOCASE, which folds A-Z only: upper is the folded prefix with its last character raised.
        QString lower = prefix;
        for (QChar &c : lower)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        QString upper = lower;
        upper[upper.size() - 1] = QChar(upper.at(upper.size() - 1).unicode() + 1);
        sql += QStringLiteral(" AND %1 >= ? COLLATE NOCASE AND %1 < ? COLLATE NOCASE").arg(column);
        values->append(lower);
        values->append(upper);
    }
    return sql;
}
