// kalidor_manpage: writes the manual page kalidor(1) from the program's list of switches.
#include "common/CommandLineSwitches.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

// Drops the program name; exactly three arguments must follow (target file, version, date),
// otherwise the usage text goes to stderr and the exit code is 2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3) {
        std::fprintf(stderr, "Aufruf: kalidor_manpage ZIELDATEI VERSION DATUM\n");
        return 2;
    }
    QSaveFile file(args.at(0));
    const QByteArray page = CommandLineSwitches::manualPage(args.at(1), args.at(2)).toUtf8();
    // QSaveFile replaces the target only on commit, so a failed open, short write or failed commit
    // leaves any earlier page in place and exits with 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(args.at(0)), qUtf8Printable(file.errorString()));
        return 1;
    }
    return 0;
}
