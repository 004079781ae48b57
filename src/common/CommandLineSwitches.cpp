/*
 * Builds the program's command-line help from two static tables: the calls in commands() and the
 * switches in options(). Every other function reads those tables: allNames() and command() look
 * entries up by switch name, usage() and help() produce plain text for the terminal, and
 * manualPage() writes the same content as a man page in roff. Roff output passes through roff() or
 * roffLines() so that backslashes, hyphens and leading control characters print literally. The
 * order of the table entries sets the order of every output.
 */
#include "common/CommandLineSwitches.h"

namespace CommandLineSwitches {

namespace {

// Turns a UTF-8 literal into a QString. The table texts carry umlauts, so every entry goes through
// here to be decoded as UTF-8.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Escapes text for the man macro language: backslashes, hyphens (so that switches stay plain
// hyphens, searchable and copyable) and a leading dot or apostrophe.
QString roff(const QString &text)
{
    QString out;
    // A backslash becomes "\e", roff's printable backslash, and a hyphen becomes "\-"; so "--pdf"
    // becomes "\-\-pdf". Every other character passes through unchanged.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\e");
        else if (c == QLatin1Char('-'))
            out += QStringLiteral("\\-");
        else
            out += c;
    }
    // Roff reads a line that starts with '.' or an apostrophe as a request, so the zero-width "\&"
    // is put in front to make it text. The test runs after escaping, so an input that started with
    // a backslash now starts with "\e" and needs no guard.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// A text of several lines as roff lines, each escaped.
QString roffLines(const QString &text)
{
    QStringList lines;
    // Each line is escaped on its own because roff() guards only the start of its whole input; a
    // dot opening the second line of an example would otherwise become a request. Empty lines
    // survive the split as empty entries.
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines << roff(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The calls as function-local statics: the list is built once on first use, and the reference and
// pointers into it stay valid for the rest of the program, which command() relies on.
const QList<Command> &commands()
{
    // The entry with an empty name is the plain start. Report occurs three times, once for each
    // form of report, and each is printed as its own block. A '\n' inside the arguments splits
    // them over several usage lines in usageBlock(); the man page joins them with a space.
    static const QList<Command> list = {
        {QString(), s("[DATEI.czw]"), QString(),
         s("Startet das Programm. Eine angegebene Messmittelregister-Datei (.czw) wird geöffnet, sobald das "
           "Hauptfenster steht; ohne Datei öffnet es die Stammdatenbank, wenn die Einstellungen das verlangen."),
         s("kalidor /daten/Lager.czw"), s("öffnet das Verzeichnis Lager.czw"), true},
        {s(Demo), QString(), s("die Demo-Datenbank öffnen"),
         s("Öffnet die Demo-Datenbank, die beim ersten Aufruf im Datenordner des Benutzers aus der Vorlage "
           "angelegt wird."),
         s("kalidor --demo"), s("startet mit der Demo-Datenbank"), true},
        {s(Screenshots), s("ORDNER [DATEI.czw] [--size BREITExHÖHE]"), QString(),
         s("Meldet sich an (Name und Kennwort aus KALIDOR_LOGIN, sonst Admin:lumpi), zeigt jede Seite und "
           "speichert von jeder ein PNG-Bild in ORDNER; ohne DATEI mit der Demo-Datenbank. Ohne Bildschirm mit "
           "QT_QPA_PLATFORM=offscreen aufrufen."),
         s("kalidor --screenshots /tmp/bilder"), s("schreibt die Seitenbilder der Demo-Datenbank nach /tmp/bilder"),
         true},
        {s(NewRegister), s("DATEI.czw"), QString(),
         s("Schreibt eine neue, leere Messmittelregister-Datenbank aus der Vorlage, mit der Kennwortprüfung dieser "
           "Installation."),
         s("kalidor --new-register /daten/Neu.czw"), s("legt das Verzeichnis Neu.czw an")},
        {s(Convert), s("QUELLE ZIEL"), s("älteres Format übernehmen, Datei <-> Server"),
         s("Übernimmt ein Verzeichnis oder Prüfmodul im älteren Format in eine neue Datei, oder überträgt ein "
           "Verzeichnis zwischen einer Datei und einem PostgreSQL-Server (postgresql://…) in beide Richtungen."),
         s("kalidor --convert /daten/Lager.czw postgresql://server/messmittel"),
         s("überträgt das Verzeichnis Lager.czw auf den Server")},
        {s(Report), s("BERICHT --pdf AUSGABE.pdf [--selection Prüfliste|Lagerortliste]\n"
                      "[--filter ANFANG] [--until TT.MM.JJJJ] [--tempfile] [DATEI.czw]"),
         QString(),
         s("Druckt einen Bericht des Messmittelregisters als PDF-Datei, ohne Fenster. Ohne DATEI gilt die "
           "Stammdatenbank der Einstellungen."),
         s("kalidor --report \"10 Prüfwerte\" --selection Prüfliste --pdf liste.pdf /daten/Lager.czw"),
         s("druckt die Prüfliste mit zehn Prüfwerten nach liste.pdf")},
        {s(Report), s("Verlauf --instrument KENNUNG --pdf AUSGABE.pdf [DATEI.czw]"), s("Verlauf eines Messmittels"),
         s("Druckt den Verlauf eines Messmittels als PDF-Datei: die Intervallempfehlung, die Tabelle seiner "
           "Kalibrierungen und das Diagramm jedes Prüfpunkts."),
         s("kalidor --report Verlauf --instrument \"MS 0001\" --pdf verlauf.pdf /daten/Lager.czw"),
         s("druckt den Verlauf von MS 0001 nach verlauf.pdf")},
        {s(Labels), s("AUSGABE.pdf [--format 3x8|4x10|2x7|62mm] [--start N]\n"
                      "[--selection Prüfliste|Lagerortliste] [--filter ANFANG] [DATEI.czw]"),
         QString(),
         s("Druckt Etiketten (mit QR-Code) der Messmittel der aktuellen Auswahl als PDF-Datei, ohne Fenster."),
         s("kalidor --labels etiketten.pdf --format 4x10 --start 5 /daten/Lager.czw"),
         s("Etiketten im Format 4x10, ab dem fünften Feld des Bogens")},
        {s(Report), s("BERICHT --pdf AUSGABE.pdf --module PRÜFMODUL.kbb [--filter ANFANG]\n"
                      "[--result Freigegeben|\"Nicht Freigegeben\"] [--tempfile]"),
         s("Berichte des Prüfmoduls"),
         s("Druckt einen Bericht eines Prüfmoduls (.kbb) als PDF-Datei, ohne Fenster."),
         s("kalidor --report Prüfprotokoll --module /daten/Prüfbericht.kbb --pdf protokoll.pdf"),
         s("druckt das Prüfprotokoll des Prüfmoduls")},
        {s(Export), s("excel|excel-kinds|calc|calc-kinds ZIEL.xlsx\n"
                      "[--selection pruefliste|lagerortliste] [--filter KENNUNG] [DATEI.czw]"),
         QString(),
         s("Schreibt die aktuelle Auswahl als Arbeitsmappe (.xlsx), wie die Ausgabe an die Tabellenkalkulation, "
           "ohne sie zu öffnen."),
         s("kalidor --export excel auswahl.xlsx --selection lagerortliste /daten/Lager.czw"),
         s("schreibt die Lagerortliste nach auswahl.xlsx")},
        {s(ScrapListXls), s("ZIEL.xls [DATEI.czw]"), QString(),
         s("Schreibt die Schrottliste als Excel-97-Datei (.xls)."),
         s("kalidor --scrap-list-xls Schrottliste.xls /daten/Lager.czw"),
         s("schreibt die Schrottliste des Verzeichnisses")},
        {s(Backup), s("DATEI.czw ORDNER [--dated]"), s("Sicherungskopie, mit --dated als TT.MM.JJJJ_Name.czw"),
         s("Legt eine Sicherungskopie des Verzeichnisses in ORDNER an, wie \"Kopieren\" im Programm; für "
           "nächtliche Aufträge."),
         s("kalidor --backup /daten/Lager.czw /sicherung --dated"),
         s("kopiert Lager.czw als TT.MM.JJJJ_Lager.czw nach /sicherung")},
        {s(Compact), s("DATEI.czw"), s("Datenbank kompaktieren"),
         s("Kompaktiert eine Verzeichnis-Datei wie \"Datenbank kompaktieren\" im Programm."),
         s("kalidor --compact /daten/Lager.czw"), s("kompaktiert Lager.czw")},
        {s(ImportHistory), s("PRÜFMODUL.kbb [DATEI.czw]"), s("Kalibrierhistorie übernehmen"),
         s("Übernimmt jeden Kalibrierbericht des Prüfmoduls in die Kalibrierhistorie des Verzeichnisses und gibt aus, "
           "wie viele übernommen und wie viele übersprungen wurden (schon vorhanden, Datum unlesbar, Kennung "
           "unbekannt)."),
         s("kalidor --import-history /daten/Prüfbericht.kbb /daten/Lager.czw"),
         s("übernimmt die Kalibrierungen des Prüfmoduls in die Historie von Lager.czw")},
        {s(IntervalAdvice), s("KENNUNG [DATEI.czw]"), s("Intervallempfehlung"),
         s("Gibt das empfohlene Prüfintervall eines Messmittels aus seiner Kalibrierhistorie aus, mit den Gründen "
           "jedes Verfahrens auf den folgenden Zeilen."),
         s("kalidor --interval-advice \"MS 0001\" /daten/Lager.czw"),
         s("zeigt die Empfehlung für MS 0001")},
        {s(AuditVerify), s("DATEI.czw"), s("Änderungsprotokoll prüfen"),
         s("Prüft die Kette des Änderungsprotokolls und die aktuellen Werte der Messmittel gegen ihre zuletzt "
           "protokollierten Werte. Endet mit 0, wenn alles passt, sonst mit 1 und nennt den ersten Eintrag, der "
           "nicht passt."),
         s("kalidor --audit-verify /daten/Lager.czw"), s("prüft das Änderungsprotokoll von Lager.czw")},
        {s(AuditExport), s("AUSGABE.csv [--since TT.MM.JJJJ] DATEI.czw"), QString(),
         s("Schreibt das Änderungsprotokoll als CSV-Datei (UTF-8 mit BOM, Semikolon, deutsche Spaltennamen, "
           "Zeiten in Ortszeit) für die Tabellenkalkulation eines Prüfers."),
         s("kalidor --audit-export protokoll.csv --since 01.01.2026 /daten/Lager.czw"),
         s("schreibt die Einträge seit dem 1. Januar 2026 nach protokoll.csv")},
        {s(Version), QString(), QString(), s("Gibt Programmname und Version aus."), s("kalidor --version"),
         s("zeigt zum Beispiel \"Kalidor Prüfmodul 3.0.3.1\"")},
        {s(Help), QString(), QString(), s("Gibt diese Übersicht der Aufrufe und Schalter aus."), s("kalidor --help"),
         s("zeigt alle Aufrufe")},
    };
    return list;
}

const QList<Option> &options()
{
    // Each switch lists, by their switch names, the calls it applies to; help() and manualPage()
    // print that list joined with ", ".
    static const QList<Option> list = {
        {s("--size"), s("BREITExHÖHE"), {s(Screenshots)},
         s("Die Bilder in einem Fenster dieser Größe statt der vorgesehenen 900 × 725."),
         s("kalidor --screenshots /tmp/gross --size 1920x1080")},
        {s("--pdf"), s("AUSGABE.pdf"), {s(Report)}, s("Die PDF-Datei, in die der Bericht geschrieben wird."),
         s("kalidor --report Lagerorttabelle --pdf lager.pdf /daten/Lager.czw")},
        {s("--selection"), s("LISTE"), {s(Report), s(Labels), s(Export)},
         s("Die aktuelle Auswahl: Prüfliste (fällige Messmittel) oder Lagerortliste; bei --export klein und ohne "
           "Umlaut geschrieben (pruefliste, lagerortliste)."),
         s("kalidor --labels etiketten.pdf --selection Lagerortliste /daten/Lager.czw")},
        {s("--filter"), s("ANFANG"), {s(Report), s(Labels), s(Export)},
         s("Nur die Zeilen, deren Kennung (beim Prüfmodul: deren Eintrag) so beginnt."),
         s("kalidor --report Lagerorttabelle --filter MS- --pdf ms.pdf /daten/Lager.czw")},
        {s("--until"), s("TT.MM.JJJJ"), {s(Report)},
         s("Nur Messmittel, die bis zu diesem Tag fällig werden."),
         s("kalidor --report \"10 Prüfwerte\" --until 31.12.2026 --pdf faellig.pdf /daten/Lager.czw")},
        {s("--tempfile"), QString(), {s(Report)},
         s("Die gesetzten Seiten warten in einer temporären Datei statt im Speicher auf die Ausgabe "
           "(\"Tempdatei\", für Rechner mit wenig Speicher und sehr lange Berichte)."),
         s("kalidor --report Lagerorttabelle --pdf /srv/listen/lager.pdf --tempfile /daten/Lager.czw")},
        {s("--module"), s("PRÜFMODUL.kbb"), {s(Report)},
         s("Der Bericht liest dieses Prüfmodul statt des Verzeichnisses."),
         s("kalidor --report Kalibrieschein --module /daten/Prüfbericht.kbb --pdf schein.pdf")},
        {s("--instrument"), s("KENNUNG"), {s(Report)},
         s("Das Messmittel, dessen Verlauf der Bericht Verlauf druckt."),
         s("kalidor --report Verlauf --instrument \"MS 0001\" --pdf verlauf.pdf /daten/Lager.czw")},
        {s("--result"), s("ERGEBNIS"), {s(Report)},
         s("Nur Prüfungen mit diesem Ergebnis: Freigegeben oder \"Nicht Freigegeben\" (nicht zusammen mit "
           "--filter)."),
         s("kalidor --report Prüfprotokoll --module /daten/Prüfbericht.kbb --result Freigegeben --pdf frei.pdf")},
        {s("--format"), s("FORMAT"), {s(Labels)},
         s("Der Etikettenbogen: 3x8 (Vorgabe), 4x10, 2x7 oder 62mm (Rollenetiketten)."),
         s("kalidor --labels etiketten.pdf --format 62mm /daten/Lager.czw")},
        {s("--start"), s("N"), {s(Labels)},
         s("Das erste Feld des Bogens, das bedruckt wird (ab 1), damit ein angebrochener Bogen weiter "
           "verwendet werden kann."),
         s("kalidor --labels etiketten.pdf --start 7 /daten/Lager.czw")},
        {s(Dated), QString(), {s(Backup)},
         s("Die Kopie heißt TT.MM.JJJJ_Name.czw, mit dem heutigen Datum."),
         s("kalidor --backup /daten/Lager.czw /sicherung --dated")},
        {s(Since), s("TT.MM.JJJJ"), {s(AuditExport)},
         s("Nur die Einträge ab diesem Tag (Ortszeit)."),
         s("kalidor --audit-export protokoll.csv --since 01.12.2026 /daten/Lager.czw")},
    };
    return list;
}

QStringList allNames()
{
    // Call names come first, in table order. The plain start's empty name and repeats are skipped,
    // so Report appears once although three entries carry it.
    QStringList names;
    for (const Command &c : commands())
        if (!c.name.isEmpty() && !names.contains(c.name))
            names << c.name;
    // Switch names follow, with a name already present skipped, so the result holds each name
    // once.
    for (const Option &o : options())
        if (!names.contains(o.name))
            names << o.name;
    return names;
}

const Command *command(const QString &name)
{
    // Linear search that returns the first match, so for Report it is the first table entry (the
    // general report), never the later Verlauf or module forms. An empty name finds the plain
    // start. Returns nullptr when nothing matches.
    for (const Command &c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

QString usageBlock(const Command &c, bool first)
{
    // The call line starts with the program name, then the switch name if the entry has one; the
    // plain start prints just "kalidor" and its arguments.
    QString call = QStringLiteral("kalidor");
    if (!c.name.isEmpty())
        call += QLatin1Char(' ') + c.name;
    QStringList lines;
    // Splitting an empty argument string yields one empty part, so lines always holds at least one
    // entry and lines.last() below has a line to extend.
    const QStringList parts = c.arguments.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        // The first part follows the call on the same line; later parts are indented by eight
        // spaces, so a continuation of Report's arguments sits under the call's text.
        if (i == 0)
            lines << (parts.at(0).isEmpty() ? call : call + QLatin1Char(' ') + parts.at(0));
        else
            lines << QStringLiteral("        ") + parts.at(i);
    }
    if (!c.note.isEmpty()) {
        // The note goes on the last line, padded to column 36 or to two places past the text if
        // that is longer: a 20-character line becomes 36, a 43-character line becomes 45, and then
        // the note in brackets follows.
        QString &last = lines.last();
        last = last.leftJustified(qMax(36, int(last.size()) + 2)) + QLatin1Char('(') + c.note + QLatin1Char(')');
    }
    QString text;
    // Only the first line of the first block gets "Aufruf: ". Every other line gets eight spaces,
    // the same width as that prefix, so all blocks line up under it.
    for (int i = 0; i < lines.size(); ++i)
        text += (first && i == 0 ? QStringLiteral("Aufruf: ") : QStringLiteral("        ")) + lines.at(i)
            + QLatin1Char('\n');
    return text;
}

} // namespace

// first is true only for the first command, so "Aufruf: " appears once at the top of the whole
// text.
QString usage()
{
    QString text;
    bool first = true;
    for (const Command &c : commands()) {
        text += usageBlock(c, first);
        first = false;
    }
    return text;
}

// Only the calls whose names appear in names, in table order, none with the "Aufruf: " prefix.
// Naming Report brings all three of its blocks; an empty string in names matches the plain start.
QString usage(const QStringList &names)
{
    QString text;
    for (const Command &c : commands())
        if (names.contains(c.name))
            text += usageBlock(c, false);
    return text;
}

QString help()
{
    // The full usage, then one line per switch under "Schalter:".
    QString text = usage() + QStringLiteral("\nSchalter:\n");
    for (const Option &o : options()) {
        QString head = QStringLiteral("  ") + o.name;
        if (!o.value.isEmpty())
            head += QLatin1Char(' ') + o.value;
        // The switch and its value are padded to 30 characters; leftJustified does not cut a
        // longer head, so the description then follows it directly. The calls the switch applies
        // to close the line in brackets.
        text += head.leftJustified(30) + o.description + QStringLiteral(" (bei ") + o.commands.join(QStringLiteral(", "))
            + QStringLiteral(")\n");
    }
    text += QStringLiteral("\nAusführlich: man kalidor\n");
    return text;
}

// Returns the man page as one string. version and date go into the .TH header unescaped, so the
// caller passes them as plain text.
QString manualPage(const QString &version, const QString &date)
{
    QString page;
    auto line = [&page](const QString &text) { page += text + QLatin1Char('\n'); };
    // A line starting with ".\"" is a roff comment and is not printed.
    line(QStringLiteral(".\\\" Written by kalidor_manpage from the program's list of switches."));
    line(QStringLiteral(".TH KALIDOR 1 \"%1\" \"Kalidor %2\" \"Benutzerbefehle\"").arg(date, version));
    // No hyphenation and no justification: switches stay whole words.
    line(QStringLiteral(".nh"));
    line(QStringLiteral(".ad l"));
    line(QStringLiteral(".SH NAME"));
    // "\\-" in the literal becomes roff's "\-", a plain hyphen, as on a man page's NAME line.
    line(QStringLiteral("kalidor \\- Prüfmittelverwaltung: Messmittelregister, Kalibrierung und Prüfmodule"));
    line(QStringLiteral(".SH ÜBERSICHT"));
    // Synopsis: each call gets its own ".B kalidor" line. Its name and arguments follow on one
    // escaped line, with any '\n' replaced by a space, and ".br" breaks the line before the next
    // call.
    for (const Command &c : commands()) {
        QString synopsis = QStringLiteral(".B kalidor");
        line(synopsis);
        const QString rest = (c.name.isEmpty() ? QString() : c.name + QLatin1Char(' ')) + c.arguments;
        // Skipped only when an entry has neither a name nor arguments; the plain start still
        // prints "[DATEI.czw]".
        if (!rest.trimmed().isEmpty())
            line(roff(QString(rest).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        line(QStringLiteral(".br"));
    }
    line(QStringLiteral(".SH BESCHREIBUNG"));
    line(roff(s("Kalidor hält die Mess- und Prüfmittel einer Werkstatt, eines Prüffelds oder einer Instandhaltung "
                "unter Überwachung: ein Verzeichnis der Messmittel mit ihren Fälligkeiten (eine Datei .czw oder eine "
                "Datenbank auf einem PostgreSQL-Server), die Kalibrierung gegen Normale in Prüfmodulen (.kbb), "
                "gedruckte Listen, Etiketten und Kalibrierscheine sowie der Austausch mit Tabellenkalkulationen.")));
    line(QStringLiteral(".PP"));
    line(roff(s("Die Aufrufe ohne Fenster (alle außer dem Start, --demo und --screenshots) brauchen keinen "
                "Bildschirm; sie melden sich auf der Standardfehlerausgabe auf Deutsch und enden bei einem Fehler "
                "mit einem Wert ungleich 0. Sie eignen sich für cron-Aufträge und Skripte.")));
    line(QStringLiteral(".SH AUFRUFE"));
    // One tagged paragraph per call: the name in bold (\fB ... \fR) and the arguments in italic
    // (\fI) as the tag, then the description and the example.
    for (const Command &c : commands()) {
        line(QStringLiteral(".TP"));
        QString head = c.name.isEmpty() ? QStringLiteral("\\fBkalidor\\fR") : QStringLiteral("\\fB") + roff(c.name)
                                                                                     + QStringLiteral("\\fR");
        if (!c.arguments.isEmpty())
            head += QStringLiteral(" \\fI") + roff(QString(c.arguments).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                + QStringLiteral("\\fR");
        line(head);
        line(roff(c.description));
        line(QStringLiteral(".IP"));
        line(QStringLiteral("Beispiel (") + roff(c.exampleNote) + QStringLiteral("):"));
        // The example is indented (.RS/.RE) and unfilled (.nf/.fi), so it keeps its own line
        // breaks and spacing; roffLines() guards each of its lines.
        line(QStringLiteral(".RS"));
        line(QStringLiteral(".nf"));
        line(roffLines(c.example));
        line(QStringLiteral(".fi"));
        line(QStringLiteral(".RE"));
    }
    line(QStringLiteral(".SH SCHALTER"));
    // Switches follow the same layout as the calls, and the description ends with "Gilt für" and
    // the calls the switch applies to.
    for (const Option &o : options()) {
        line(QStringLiteral(".TP"));
        QString head = QStringLiteral("\\fB") + roff(o.name) + QStringLiteral("\\fR");
        if (!o.value.isEmpty())
            head += QStringLiteral(" \\fI") + roff(o.value) + QStringLiteral("\\fR");
        line(head);
        line(roff(o.description) + QStringLiteral(" Gilt für ") + roff(o.commands.join(QStringLiteral(", ")))
             + QLatin1Char('.'));
        line(QStringLiteral(".IP"));
        line(QStringLiteral("Beispiel:"));
        line(QStringLiteral(".RS"));
        line(QStringLiteral(".nf"));
        line(roffLines(o.example));
        line(QStringLiteral(".fi"));
        line(QStringLiteral(".RE"));
    }
    // The fixed sections (environment, files, exit status) are written inline. Their prose also
    // goes through roff(), because it contains switches whose hyphens need escaping.
    line(QStringLiteral(".SH UMGEBUNG"));
    line(QStringLiteral(".TP"));
    line(QStringLiteral(".B KALIDOR_LOGIN"));
    line(roff(s("Name und Kennwort für --screenshots, als NAME:KENNWORT (Vorgabe Admin:lumpi).")));
    line(QStringLiteral(".TP"));
    line(QStringLiteral(".B QT_QPA_PLATFORM"));
    line(roff(s("offscreen lässt die Aufrufe mit Fenster ohne Bildschirm laufen.")));
    line(QStringLiteral(".SH DATEIEN"));
    line(QStringLiteral(".TP"));
    line(QStringLiteral(".I ~/.config/Sarvik/Kalidor.conf"));
    line(roff(s("Die Einstellungen des Benutzers.")));
    line(QStringLiteral(".TP"));
    line(QStringLiteral(".I /etc/xdg/Sarvik/Kalidor.conf"));
    line(roff(s("Die Einstellungen der Installation: Datenbankkennwort, Update-Server und sein Schlüssel.")));
    line(QStringLiteral(".SH RÜCKGABEWERT"));
    line(roff(s("0 nach Erfolg, 1 nach einem Fehler, 2 bei einem falschen Aufruf.")));
    line(QStringLiteral(".SH SIEHE AUCH"));
    // ".BR" sets the name in bold and the section number in roman as a cross-reference.
    line(QStringLiteral(".BR nachlader (1)"));
    return page;
}

} // namespace CommandLineSwitches
