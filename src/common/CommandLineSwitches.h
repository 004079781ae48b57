#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The one list of the program's command-line switches. main() dispatches on these names, "--help"
// and the short usage text are written from it, and so is the manual page kalidor(1): the three
// cannot drift apart.
namespace CommandLineSwitches {

// The first argument that chooses what a run does.
inline constexpr const char *Help = "--help";
inline constexpr const char *Version = "--version";
inline constexpr const char *Demo = "--demo";
inline constexpr const char *Screenshots = "--screenshots";
inline constexpr const char *NewRegister = "--new-register";
inline constexpr const char *Convert = "--convert";
inline constexpr const char *Report = "--report";
inline constexpr const char *Labels = "--labels";
inline constexpr const char *Export = "--export";
inline constexpr const char *ScrapListXls = "--scrap-list-xls";
inline constexpr const char *Backup = "--backup";
inline constexpr const char *Compact = "--compact";
inline constexpr const char *ImportHistory = "--import-history";
inline constexpr const char *IntervalAdvice = "--interval-advice";
inline constexpr const char *AuditVerify = "--audit-verify";
inline constexpr const char *AuditExport = "--audit-export";
// Options read after a command.
inline constexpr const char *Dated = "--dated";
inline constexpr const char *Since = "--since";

// A way of calling the program: its usage line, what it does and an example.
struct Command {
    QString name;        // the first argument ("--report"); empty for the plain start with a file
    QString arguments;   // what follows the name in the usage text (may run over several lines)
    QString note;        // a short remark in parentheses behind the usage line (may be empty)
    QString description; // what it does, for the manual page
    QString example;     // a whole call, as typed
    QString exampleNote; // what the example does
    bool window = false; // needs a display (opens windows)
};

// A switch that follows a command.
struct Option {
    QString name;        // "--pdf"
    QString value;       // its value ("AUSGABE.pdf"), empty when it takes none
    QStringList commands; // the commands it belongs to
    QString description;
    QString example;
};

const QList<Command> &commands();
const QList<Option> &options();
// Every switch name: commands and options, each once, in the order of the lists.
QStringList allNames();
// The command of that name; nullptr when there is none.
const Command *command(const QString &name);

// The usage text: one block per command, as "--help" prints it and a wrong call shows it.
QString usage();
// The usage lines of the named commands only.
QString usage(const QStringList &names);
// "--help": the usage text, then every option with its meaning.
QString help();
// The manual page kalidor(1) in the man macro language, German.
QString manualPage(const QString &version, const QString &date);

} // namespace CommandLineSwitches
