#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// "kalidor --audit-verify FILE" and "kalidor --audit-export OUT.csv [--since dd.MM.yyyy] FILE":
// the change log checked or written out without a window. Messages go line by line to `say`;
// the result is the exit status (0 done and intact, 1 broken or failed, 2 a wrong call).
class ChangeLogCommand final {
public:
    using Say = std::function<void(const QString &line)>;
    // `arguments` are those after the switch.
    static int verify(const QStringList &arguments, const QString &password, const Say &say);
    static int exportCsv(const QStringList &arguments, const QString &password, const Say &say);
};
