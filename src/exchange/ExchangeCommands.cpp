/*
 * Runs the spreadsheet command-line switches. Each command checks its arguments, opens the
 * register read-only through openRegister, leaves the writing to SelectionExport or ScrapListFile,
 * and prints German messages to stderr through say. Exit status 2 means unusable arguments, 1 a
 * database or writing failure, and 0 success. StderrPrompter is handed to CurrentSelection in
 * place of dialogs: it prints each message and answers every request for a file, folder or text
 * with nullopt.
 */
#include "exchange/ExchangeCommands.h"

#include "common/CommandLineSwitches.h"
#include "common/Prompter.h"
#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "exchange/ScrapListFile.h"
#include "exchange/SelectionExport.h"
#include "register/RegisterData.h"
#include "instruments/CurrentSelection.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

void say(const QString &text)
{
    // qUtf8Printable turns the text into UTF-8 bytes, so umlauts reach the terminal as UTF-8.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// Messages of the program's own code go to stderr; nothing is asked.
class StderrPrompter final : public Prompter {
public:
    Answer message(Kind, const QString &text, Buttons buttons) override
    {
        say(text);
        // Only a message with the single Ok button is answered Ok; any message that offers a
        // choice is answered Cancel.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> inputText(const QString &, const QString &) override { return std::nullopt; }
    void beep() override {}
};

// The register named on the command line (or the start database), opened read-only.
bool openRegister(RegisterData &data, std::optional<QString> file)
{
    // Without a file argument, the path is the link from the saved settings; if that is empty, the
    // command stops with a message.
    QString path = file ? *file : SettingsStore::load().link;
    if (path.isEmpty()) {
        say(QStringLiteral("Keine Datenbank angegeben."));
        return false;
    }
    // Every Connect value has a case; only Connected goes on.
    switch (data.connectTo(path, SettingsStore::databasePassword(), Connection::Mode::ReadOnly)) {
    case RegisterData::Connect::Connected: break;
    case RegisterData::Connect::Missing:
        say(QStringLiteral("Datenbank nicht gefunden: %1").arg(ConnectionFactory::displayName(path)));
        return false;
    case RegisterData::Connect::CannotOpen:
        say(QStringLiteral("Die Datenbank kann nicht geöffnet werden: %1").arg(ConnectionFactory::displayName(path)));
        return false;
    }
    QString failed;
    // On failure, failed names what could not be read, and the message shows it.
    if (!data.openDataSets(&failed)) {
        say(QStringLiteral("Die Datenbank kann nicht gelesen werden (%1): %2").arg(failed, ConnectionFactory::displayName(path)));
        return false;
    }
    return true;
}

// Accepts only these exact lower-case names; any other spelling, capitals included, gives nullopt.
std::optional<WorkbookExport::Form> formNamed(const QString &name)
{
    using Form = WorkbookExport::Form;
    if (name == QLatin1String("excel"))
        return Form::ExcelSheet;
    if (name == QLatin1String("excel-kinds"))
        return Form::ExcelKinds;
    if (name == QLatin1String("calc"))
        return Form::CalcSheet;
    if (name == QLatin1String("calc-kinds"))
        return Form::CalcKinds;
    return std::nullopt;
}

} // namespace

QString ExchangeCommands::usage()
{
    return CommandLineSwitches::usage({QLatin1String(CommandLineSwitches::Export),
                                       QLatin1String(CommandLineSwitches::ScrapListXls)});
}

int ExchangeCommands::exportSelection(const QStringList &arguments)
{
    // arguments: what follows "--export".
    if (arguments.size() < 2) {
        say(QStringLiteral("Aufruf:\n") + usage().trimmed());
        return 2;
    }
    const std::optional<WorkbookExport::Form> form = formNamed(arguments.at(0));
    if (!form) {
        say(QStringLiteral("Unbekannte Exportform \"%1\" (excel, excel-kinds, calc oder calc-kinds).").arg(arguments.at(0)));
        return 2;
    }
    const QString target = arguments.at(1);
    CurrentSelection::Kind list = CurrentSelection::Kind::Pruefliste;
    QString filter;
    std::optional<QString> file;
    // After form and target the options may come in any order. "--selection" and "--filter" take
    // the next argument, and the first argument not starting with "--" is the database file. A
    // second such argument, an option without its value, or any other "--" word gives status 2.
    for (int i = 2; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--selection") && i + 1 < arguments.size()) {
            // The name is lower-cased, so "Lagerortliste" is accepted; the error message shows the
            // name as it was given.
            const QString name = arguments.at(++i).toLower();
            if (name == QLatin1String("pruefliste") || name == QStringLiteral("prüfliste"))
                list = CurrentSelection::Kind::Pruefliste;
            else if (name == QLatin1String("lagerortliste"))
                list = CurrentSelection::Kind::Lagerortliste;
            else {
                say(QStringLiteral("Unbekannte Liste \"%1\" (pruefliste oder lagerortliste).").arg(arguments.at(i)));
                return 2;
            }
        } else if (a == QLatin1String("--filter") && i + 1 < arguments.size()) {
            filter = arguments.at(++i);
        } else if (!a.startsWith(QLatin1String("--")) && !file) {
            file = a;
        } else {
            say(QStringLiteral("Unbekannte Angabe \"%1\".").arg(a));
            return 2;
        }
    }

    StderrPrompter prompter;
    RegisterData data;
    if (!openRegister(data, file))
        return 1;
    CurrentSelection selection(data, prompter);
    // The filter text is set as the selection's settings value before build uses it.
    selection.settings().value = filter;
    // A failed build ends with status 1 and no message of its own here.
    if (!selection.build(list))
        return 1;
    QString error;
    if (!SelectionExport::writeFile(data.db(), selection, *form, target, &error)) {
        say(QStringLiteral("Die Arbeitsmappe wurde nicht geschrieben: %1").arg(error));
        return 1;
    }
    // The reported count is that of the built selection.
    say(QStringLiteral("%1 geschrieben: %2 Zeilen in %3")
            .arg(SelectionExport::caption(*form))
            .arg(selection.rowCount())
            .arg(QDir::toNativeSeparators(target)));
    return 0;
}

int ExchangeCommands::scrapList(const QStringList &arguments)
{
    // arguments: what follows "--scrap-list-xls".
    if (arguments.isEmpty() || arguments.size() > 2 || arguments.at(0).startsWith(QLatin1String("--"))
        || (arguments.size() == 2 && arguments.at(1).startsWith(QLatin1String("--")))) {
        say(QStringLiteral("Aufruf:\n        kalidor --scrap-list-xls ZIEL.xls [DATEI.czw]"));
        return 2;
    }
    RegisterData data;
    // Without a second argument, openRegister reads the start database from the settings.
    if (!openRegister(data, arguments.size() == 2 ? std::optional<QString>(arguments.at(1)) : std::nullopt))
        return 1;
    const QString target = arguments.at(0);
    QString error;
    if (!ScrapListFile::write(data.db(), target, &error)) {
        say(QStringLiteral("Die Schrottliste wurde nicht geschrieben: %1").arg(error));
        return 1;
    }
    say(QStringLiteral("Schrottliste geschrieben: %1").arg(QDir::toNativeSeparators(target)));
    return 0;
}
