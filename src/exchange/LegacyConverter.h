#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Takes a register (.czw) or test module (.kbb) of the older Jet 4 format over into a new file of
// the current format: every table and row, texts as Unicode, NULL apart from empty text, Date/Time
// values as the program's date texts, pictures and documents byte for byte. A register is then
// brought up to date by the usual upgrade, its ID counters follow its highest identifiers, its
// plain-text passwords become hashes and it carries this installation's password check.
// The source is only read. The new file is written under a temporary name beside the target and
// renamed at the end, so a failure (a damaged file, a full disk, a cancel) leaves nothing behind.
class LegacyConverter final {
public:
    enum class Kind { Register, Module };
    struct Result {
        bool ok = false;
        Kind kind = Kind::Register;
        QString error;     // why it failed, a German sentence for the user
        qint64 rows = 0;   // rows copied
        QStringList notes; // what had to change beyond copying (identifiers given anew)
    };
    // Rows copied so far and rows in all; returning false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Converts `source` into the new file `target`, which must not exist. With `expected` set, a
    // file of the other kind is refused. `password` is this installation's database password: a
    // source protected by another one is refused.
    static Result convert(const QString &source, const QString &target, const QString &password,
                          std::optional<Kind> expected = std::nullopt, const Progress &progress = {});

    // Where the copy of `source` goes: beside it as "Name (umgewandelt).czw", or
    // "Name (umgewandelt 2).czw" and so on when that name is taken.
    static QString copyPath(const QString &source);

    // The question before a file of the older format is taken over.
    static QString question();
};
