#pragma once

#include <QString>
#include <QVariantList>

// "Begins with", for a user's text: a LIKE pattern in which the text's "%", "_" and "\" stand for
// themselves (the statement says ESCAPE '\'), so hostile text finds only what it says.
// For Kennung, which has a case-free index, ASCII prefixes also get a range condition the index
// can serve; the LIKE condition stays and decides.
class PrefixMatch final {
public:
    // The text with "%", "_" and "\" escaped for a LIKE pattern.
    static QString escaped(const QString &text);
    static QString pattern(const QString &prefix);
    // SQL for "column begins with prefix, ignoring case", with its values appended to `values`.
    // `caseFreeIndex`: the column has an index with COLLATE NOCASE.
    static QString condition(const QString &column, const QString &prefix, QVariantList *values, bool caseFreeIndex = false);
};
