// Measures what users wait for on a big register, through the program's own code, and beside it
// the same work done by bare SQL on the same file, and prints their ratio.

#include "BenchEnvironment.h"

#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "common/SettingsStore.h"
#include "exchange/ExportTable.h"
#include "exchange/SelectionExport.h"
#include "exchange/WorkbookExport.h"
#include "instruments/OverviewController.h"
#include "instruments/OverviewModel.h"
#include "masterdata/RangeList.h"
#include "register/RegisterController.h"
#include "register/ChangeLog.h"
#include "register/RegisterData.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InfoController.h"
#include "instruments/StatisticsController.h"
#include "testmodule/BenchStore.h"
#include "testmodule/TestModule.h"

#include <QApplication>
#include <QDate>
#include <QSqlQueryModel>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Set in main before any benchmark runs.
BenchEnvironment *g_env = nullptr;
// The one prompter handed to every controller and to each main window.
QuietPrompter g_prompter;

// ---- bare SQL ------------------------------------------------------------------------------------

struct Bare {
    // Opens the register file straight through SQLite, past all of the program's classes.
    sqlite3 *db = nullptr;
    explicit Bare(const QString &path, bool readOnly = true)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Bare() { sqlite3_close(db); }

    // Runs a statement and reads every column of every row (at most `limit` rows), as a program
    // that shows them would.
    long long run(const char *sql, const std::vector<std::string> &binds = {}, long long limit = -1)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return -1;
        for (size_t i = 0; i < binds.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, binds[i].c_str(), -1, SQLITE_TRANSIENT);
        long long rows = 0, bytes = 0;
        while ((limit < 0 || rows < limit) && sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                bytes += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
            ++rows;
        }
        sqlite3_finalize(stmt);
        // Keeps the byte count alive so the reads are not optimised away.
        benchmark::DoNotOptimize(bytes);
        return rows;
    }
    // Its result is not checked.
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// The same on a server register through libpq: one connection, statements with text parameters,
// every value of every row read.
struct BarePg {
    PGconn *conn = nullptr;
    // On a server, registerPath holds the connection string handed to libpq.
    explicit BarePg(const QString &uri) { conn = PQconnectdb(uri.toUtf8().constData()); }
    ~BarePg() { PQfinish(conn); }
    bool ok() const { return PQstatus(conn) == CONNECTION_OK; }

    long long run(const char *sql, const std::vector<std::string> &binds = {})
    {
        std::vector<const char *> values;
        for (const std::string &b : binds)
            values.push_back(b.c_str());
        // Null types let the server infer them; every parameter is sent as text and the result is
        // asked for in text format.
        PGresult *result = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        // Command results count as success as well, so BEGIN, UPDATE and COMMIT can go through run
        // too.
        if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(conn));
            PQclear(result);
            return -1;
        }
        const int rows = PQntuples(result), columns = PQnfields(result);
        long long bytes = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                bytes += PQgetlength(result, r, c) + (PQgetisnull(result, r, c) ? 0 : 1);
        benchmark::DoNotOptimize(bytes);
        PQclear(result);
        return rows;
    }
};

bool onServer() { return g_env->onServer(); }

// ---- the program's side --------------------------------------------------------------------------

// An open register as the program holds it after a login.
struct Program {
    Session session;
    RegisterData data;
    RegisterController controller{data, session, g_prompter};
    RangeList ranges{g_prompter};
    OverviewController overview{data, ranges, session, g_prompter};
    InfoController info{data, session, g_prompter};
    CurrentSelection selection{data, g_prompter};
    StatisticsController statistics{data, info, g_prompter};

    bool open()
    {
        // As in the window, where the overview is on screen and the Info page is not.
        info.setOnScreen(false);
        // Hands the default password to the controller instead of asking for it.
        controller.setPasswordSource([] { return QString::fromLatin1(SettingsStore::DefaultDatabasePassword); });
        controller.setDirectPath(g_env->registerPath());
        // Success is read from the session, not from open.
        controller.open(RegisterController::Group::Direct);
        return session.registerOpen();
    }
    // What the grid draws of a screenful.
    void firstRows(int rows = 40)
    {
        // Reads every column of at most the first 40 rows, as a screenful of the grid.
        OverviewModel *m = overview.model();
        for (int r = 0; r < std::min(rows, m->rowCount()); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                benchmark::DoNotOptimize(m->data(m->index(r, c)));
    }
};

// Reset in main before benchmark::Shutdown.
std::unique_ptr<Program> g_open; // a register kept open for the measurements that need one

Program &openProgram()
{
    // Built and opened on first use; callers do this before their timed loop, so opening is never
    // measured there, and the result of open is not checked.
    if (!g_open) {
        g_open = std::make_unique<Program>();
        g_open->open();
    }
    return *g_open;
}

// ---- measurements --------------------------------------------------------------------------------

void StartToMainWindow_program(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh session and window in each iteration; only hiding is left out of the measured
        // time.
        Session session;
        MainWindow window(session, g_prompter);
        window.show();
        // Lets the show be processed before the visibility check.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}

void OpenRegister_program(benchmark::State &state)
{
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        if (!program->open())
            state.SkipWithError("Register lässt sich nicht öffnen");
        program->firstRows();
        // Closed and gone outside the measured time: on a server the rest of a long list may
        // still be coming on a connection of its own, which the program's end waits for.
        state.PauseTiming();
        program->controller.close();
        program.reset();
        state.ResumeTiming();
    }
}

void OpenRegister_bare(benchmark::State &state)
{
    if (onServer()) {
        for (auto _ : state) {
            // The same reads as the program's opening: the protection table, a single row of
            // Schrott and the first 40 rows of Verwaltung.
            BarePg bare(g_env->registerPath());
            if (!bare.ok())
                state.SkipWithError("Keine Verbindung");
            bare.run("SELECT \"Salz\", \"Pruefung\" FROM \"KalidorSchutz\"");
            bare.run("SELECT \"ID_Schrott\" FROM \"Schrott\" LIMIT 1");
            // Sorted by Kennung with the ICU German collation, nulls first, ties broken by
            // ID_Verwaltung.
            bare.run("SELECT * FROM \"Verwaltung\" ORDER BY \"Kennung\" COLLATE \"de-DE-x-icu\" NULLS FIRST, \"ID_Verwaltung\" LIMIT 40");
        }
        return;
    }
    for (auto _ : state) {
        // Opened read-write, unlike the other bare reads.
        Bare bare(g_env->registerPath(), false);
        bare.run("SELECT Salz, Pruefung FROM KalidorSchutz");
        // A limit of 1 stops after the first row.
        bare.run("SELECT ID_Schrott FROM Schrott", {}, 1);
        bare.run("SELECT * FROM Verwaltung ORDER BY Kennung", {}, 40);
    }
}

void SearchIdentifier_program(benchmark::State &state)
{
    Program &p = openProgram();
    // Searches by identifier rather than by kind name.
    p.overview.setByName(false);
    for (auto _ : state) {
        p.overview.setSearchText(QStringLiteral("MS 01"));
        p.overview.search();
        p.firstRows();
    }
    // Rows of the last search, reported next to the time.
    state.counters["Zeilen"] = p.overview.model()->rowCount();
}

void SearchIdentifier_bare(benchmark::State &state)
{
    long long rows = 0;
    if (onServer()) {
        BarePg bare(g_env->registerPath());
        for (auto _ : state)
            rows = bare.run("SELECT * FROM \"Verwaltung\" WHERE \"Kennung\" ILIKE $1 "
                            "ORDER BY \"Kennung\" COLLATE \"de-DE-x-icu\" NULLS FIRST", {"MS 01%"});
        state.counters["Zeilen"] = double(rows);
        return;
    }
    Bare bare(g_env->registerPath());
    for (auto _ : state)
        rows = bare.run("SELECT * FROM Verwaltung WHERE Kennung LIKE ? ORDER BY Kennung", {"MS 01%"});
    state.counters["Zeilen"] = double(rows);
}

void SearchKindName_program(benchmark::State &state)
{
    Program &p = openProgram();
    p.overview.setByName(true);
    for (auto _ : state) {
        p.overview.setSearchText(QStringLiteral("Mess"));
        p.overview.search();
        p.firstRows();
    }
    state.counters["Zeilen"] = p.overview.model()->rowCount();
    // Restores identifier search on the shared program for the benchmarks that follow.
    p.overview.setByName(false);
}

void SearchKindName_bare(benchmark::State &state)
{
    long long rows = 0;
    if (onServer()) {
        BarePg bare(g_env->registerPath());
        for (auto _ : state)
            rows = bare.run("SELECT w.\"Werkzeugname\", v.* FROM \"Werkzeug\" w JOIN \"Verwaltung\" v "
                            "ON v.\"Typ\" = w.\"ID_Werkzeug\" WHERE w.\"Werkzeugname\" ILIKE $1 "
                            "ORDER BY v.\"Kennung\" COLLATE \"de-DE-x-icu\"", {"Mess%"});
        state.counters["Zeilen"] = double(rows);
        return;
    }
    Bare bare(g_env->registerPath());
    for (auto _ : state)
        rows = bare.run("SELECT w.Werkzeugname, v.* FROM Werkzeug w JOIN Verwaltung v ON v.Typ = w.ID_Werkzeug "
                        "WHERE w.Werkzeugname LIKE ? ORDER BY v.Kennung",
                        {"Mess%"});
    state.counters["Zeilen"] = double(rows);
}

void Pruefliste_program(benchmark::State &state)
{
    Program &p = openProgram();
    // These settings stay on the shared program after this benchmark; the export benchmarks reset
    // them to defaults.
    auto &s = p.selection.settings();
    s.key = CurrentSelection::FilterKey::Kennung;
    s.value = QStringLiteral("MS");
    s.dateFilter = true;
    // Together with dateFilter, keeps instruments last tested on or before this date.
    s.date = QDate(2025, 6, 30);
    s.sortKennung = true;
    s.sortLagerort = true;
    for (auto _ : state) {
        p.selection.build(CurrentSelection::Kind::Pruefliste);
        QSqlQueryModel *m = p.selection.model();
        for (int r = 0; r < std::min(40, m->rowCount()); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                benchmark::DoNotOptimize(m->data(m->index(r, c)));
    }
    state.counters["Zeilen"] = p.selection.rowCount();
}

void Pruefliste_bare(benchmark::State &state)
{
    long long rows = 0;
    if (onServer()) {
        BarePg bare(g_env->registerPath());
        // substr turns "dd.MM.yyyy" into "yyyy-MM-dd", so a text comparison orders by date:
        // "15.12.2024" becomes "2024-12-15", which is ≤ "2025-06-30".
        for (auto _ : state)
            rows = bare.run(
                "SELECT v.\"Kennung\", w.\"Werkzeugname\", l.\"Lagerort\", l.\"Lagerfach\", p.\"Messbereich\", "
                "n.\"Name 1\", n.\"Name 2\", v.\"Intervall\", p.\"Prüfwert 1\", p.\"Prüfwert 2\", p.\"Prüfwert 3\", "
                "p.\"Prüfwert 4\", p.\"Prüfwert 5\", p.\"Prüfwert 6\", p.\"Prüfwert 7\", p.\"Prüfwert 8\", "
                "p.\"Prüfwert 9\", p.\"Prüfwert 10\", p.\"Toleranz\", a.\"Anrede\", a.\"Vorname\", a.\"Name\", "
                "a.\"Ort\", a.\"Strasse\", a.\"Telefon\", v.\"Bemerkung\", v.\"Letzte-Prüfung\" FROM \"Verwaltung\" v "
                "LEFT JOIN \"Adressen\" a ON a.\"Adressen_inc\" = v.\"ID_Adresse\" "
                "LEFT JOIN \"Werkzeug\" w ON w.\"ID_Werkzeug\" = v.\"Typ\" "
                "LEFT JOIN \"Prüfwerte\" p ON p.\"ID_Messwerte\" = v.\"Prüfschritte\" "
                "LEFT JOIN \"Namen\" n ON n.\"ID_Namen\" = v.\"Anwender\" "
                "LEFT JOIN \"Lagerort\" l ON l.\"ID_Lagerort\" = v.\"Lagerort\" "
                "WHERE v.\"Kennung\" ILIKE $1 AND substr(v.\"Letzte-Prüfung\", 7, 4) || '-' || "
                "substr(v.\"Letzte-Prüfung\", 4, 2) || '-' || substr(v.\"Letzte-Prüfung\", 1, 2) <= $2 "
                "ORDER BY v.\"Kennung\" COLLATE \"de-DE-x-icu\", l.\"Lagerort\" COLLATE \"de-DE-x-icu\"",
                {"MS%", "2025-06-30"});
        state.counters["Zeilen"] = double(rows);
        return;
    }
    Bare bare(g_env->registerPath());
    // Same statement for SQLite, with ? parameters and the default collation.
    for (auto _ : state)
        rows = bare.run(
            "SELECT Verwaltung.Kennung, Werkzeug.Werkzeugname, Lagerort.Lagerort, Lagerort.Lagerfach, [Prüfwerte].Messbereich, "
            "Namen.[Name 1], Namen.[Name 2], Verwaltung.Intervall, [Prüfwerte].[Prüfwert 1], [Prüfwerte].[Prüfwert 2], "
            "[Prüfwerte].[Prüfwert 3], [Prüfwerte].[Prüfwert 4], [Prüfwerte].[Prüfwert 5], [Prüfwerte].[Prüfwert 6], "
            "[Prüfwerte].[Prüfwert 7], [Prüfwerte].[Prüfwert 8], [Prüfwerte].[Prüfwert 9], [Prüfwerte].[Prüfwert 10], "
            "[Prüfwerte].Toleranz, Adressen.Anrede, Adressen.Vorname, Adressen.Name, Adressen.Ort, Adressen.Strasse, "
            "Adressen.Telefon, Verwaltung.Bemerkung, Verwaltung.[Letzte-Prüfung] FROM Verwaltung "
            "LEFT JOIN Adressen ON Adressen.Adressen_inc = Verwaltung.ID_Adresse "
            "LEFT JOIN Werkzeug ON Werkzeug.ID_Werkzeug = Verwaltung.Typ "
            "LEFT JOIN [Prüfwerte] ON [Prüfwerte].ID_Messwerte = Verwaltung.[Prüfschritte] "
            "LEFT JOIN Namen ON Namen.ID_Namen = Verwaltung.Anwender "
            "LEFT JOIN Lagerort ON Lagerort.ID_Lagerort = Verwaltung.Lagerort "
            "WHERE Verwaltung.Kennung LIKE ? AND substr([Letzte-Prüfung], 7, 4) || '-' || substr([Letzte-Prüfung], 4, 2) "
            "|| '-' || substr([Letzte-Prüfung], 1, 2) <= ? ORDER BY Verwaltung.Kennung, Lagerort.Lagerort",
            {"MS%", "2025-06-30"});
    state.counters["Zeilen"] = double(rows);
}

// "MS Excel Tabelle" of the whole "Prüfliste": the program reads the selection and writes the
// workbook; the bare side is libxlsxwriter alone writing the same cells (read beforehand) with
// the same formats.
void ExportPruefliste_program(benchmark::State &state)
{
    Program &p = openProgram();
    // Default settings, so the export covers the whole Prüfliste whatever the earlier benchmarks
    // left set.
    p.selection.settings() = {};
    p.selection.build(CurrentSelection::Kind::Pruefliste);
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!SelectionExport::writeFile(p.data.db(), p.selection, WorkbookExport::Form::ExcelSheet,
                                        dir.filePath(QStringLiteral("Export.xlsx")), &error))
            state.SkipWithError(qPrintable(error));
    state.counters["Zeilen"] = p.selection.rowCount();
}

void ExportPruefliste_bare(benchmark::State &state)
{
    Program &p = openProgram();
    p.selection.settings() = {};
    p.selection.build(CurrentSelection::Kind::Pruefliste);
    ExportTable table;
    QString error;
    // Read once outside the timed loop, so the bare side measures only the writing of the
    // workbook; the result of the read is not checked.
    SelectionExport::readSelection(p.data.db(), p.selection, &table, &error);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("Bare.xlsx")));
    for (auto _ : state) {
        lxw_workbook_options options{};
        // libxlsxwriter's constant-memory mode flushes each row as it goes and needs rows written
        // in ascending order, which the loops below keep.
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Messmittel");
        lxw_format *header = workbook_add_format(book), *even = workbook_add_format(book), *odd = workbook_add_format(book);
        // Header and even rows get the grey fill; odd rows have none.
        format_set_bg_color(header, 0xC0C0C0);
        format_set_bg_color(even, 0xC0C0C0);
        for (lxw_format *f : {header, even, odd})
            format_set_num_format_index(f, 49);
        for (int c = 0; c < table.columnCount(); ++c)
            worksheet_write_string(sheet, 1, lxw_col_t(c), table.columns().at(c).toUtf8().constData(), header);
        // The same cells as the program: the values, and on the shaded rows the empty cells too
        // (they carry the grey fill).
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c) {
                // A non-empty cell takes the odd format when r is even: r = 0 (sheet row 3) is
                // odd, r = 1 is even and also gets blanks for its empty cells.
                if (*table.cell(r, c))
                    worksheet_write_string(sheet, lxw_row_t(r + 3), lxw_col_t(c), table.cell(r, c), (r + 1) % 2 ? odd : even);
                else if ((r + 1) % 2 == 0)
                    worksheet_write_blank(sheet, lxw_row_t(r + 3), lxw_col_t(c), even);
            }
        // Writes the file and frees the workbook and its formats.
        workbook_close(book);
    }
    state.counters["Zeilen"] = table.rowCount();
}

void InfoStatusList_program(benchmark::State &state)
{
    Program &p = openProgram();
    for (auto _ : state) {
        // Builds the status list, then reads the first column of at most 40 rows.
        p.info.showStatus();
        QSqlQueryModel *m = p.info.model();
        for (int r = 0; r < std::min(40, m->rowCount()); ++r)
            benchmark::DoNotOptimize(m->data(m->index(r, 0)));
    }
}

void InfoStatusList_bare(benchmark::State &state)
{
    if (onServer()) {
        BarePg bare(g_env->registerPath());
        for (auto _ : state)
            bare.run("SELECT * FROM \"Prüfdatum\"");
        return;
    }
    Bare bare(g_env->registerPath());
    for (auto _ : state)
        bare.run("SELECT * FROM [Prüfdatum]");
}

void CountStatistics_program(benchmark::State &state)
{
    Program &p = openProgram();
    for (auto _ : state) {
        // Both counts are taken in each iteration.
        p.statistics.countInstruments();
        p.statistics.countStates();
    }
}

void CountStatistics_bare(benchmark::State &state)
{
    if (onServer()) {
        BarePg bare(g_env->registerPath());
        for (auto _ : state) {
            // Counts of instruments per kind name, then per status, as two separate statements.
            bare.run("SELECT w.\"Werkzeugname\", count(w.\"Typ\") AS \"Anzahl\" FROM \"Verwaltung\" v INNER JOIN "
                     "\"Werkzeug\" w ON w.\"ID_Werkzeug\" = v.\"Typ\" GROUP BY w.\"Werkzeugname\"");
            bare.run("SELECT z.\"Zustand\", count(z.\"Status\") AS \"Stueckzahl\" FROM \"Verwaltung\" v INNER JOIN "
                     "\"Zustand\" z ON z.\"ID_Zustand\" = v.\"Status\" GROUP BY z.\"Zustand\"");
        }
        return;
    }
    Bare bare(g_env->registerPath());
    for (auto _ : state) {
        bare.run("SELECT Werkzeug.Werkzeugname, count(Werkzeug.Typ) AS Anzahl FROM Verwaltung INNER JOIN Werkzeug "
                 "ON Werkzeug.ID_Werkzeug = Verwaltung.Typ GROUP BY Werkzeug.Werkzeugname");
        bare.run("SELECT Zustand.Zustand, count(Zustand.Status) AS Stueckzahl FROM Verwaltung INNER JOIN Zustand "
                 "ON Zustand.ID_Zustand = Verwaltung.Status GROUP BY Zustand.Zustand");
    }
}

// Stores a calibration record in the module and its date and status in the register, as the
// bench's saving does; with `logged` false along the same path but without the change log's
// entries (ChangeLog::MeasurementPause).
void saveCalibration(benchmark::State &state, bool logged)
{
    // The module is opened once per benchmark, outside the timed loop.
    Program &p = openProgram();
    TestModule module;
    module.open(g_env->modulePath(), QString::fromLatin1(SettingsStore::DefaultDatabasePassword));
    const QVariantMap record{{QStringLiteral("Kennung"), QStringLiteral("MS 00042")},
                             {QStringLiteral("Messmittel"), QStringLiteral("Messschieber")},
                             {QStringLiteral("1 Messwert"), QStringLiteral("41,31")},
                             {QStringLiteral("Ergebnis"), QStringLiteral("Freigegeben")},
                             {QStringLiteral("Datum"), QStringLiteral("2026-12-15 00:00:00")}};
    // When engaged, the pause lives until the function returns, so it covers the whole loop.
    std::optional<ChangeLog::MeasurementPause> pause;
    if (!logged)
        pause.emplace();
    for (auto _ : state) {
        // Count, append, then update, in the order the bench saves; the same identifier and date
        // are written in every iteration, so the module gains one record per iteration while one
        // register row is rewritten.
        BenchStore::countRecords(module.db(), QStringLiteral("MS 00042"));
        BenchStore::appendRecord(module.db(), record);
        BenchStore::updateInstrument(p.data.db(), QStringLiteral("MS 00042"), QDate(2026, 12, 15), 1);
    }
}

void SaveCalibration_program(benchmark::State &state)
{
    saveCalibration(state, true);
}

void SaveCalibration_withoutLog(benchmark::State &state)
{
    saveCalibration(state, false);
}

void SaveCalibration_bare(benchmark::State &state)
{
    // The module is a SQLite file even when the register is on a server.
    Bare moduleDb(g_env->modulePath(), false);
    if (onServer()) {
        BarePg registerDb(g_env->registerPath());
        for (auto _ : state) {
            moduleDb.run("SELECT COUNT(*) FROM Kalibrierliste WHERE Kennung = 'MS 00042' COLLATE NOCASE");
            moduleDb.exec("INSERT INTO Kalibrierliste (Kennung, Messmittel, [1 Messwert], Ergebnis, Datum) "
                          "VALUES ('MS 00042', 'Messschieber', '41,31', 'Freigegeben', '2026-12-15 00:00:00')");
            // Goes through run, which accepts command results.
            registerDb.run("BEGIN");
            registerDb.run("UPDATE \"Verwaltung\" SET \"Letzte-Prüfung\" = $1, \"Status\" = 1 "
                           "WHERE \"Kennung\" = $2", {"15.12.2026", "MS 00042"});
            registerDb.run("COMMIT");
        }
        return;
    }
    Bare registerDb(g_env->registerPath(), false);
    for (auto _ : state) {
        moduleDb.run("SELECT COUNT(*) FROM Kalibrierliste WHERE Kennung = 'MS 00042' COLLATE NOCASE");
        moduleDb.exec("INSERT INTO Kalibrierliste (Kennung, Messmittel, [1 Messwert], Ergebnis, Datum) "
                      "VALUES ('MS 00042', 'Messschieber', '41,31', 'Freigegeben', '2026-12-15 00:00:00')");
        // IMMEDIATE takes the write lock at the start of the transaction.
        registerDb.exec("BEGIN IMMEDIATE");
        // COLLATE NOCASE matches the identifier whatever its case.
        registerDb.exec("UPDATE Verwaltung SET [Letzte-Prüfung] = '15.12.2026', Status = 1 WHERE Kennung = 'MS 00042' COLLATE NOCASE");
        registerDb.exec("COMMIT");
    }
}

// Collects the times and prints each measurement beside its bare twin.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Prints in the tabular console layout.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Prints the normal console output first, then records the times.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions: the median stands for the measurement.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // The key is the name before the first '/', so "OpenRegister_program/iterations:10"
            // becomes "OpenRegister_program". The time is converted from the run's unit to
            // milliseconds: 12.5 in kMillisecond gives 12.5 × 1e3 / 1e3 = 12.5.
            m_times[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %14s %14s %8s\n", "Messung", "Programm (ms)", "SQL (ms)", "Faktor");
        for (const auto &[name, time] : m_times) {
            // Only "_program" names start a table row; a missing bare twin prints dashes. The
            // factor is program time over bare time: 30 ms against 10 ms prints 3.00.
            const auto slash = name.find("_program");
            if (slash == std::string::npos)
                continue;
            const std::string base = name.substr(0, slash);
            const auto bare = m_times.find(base + "_bare");
            if (bare == m_times.end())
                std::printf("%-22s %14.2f %14s %8s\n", base.c_str(), time, "-", "-");
            else
                std::printf("%-22s %14.2f %14.2f %8.2f\n", base.c_str(), time, bare->second, time / bare->second);
        }
        // The same path with and without the change log's entries.
        for (const auto &[name, time] : m_times) {
            // Pairs each "_withoutLog" run with the "_program" run of the same base name; this
            // factor is the logged time over the unlogged one.
            const auto at = name.find("_withoutLog");
            if (at == std::string::npos)
                continue;
            const auto logged = m_times.find(name.substr(0, at) + "_program");
            if (logged != m_times.end())
                std::printf("%-22s mit Protokoll %.2f ms, ohne %.2f ms, Faktor %.2f\n", name.substr(0, at).c_str(),
                            logged->second, time, logged->second / time);
        }
        // Integer division, so the figure is rounded down to whole MB.
        std::printf("\nSpitzenspeicher dieses Laufs: %ld MB\n", peakMemoryKb() / 1024);
    }

private:
    // A std::map, so both tables print in alphabetical order of the names.
    std::map<std::string, double> m_times; // milliseconds
};

} // namespace

// Fixed iteration counts per measurement; the export runs only three times.
BENCHMARK(StartToMainWindow_program)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OpenRegister_program)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(OpenRegister_bare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SearchIdentifier_program)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SearchIdentifier_bare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SearchKindName_program)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SearchKindName_bare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Pruefliste_program)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Pruefliste_bare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(InfoStatusList_program)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(InfoStatusList_bare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CountStatistics_program)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CountStatistics_bare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SaveCalibration_program)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SaveCalibration_withoutLog)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SaveCalibration_bare)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(ExportPruefliste_program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportPruefliste_bare)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform unless one is set, so the main window can be shown
    // without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchEnvironment env;
    g_env = &env;
    QString error;
    // The environment must be ready before benchmark::Initialize; otherwise the program exits with
    // status 1.
    if (!env.ready(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Destroys the shared program while the QApplication still exists.
    g_open.reset();
    benchmark::Shutdown();
    return 0;
}
