/*
 * Drives the program's --export and --scrap-list-xls switches as child processes against one
 * register created in initTestCase, and checks the exit status, the stderr text and the written
 * workbook. run starts the program with the prepared environment and returns its exit code; when
 * the program does not finish within two minutes or ends abnormally, it returns -1 and leaves
 * errors untouched. Rows name files relative to the temporary folder and write "@" for the
 * register, and each test turns these into full paths before the call. Exports are read back with
 * XlsxFile, the scrap list with XlsWorkbook.
 */
#include "exchange/XlsWorkbook.h"
#include "support/TestRegister.h"
#include "support/XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The spreadsheet switches as a script runs them: no display and no platform given, German
// messages on stderr ending with a line break, the exit status telling success.
class tst_ExchangeCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportSelection_data();
    void exportSelection();
    void scrapList_data();
    void scrapList();

private:
    int run(const QStringList &arguments, QString *errors);

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    QString m_register;
};

void tst_ExchangeCommands::initTestCase()
{
    m_environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(QString::fromLatin1(name));
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("system")));
    m_register = m_dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(m_register));
}

int tst_ExchangeCommands::run(const QStringList &arguments, QString *errors)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(KALIDOR_PROGRAM), arguments);
    // -1 never equals an expected status, so a hanging or crashed run fails the comparison.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

void tst_ExchangeCommands::exportSelection_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "--export"; "@" stands for the register
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QStringList>("firstColumn"); // from the first data row of the first sheet
    // The filter MS leaves the two MS instruments.
    QTest::newRow("MS Excel Tabelle, Lagerortliste, filter")
        << QStringList{"excel", "Aus.xlsx", "--selection", "lagerortliste", "--filter", "MS", "@"} << 0
        << "MS Excel Tabelle geschrieben: 2 Zeilen in " << QStringList{"Messmittel"} << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("OpenOffice Tabelle, Prüfliste")
        << QStringList{"calc", "Calc.xlsx", "@"} << 0 << "OpenOffice Tabelle geschrieben: 8 Zeilen in "
        << QStringList{"Messmittel"}
        << QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002", "TM 0001"};
    // One sheet per kind; the filter TM leaves one row, which lies on the second sheet and is
    // checked at A5.
    QTest::newRow("per kind") << QStringList{"excel-kinds", "Arten.xlsx", "--filter", "TM", "@"} << 0
                              << "MS Excel Tabellen geschrieben: 1 Zeilen in "
                              << QStringList{"Kein Werkzeug", "Tiefenmaß", "Messschieber", "Mikrometer", "Drehzahlmesser",
                                             "Messuhr", "Druckmesser", "Drehmomentschlüssel", "Durchflussanzeiger",
                                             "Temperaturmesser", "Multimeter", "Gewindelehre", "Dynamometer", "Ohne Werkzeug"}
                              << QStringList{};
    // An unknown form or list gives status 2, as for wrong usage; a missing register or target
    // folder gives status 1.
    QTest::newRow("unknown form") << QStringList{"lotus", "Aus.xlsx", "@"} << 2 << "Unbekannte Exportform \"lotus\""
                                  << QStringList{} << QStringList{};
    QTest::newRow("unknown list") << QStringList{"excel", "Aus.xlsx", "--selection", "inventur", "@"} << 2
                                  << "Unbekannte Liste \"inventur\"" << QStringList{} << QStringList{};
    QTest::newRow("register missing") << QStringList{"excel", "Aus.xlsx", "Fehlt.czw"} << 1 << "Datenbank nicht gefunden: "
                                      << QStringList{} << QStringList{};
    QTest::newRow("target folder missing") << QStringList{"excel", "fehlt/Aus.xlsx", "@"} << 1
                                           << "Die Arbeitsmappe wurde nicht geschrieben: " << QStringList{} << QStringList{};
}

void tst_ExchangeCommands::exportSelection()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, sheets);
    QFETCH(QStringList, firstColumn);
    // Only names ending in .xlsx or .czw become paths, so form names and switches stay as they
    // are; "fehlt/Aus.xlsx" points into a folder that does not exist.
    for (QString &a : arguments) {
        if (a == QLatin1String("@"))
            a = m_register;
        else if (a.endsWith(QLatin1String(".xlsx")) || a.endsWith(QLatin1String(".czw")))
            a = m_dir.filePath(a);
    }
    // The target is always the second argument after --export.
    const QString target = arguments.at(1);
    // Removed so that a file left by an earlier row cannot satisfy the checks that follow.
    QFile::remove(target);
    QString errors;
    QCOMPARE(run(QStringList{QStringLiteral("--export")} + arguments, &errors), status);
    QVERIFY2(errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    if (status != 0) {
        // A failed export must leave no file behind.
        QVERIFY(!QFile::exists(target));
        return;
    }
    XlsxFile f;
    QString error;
    QVERIFY2(f.load(target, &error), qPrintable(error));
    QCOMPARE(f.sheetNames(), sheets);
    const int first = arguments.at(0) == QLatin1String("excel") ? 4 : arguments.at(0) == QLatin1String("calc") ? 5 : 5;
    if (!firstColumn.isEmpty()) {
        QStringList found;
        // Reads column A down to the sheet's last row, so an extra or missing row also fails the
        // check.
        for (int row = first; row <= f.sheet(0).lastRow; ++row)
            found << f.cell(0, XlsxFile::reference(row, 0)).text;
        QCOMPARE(found, firstColumn);
    } else {
        // The per-kind case: its single row lies on the second sheet.
        QCOMPARE(f.cell(1, QStringLiteral("A5")).text, QStringLiteral("TM 0001"));
    }
}

void tst_ExchangeCommands::scrapList_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "--scrap-list-xls"; "@" stands for the register
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("written") << QStringList{"Schrott.xls", "@"} << 0 << "Schrottliste geschrieben: ";
    // No arguments, or one too many, give the usage text with status 2.
    QTest::newRow("no target") << QStringList{} << 2 << "Aufruf:";
    QTest::newRow("too many") << QStringList{"Schrott.xls", "@", "mehr"} << 2 << "Aufruf:";
    QTest::newRow("register missing") << QStringList{"Schrott.xls", "Fehlt.czw"} << 1 << "Datenbank nicht gefunden: ";
    QTest::newRow("target folder missing") << QStringList{"fehlt/Schrott.xls", "@"} << 1
                                           << "Die Schrottliste wurde nicht geschrieben: ";
}

void tst_ExchangeCommands::scrapList()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    for (QString &a : arguments) {
        if (a == QLatin1String("@"))
            a = m_register;
        else if (a.endsWith(QLatin1String(".xls")) || a.endsWith(QLatin1String(".czw")))
            a = m_dir.filePath(a);
    }
    // value(0) is empty when there are no arguments, so nothing is removed in that case.
    const QString target = arguments.value(0);
    if (!target.isEmpty())
        QFile::remove(target);
    QString errors;
    QCOMPARE(run(QStringList{QStringLiteral("--scrap-list-xls")} + arguments, &errors), status);
    QVERIFY2(errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    if (status != 0) {
        // Without a target there is no file to check.
        QVERIFY(target.isEmpty() || !QFile::exists(target));
        return;
    }
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.load(target, &error), qPrintable(error));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("Schrottliste")});
    // The scrap list's header row must have exactly these columns in this order.
    QCOMPARE(book.sheet(0).rows.value(0),
             (QStringList{"Kennung", "Erste-Prüfung", "Verschrottet", "Vorgang", "Begründung", "Letzter Anwender",
                          "Werkzeug", "ID_Schrott", "Verschrotter"}));
}

QTEST_GUILESS_MAIN(tst_ExchangeCommands)
#include "tst_ExchangeCommands.moc"
