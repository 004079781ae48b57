/*
 * Runs one export of the current selection, from the question to the completion message: run asks
 * the user, checks that the spreadsheet program can start, makes a fresh file in the export
 * folder, writes the workbook through write and exportRows, then hands the file to the launcher.
 * exportRows reads the selection query on the calling thread, a batch at a time, and pushes the
 * batches into a RowFeed. Meanwhile a worker QThread runs WorkbookExport::write on that feed and
 * stores the rows written in a shared atomic counter, which the pump copies into the progress bar.
 * writeFile takes the same path without questions, pump or progress. m_busy keeps a second export
 * from starting while processEvents lets the window run.
 */
#include "exchange/SelectionExport.h"

#include "db/Sql.h"
#include "register/RegisterData.h"
#include "instruments/CurrentSelection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

// run's failure warnings are logged in this category.
Q_LOGGING_CATEGORY(lcExport, "kalidor.export")

namespace {

// Workbooks older than this are removed from the folder when the next export starts; the
// program has read them long since.
constexpr qint64 KeepSeconds = 2 * 24 * 3600;

} // namespace

// The default folder is "Export" under the application's cache location, and setFolder can replace
// it. The launcher is kept as a plain pointer that is not owned; run dereferences it, so it must
// be set before run is called.
SelectionExport::SelectionExport(RegisterData &data, CurrentSelection &selection, Prompter &prompter,
                                 SpreadsheetLauncher *launcher, QObject *parent)
    : QObject(parent), m_data(data), m_selection(selection), m_prompter(prompter), m_launcher(launcher),
      m_folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Export"))
{
}

// run puts this text in front of the warning it logs when an export fails.
QString SelectionExport::caption(Form form)
{
    switch (form) {
    case Form::ExcelSheet: return QStringLiteral("MS Excel Tabelle");
    case Form::ExcelKinds: return QStringLiteral("MS Excel Tabellen");
    case Form::CalcSheet: return QStringLiteral("OpenOffice Tabelle");
    case Form::CalcKinds: return QStringLiteral("OpenOffice Tabellen");
    }
    // This is reached only for a value outside the four forms, and it gives an empty text.
    return {};
}

// Both Excel forms share one question. Each Calc form has its own.
QString SelectionExport::confirmation(Form form)
{
    switch (form) {
    case Form::ExcelSheet:
    case Form::ExcelKinds:
        return QStringLiteral("Diese Funktion überträgt die aktuelle Tabelle, die Sie hier zusammengestellt \n"
                              "haben, in eine MS Excel - Tabelle .  \n"
                              "Um die Funktion zu nutzen, muss MS Excel   auf Ihrem Computer installiert sei.\n\n"
                              "Bitte waren Sie, bis die Tabelle vollständig übertragen wurde.\n\n\n"
                              "Möchten Sie eine  Tabelle erstellen.");
    case Form::CalcSheet:
        return QStringLiteral("Diese Funktion überträgt die aktuelle Tabelle, die Sie hier zusammengestellt \n"
                              "haben in eine Open Office  -  Tabelle.  \n"
                              "Um die Funktion zu nutzen, muss Open Office - Tabellen  auf Ihrem Computer installiert sei.\n\n"
                              "Bitte waren Sie, bis die Tabelle vollständig übertragen wurde.\n\n\n"
                              "Möchten Sie eine  Tabelle erstellen.");
    case Form::CalcKinds:
        return QStringLiteral("Diese Funktion überträgt die aktuelle Tabelle, die Sie hier zusammengestellt \n"
                              "haben in eine Open Office  -  Tabelle, gelistet nach Messwerkzeugname (Tabellen-Tabs)\n"
                              "Um die Funktion zu nutzen, muss Open Office - Tabellen  auf Ihrem Computer installiert sei.\n\n"
                              "Bitte waren Sie, bis die Tabellen vollständig übertragen wurde. (Rückmeldung abwarten)\n\n\n"
                              "Möchten Sie eine  Tabellen erstellen.");
    }
    return {};
}

// run shows this text both when the program is not available and when opening the written file
// fails.
QString SelectionExport::launchFailure(Form form)
{
    if (WorkbookExport::calc(form))
        return QStringLiteral("Die Funktion ist nicht ausgeführt worden.\n\n"
                              "Vermutlich haben Sie kein OpenOffice auf Ihrem Computer installiert.\n\n"
                              "OpenOffice, die kostenlose Office-Konkurrenz\n"
                              " bietet auch weiterhin von Schreibprogramm, über Tabellenkalkulation\n"
                              " bis zur Präsentation alles,\n"
                              "was Sie für die alltägliche Office-Arbeit benötigen.");
    return QStringLiteral("Kann Exel nicht starten.");
}

QString SelectionExport::completion(Form form)
{
    switch (form) {
    case Form::ExcelSheet:
    case Form::CalcSheet:
        return QStringLiteral("Fertig\n\nIch hoffe mit Erfolg:\n\nSpeichern Sie die Tabelle.");
    case Form::ExcelKinds:
        return QStringLiteral("Fertig\n\nIch hoffe mit Erfolg:\n"
                              "Sie können unten in der Excel - Tabelle die Messwerkzeuge auswählen \n"
                              "Speichern Sie die Tabelle.");
    case Form::CalcKinds:
        return QStringLiteral("Fertig\n\nIch hoffe mit Erfolg:\n"
                              "Sie können unten in der Office - Tabelle die Messwerkzeuge auswählen \n"
                              "Speichern Sie die Tabelle.");
    }
    return {};
}

// CalcSheet has its own text and, through failureKind, a warning rather than an error.
QString SelectionExport::failure(Form form)
{
    return form == Form::CalcSheet ? QStringLiteral("Etwas ist schief gelaufen.")
                                   : QStringLiteral("Ein Fehler   oh  Asche auf mein Haupt  ");
}

Prompter::Kind SelectionExport::failureKind(Form form)
{
    return form == Form::CalcSheet ? Prompter::Kind::Warning : Prompter::Kind::Error;
}

SpreadsheetLauncher::Program SelectionExport::program(Form form)
{
    return WorkbookExport::calc(form) ? SpreadsheetLauncher::Program::Calc : SpreadsheetLauncher::Program::Excel;
}

// The query is forward-only, so Qt does not keep the rows it has passed. On failure, the database
// reason is given in German.
bool SelectionExport::readSelection(QSqlDatabase db, const CurrentSelection &selection, ExportTable *table, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!Sql::exec(query, selection.statement(), selection.values(), "Auswahl exportieren")) {
        *error = Sql::germanReason(query.lastError());
        return false;
    }
    return table->read(query, error);
}

// The kind names come in ID order, and this order becomes the order of the sheets in the per-kind
// forms. The list is cleared only after the query succeeds, so a failure leaves its earlier
// content in place.
bool SelectionExport::readKinds(QSqlDatabase db, QStringList *kinds, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!Sql::exec(query, QStringLiteral("SELECT Werkzeugname FROM Werkzeug ORDER BY ID_Werkzeug"),
                   "Messmittelarten für den Export lesen")) {
        *error = Sql::germanReason(query.lastError());
        return false;
    }
    kinds->clear();
    while (query.next())
        kinds->append(query.value(0).toString());
    return true;
}

namespace {

// This is the number of rows in each batch handed to the worker. The pump runs between batches, so
// a smaller batch keeps the window livelier at the cost of more hand-overs.
constexpr int BatchRows = 2000;

} // namespace

bool SelectionExport::exportRows(QSqlDatabase db, const CurrentSelection &selection, Form form, const QString &path,
                                 const QString &tmpdir, std::atomic<int> *progress, const std::function<void(bool)> &pump,
                                 QString *error)
{
    WorkbookExport::Input input;
    input.form = form;
    // The kinds are read before the selection query and before the worker exists, so a failure
    // here returns without any thread or file work.
    if (WorkbookExport::perKind(form) && !readKinds(db, &input.kinds, error))
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!Sql::exec(query, selection.statement(), selection.values(), "Auswahl exportieren")) {
        *error = Sql::germanReason(query.lastError());
        return false;
    }
    // The rows are read here, on the register's connection, a batch at a time; a worker writes
    // the workbook from the batches meanwhile.
    RowFeed feed;
    bool written = false;
    QString writeError;
    // The worker captures these locals by reference. They stay valid because the function waits
    // for the thread below before it returns, and the unique_ptr deletes the finished thread.
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { written = WorkbookExport::write(path, input, feed, progress, &writeError, tmpdir); }));
    worker->start();
    QString readError;
    bool more = true;
    bool readOk = true;
    while (more) {
        ExportTable batch;
        // readBatch reads at most BatchRows rows and clears `more` after the last one.
        readOk = batch.readBatch(query, BatchRows, &more, &readError);
        // A false push ends the reading early. The writing side stops the feed when its write
        // fails.
        if (!readOk || !feed.push(std::move(batch)))
            break;
        if (pump)
            pump(true);
    }
    // This tells the worker that no more batches come and whether the reading succeeded. The
    // worker's completeness check relies on it to decide whether the workbook is kept.
    feed.finish(readOk);
    // The function waits in 50 ms slices and pumps with false, so all events, input included, are
    // handled while the worker finishes and closes the workbook.
    while (!worker->wait(QDeadlineTimer(50))) {
        if (pump)
            pump(false);
    }
    // A read error wins over the writer's message, because the writer only reports the shortened
    // rows as incomplete.
    if (!readOk) {
        *error = readError;
        return false;
    }
    if (!written)
        *error = writeError;
    return written;
}

// There is no tmpdir, so the library uses its default temporary folder. There is also no progress
// counter and no pump.
bool SelectionExport::writeFile(QSqlDatabase db, const CurrentSelection &selection, Form form, const QString &path,
                                QString *error)
{
    return exportRows(db, selection, form, path, {}, nullptr, {}, error);
}

// A signal is emitted only when the value or the maximum changed, so the frequent pump calls don't
// flood the progress bar.
void SelectionExport::setProgress(int value, int maximum)
{
    if (value == m_progressValue && maximum == m_progressMaximum)
        return;
    m_progressValue = value;
    m_progressMaximum = maximum;
    emit progressChanged(value, maximum);
}

// The file is created empty under a unique name, and autoRemove is off so it survives the
// QTemporaryFile object. WorkbookExport later replaces it by renaming the finished workbook onto
// it. An empty return means failure, with the reason in `error`.
QString SelectionExport::newFile(QString *error)
{
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(m_folder));
        return {};
    }
    // The folder is restricted to its owner.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A workbook last modified more than 48 hours before this export starts is deleted. Only files
    // matching the Messmittel-*.xlsx pattern are touched.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-KeepSeconds);
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("Messmittel-*.xlsx")}, QDir::Files))
        if (info.lastModified() < old)
            QFile::remove(info.absoluteFilePath());
    QTemporaryFile file(dir.filePath(QStringLiteral("Messmittel-XXXXXX.xlsx")));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = QStringLiteral("Im Ordner %1 kann keine Datei angelegt werden.").arg(QDir::toNativeSeparators(m_folder));
        return {};
    }
    return file.fileName();
}

bool SelectionExport::write(Form form, const QString &path, QString *error)
{
    // The database connection of the register is needed for the query.
    if (!m_data.dataSetsOpen()) {
        *error = QStringLiteral("Keine Datenbank geöffnet.");
        return false;
    }
    // The window keeps going while the rows are read and written, and the progress bar follows
    // the rows written. While the register's rows are still being read, only paint and timer
    // events are let through (a key or click that closed the register would cut the reading
    // short); once they are read, the window takes input again while the workbook is finished.
    const int maximum = WorkbookExport::progressMaximum(form, m_selection.rowCount());
    // The progress bar starts at 0 with the maximum that WorkbookExport computes for the
    // selection's row count.
    setProgress(0, maximum);
    std::atomic<int> progress{0};
    const auto pump = [&](bool reading) {
        // The counter is clamped, because the worker's final steps for the Excel forms can store
        // values past the rows.
        setProgress(std::min(progress.load(std::memory_order_relaxed), maximum), maximum);
        QCoreApplication::processEvents(reading ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents, 50);
    };
    // m_folder also serves as the library's temporary folder for the rows it flushes.
    const bool ok = exportRows(m_data.db(), m_selection, form, path, m_folder, &progress, pump, error);
    // After the worker has ended, this picks up the last value it stored, which no pump call may
    // have seen.
    setProgress(std::min(progress.load(), maximum), maximum);
    return ok;
}

bool SelectionExport::run(Form form)
{
    // This also guards against a second click handled inside processEvents while an export is
    // running.
    if (m_busy)
        return false;
    if (m_prompter.message(Prompter::Kind::Information, confirmation(form), Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return false;
    const SpreadsheetLauncher::Program target = program(form);
    if (!m_launcher->available(target)) {
        m_prompter.message(Prompter::Kind::Error, launchFailure(form));
        return false;
    }
    // progressVisible follows m_busy, so this signal also shows and hides the progress bar.
    m_busy = true;
    emit busyChanged(true);
    QString error;
    const QString path = newFile(&error);
    // The write is skipped when newFile failed. `error` then holds newFile's message for the log.
    const bool written = !path.isEmpty() && write(form, path, &error);
    m_busy = false;
    emit busyChanged(false);
    if (!written) {
        qCWarning(lcExport, "%s: %s", qUtf8Printable(caption(form)), qUtf8Printable(error));
        // This removes the placeholder file newFile created. The writer's own partial file was
        // already removed beside it.
        if (!path.isEmpty())
            QFile::remove(path);
        m_prompter.message(failureKind(form), failure(form));
        return false;
    }
    // If the program does not start, the written workbook is deleted, so nothing is left in the
    // folder.
    if (!m_launcher->open(target, path)) {
        QFile::remove(path);
        m_prompter.message(Prompter::Kind::Error, launchFailure(form));
        return false;
    }
    // lastFile changes only after a workbook was written and opened.
    m_lastFile = path;
    m_prompter.message(Prompter::Kind::Information, completion(form));
    return true;
}
