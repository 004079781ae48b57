#pragma once

#include "common/Prompter.h"
#include "exchange/ExportTable.h"
#include "exchange/SpreadsheetLauncher.h"
#include "exchange/WorkbookExport.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>

class CurrentSelection;
class RegisterData;

// The four buttons of the panel "Aktuelle Auswahl exportieren": the current selection becomes a
// new workbook in the spreadsheet program. The workbook is written into a fresh file of a
// per-user folder and handed to the program; the window stays usable meanwhile, and the
// selection panel's progress bar follows the rows.
class SelectionExport final : public QObject {
    Q_OBJECT
public:
    using Form = WorkbookExport::Form;

    SelectionExport(RegisterData &data, CurrentSelection &selection, Prompter &prompter, SpreadsheetLauncher *launcher,
                    QObject *parent = nullptr);
    // The program the workbooks are handed to.
    void setLauncher(SpreadsheetLauncher *launcher) { m_launcher = launcher; }

    // The texts of each export.
    static QString caption(Form form);
    static QString confirmation(Form form);
    static QString launchFailure(Form form);
    static QString completion(Form form);
    static QString failure(Form form);
    static Prompter::Kind failureKind(Form form);
    static SpreadsheetLauncher::Program program(Form form);

    // One export, from the question to the completion message. True when the workbook was
    // written and handed to the program. Does nothing while an export runs.
    bool run(Form form);

    bool busy() const { return m_busy; }
    // The progress bar: shown while the workbook is written.
    bool progressVisible() const { return m_busy; }
    int progressValue() const { return m_progressValue; }
    int progressMaximum() const { return m_progressMaximum; }
    // The file last handed to the program.
    QString lastFile() const { return m_lastFile; }
    // The folder the workbooks are written to (a per-user folder of the cache by default).
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    // The rows of the current selection and the kind list, as the export writes them.
    static bool readSelection(QSqlDatabase db, const CurrentSelection &selection, ExportTable *table, QString *error);
    static bool readKinds(QSqlDatabase db, QStringList *kinds, QString *error);
    // Reads and writes without a program and without questions (the command line's --export).
    static bool writeFile(QSqlDatabase db, const CurrentSelection &selection, Form form, const QString &path,
                          QString *error);

signals:
    void busyChanged(bool busy);
    void progressChanged(int value, int maximum);

private:
    // Reads the selection in batches on `db`'s thread while a worker writes the workbook;
    // `pump` (if given) runs between the batches (true) and while the worker finishes (false).
    static bool exportRows(QSqlDatabase db, const CurrentSelection &selection, Form form, const QString &path,
                           const QString &tmpdir, std::atomic<int> *progress, const std::function<void(bool)> &pump,
                           QString *error);

    bool write(Form form, const QString &path, QString *error);
    QString newFile(QString *error);
    void setProgress(int value, int maximum);

    RegisterData &m_data;
    CurrentSelection &m_selection;
    Prompter &m_prompter;
    SpreadsheetLauncher *m_launcher;
    QString m_folder;
    QString m_lastFile;
    bool m_busy = false;
    int m_progressValue = 0;
    int m_progressMaximum = 0;
};
