/*
 * Exports the table Schrott as an xls workbook. run asks for a folder, confirms the replacement of
 * an existing file and checks that a database is open. write then reads every row through
 * readSheet into one sheet headed by the column names, turns it into workbook bytes with
 * BiffWriter and saves them through QSaveFile. Failures come back as text in error, which run logs
 * and shows.
 */
#include "exchange/ScrapListFile.h"

#include "db/Sql.h"
#include "register/RegisterData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcScrapList, "kalidor.scraplist")

ScrapListFile::ScrapListFile(RegisterData &data, Prompter &prompter) : m_data(data), m_prompter(prompter) {}

// readSheet reads values by position, so this order must match the column order of its SELECT.
QStringList ScrapListFile::columns()
{
    return {QStringLiteral("Kennung"),          QStringLiteral("Erste-Prüfung"), QStringLiteral("Verschrottet"),
            QStringLiteral("Vorgang"),          QStringLiteral("Begründung"),    QStringLiteral("Letzter Anwender"),
            QStringLiteral("Werkzeug"),         QStringLiteral("ID_Schrott"),    QStringLiteral("Verschrotter")};
}

bool ScrapListFile::readSheet(QSqlDatabase db, BiffWriter::Sheet *sheet, QString *error)
{
    QSqlQuery q(db);
    // Rows are read once in order, so no backward scrolling is needed.
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT Kennung, [Erste-Prüfung], Verschrottet, Vorgang, [Begründung], [Letzter Anwender], "
                                  "Werkzeug, ID_Schrott, Verschrotter FROM Schrott ORDER BY Kennung COLLATE DE, ID_Schrott"),
                   "Schrottliste exportieren")) {
        *error = Sql::germanReason(q.lastError());
        return false;
    }
    sheet->name = sheetName();
    sheet->rows = {columns()};
    const int n = int(columns().size());
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < n; ++c)
            row << (q.value(c).isNull() ? QString() : q.value(c).toString());
        sheet->rows << row;
    }
    // next() returns false both at the end of the rows and on an error, so this check tells a
    // broken read from a finished one.
    if (q.lastError().isValid()) {
        *error = Sql::germanReason(q.lastError());
        return false;
    }
    return true;
}

bool ScrapListFile::write(QSqlDatabase db, const QString &path, QString *error)
{
    BiffWriter::Sheet sheet;
    if (!readSheet(db, &sheet, error))
        return false;
    const QByteArray bytes = BiffWriter::workbook({sheet}, error);
    // An empty byte array counts as failure; error was handed to workbook() to be filled.
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes beside the target and renames over it on commit.
    QSaveFile file(path);
    // A short write counts as a failure too; without commit() the QSaveFile discards its temporary
    // file, so the existing list stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool ScrapListFile::run()
{
    const std::optional<QString> folder = m_prompter.chooseFolder(QStringLiteral("Ordner für die Schrottliste wählen"));
    // A cancelled choice or an empty folder ends quietly with false.
    if (!folder || folder->isEmpty())
        return false;
    const QString path = QDir::toNativeSeparators(QDir(*folder).filePath(fileName()));
    if (QFileInfo::exists(path)) {
        const QString question = QStringLiteral("Die Datei\n\n\n") + path
                                 + QStringLiteral("\nexistiert schon.\n\nSoll ich löschen und neu erstellen");
        // Any answer other than Yes ends without writing.
        if (m_prompter.message(Prompter::Kind::Warning, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return false;
        // Something that cannot be replaced by a file (a folder of that name, a file that is
        // not ours to replace) is reported before anything is written.
        const QFileInfo old(path);
        if (!old.isFile() || !QFileInfo(old.absolutePath()).isWritable()) {
            m_prompter.message(Prompter::Kind::Error, QStringLiteral("Kann die Datei nicht löschen"), Prompter::Buttons::Cancel);
            return false;
        }
    }
    // Checked only after the questions, so without an open database the user still sees the folder
    // choice first.
    if (!m_data.dataSetsOpen()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Keine Datenbank geöffnet."));
        return false;
    }
    QString error;
    if (!write(m_data.db(), path, &error)) {
        qCWarning(lcScrapList, "%s: %s", qUtf8Printable(path), qUtf8Printable(error));
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Schrottliste konnte nicht geschrieben werden.\n\n%1\n\n%2")
                                                      .arg(path, error));
        return false;
    }
    m_prompter.message(Prompter::Kind::Information, QStringLiteral("Export beendet > \n") + path + QStringLiteral("\n"));
    // Runs only after a successful write.
    if (m_afterwards)
        m_afterwards();
    return true;
}
