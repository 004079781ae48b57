#include "masterdata/DocumentsController.h"

#include "db/QueryModels.h"
#include "db/Sql.h"
#include "masterdata/StoredFileStore.h"
#include "masterdata/DocumentTempFolder.h"
#include "masterdata/PicturePreparation.h"
#include "register/RegisterData.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

DocumentsController::DocumentsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter), m_tempFolder(DocumentTempFolder::defaultPath())
{
    m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    connect(&m_data, &RegisterData::aboutToClose, this, [this] {
        m_subPanel = SubPanel::None;
        m_path.clear();
        m_view = {};
        m_visible = false; // the next register shows its panel only when asked
        releaseList();
        emit listReloaded();
        emit changed();
    });
    connect(&m_data, &RegisterData::dataSetsOpened, this, [this] {
        m_currentRow = -1;
        reload();
        loadView();
    });
    if (m_data.dataSetsOpen())
        reload();
}

DocumentsController::~DocumentsController()
{
    releaseList();
}

QString DocumentsController::fileFilter()
{
    return QStringLiteral("Text |*.txt;*.rtf;*.pdf;*.doc|Prüfmittel - Datenbank|*.czw|Alles|*.*|Excel Tabelle|*.xls");
}

QString DocumentsController::deleteQuestion()
{
    return QStringLiteral("Möchten Sie das Textdokument wirklich löschen");
}

bool DocumentsController::canChange() const
{
    return m_data.mayChange(m_session);
}

void DocumentsController::releaseList()
{
    releaseQuery(m_model);
    m_currentRow = -1;
}

int DocumentsController::currentId() const
{
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount())
        return -1;
    const QVariant id = m_model.record(m_currentRow).value(QStringLiteral("ID_Dokumente"));
    return id.isNull() ? -1 : id.toInt();
}

void DocumentsController::reload()
{
    if (!m_data.dataSetsOpen()) {
        releaseList();
        emit listReloaded();
        return;
    }
    const int id = currentId();
    const int previous = m_currentRow;
    QSqlQuery query(m_data.db());
    if (!Sql::exec(query, StoredFileStore(m_data.db(), StoredFileKind::documents()).listStatement(), "Dokumente lesen")) {
        releaseList();
        emit listReloaded();
        return;
    }
    m_model.setQuery(std::move(query));
    while (m_model.canFetchMore())
        m_model.fetchMore();
    const int rows = m_model.rowCount();
    int row = -1;
    for (int r = 0; r < rows && id >= 0 && row < 0; ++r)
        if (m_model.record(r).value(QStringLiteral("ID_Dokumente")).toInt() == id)
            row = r;
    if (row < 0 && rows > 0)
        row = qBound(0, previous < 0 ? 0 : previous, rows - 1);
    m_currentRow = row;
    emit listReloaded();
}

void DocumentsController::moveTo(int id)
{
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.record(r).value(QStringLiteral("ID_Dokumente")).toInt() == id)
            m_currentRow = r;
    emit listReloaded();
}

void DocumentsController::loadView()
{
    m_view = {};
    const int id = currentId();
    if (id >= 0) {
        if (const auto bytes = StoredFileStore(m_data.db(), StoredFileKind::documents()).bytes(id)) {
            const QString name = m_model.record(m_currentRow).value(QStringLiteral("Dokumentdatei")).toString();
            m_view = DocumentText::forView(*bytes, name);
        }
    }
    emit changed();
}

void DocumentsController::showFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_view = {DocumentText::Kind::Plain, QString()};
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Datei „%1“ kann nicht gelesen werden:\n%2")
                                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_view = DocumentText::forView(file.readAll(), path);
}

void DocumentsController::setCurrentRow(int row)
{
    m_currentRow = (row >= 0 && row < m_model.rowCount()) ? row : -1;
    loadView();
}

void DocumentsController::showPanel()
{
    m_visible = true;
    loadView();
}

void DocumentsController::closePanel()
{
    m_subPanel = SubPanel::None;
    m_path.clear();
    m_visible = false;
    emit changed();
}

void DocumentsController::setFileName(const QString &text)
{
    m_fileName = text.left(FileNameLimit);
}

void DocumentsController::setDescription(const QString &text)
{
    m_description = text.left(DescriptionLimit);
}

void DocumentsController::startCreate()
{
    if (!canChange() || m_subPanel != SubPanel::None)
        return;
    const auto path = m_prompter.openFile(QStringLiteral("Dokument auswählen"), fileFilter());
    if (!path)
        return;
    m_path = *path;
    setFileName(PicturePreparation::fileNameOf(m_path));
    setDescription(PicturePreparation::descriptionOf(m_path));
    m_subPanel = SubPanel::Create;
    loadView();
}

void DocumentsController::startChange()
{
    if (!canChange() || m_subPanel != SubPanel::None || currentId() < 0)
        return;
    const QSqlRecord record = m_model.record(m_currentRow);
    m_path.clear();
    setFileName(record.value(QStringLiteral("Dokumentdatei")).toString());
    setDescription(record.value(QStringLiteral("Dokumentname")).toString());
    m_subPanel = SubPanel::Change;
    emit changed();
}

void DocumentsController::chooseFile()
{
    if (m_subPanel != SubPanel::Change)
        return;
    const auto path = m_prompter.openFile(QStringLiteral("Dokument auswählen"), fileFilter());
    if (!path)
        return;
    m_path = *path;
    setFileName(PicturePreparation::fileNameOf(m_path));
    setDescription(PicturePreparation::descriptionOf(m_path));
    showFile(m_path);
    emit changed();
}

void DocumentsController::confirm()
{
    if (m_subPanel == SubPanel::None)
        return;
    if (!canChange()) {
        cancel();
        return;
    }
    const StoredFileStore store(m_data.db(), StoredFileKind::documents());
    std::optional<QByteArray> bytes;
    if (!m_path.isEmpty()) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Datei „%1“ kann nicht gelesen werden:\n%2")
                                                          .arg(QDir::toNativeSeparators(m_path), file.errorString()));
            return;
        }
        bytes = file.readAll();
    }
    if (m_subPanel == SubPanel::Create) {
        const auto result = store.create(m_description, m_fileName, bytes.value_or(QByteArray()), &m_prompter);
        if (result.outcome == IdCounter::Result::Outcome::RowFailed)
            m_prompter.message(Prompter::Kind::Warning, QStringLiteral("FEHLER BEIM TEXT - EINFÜGEN"));
        reload();
        if (result.ok())
            moveTo(result.id);
    } else {
        QString error;
        if (!store.update(currentId(), m_description, m_fileName, bytes, &error))
            m_prompter.message(Prompter::Kind::Warning, QStringLiteral("FEHLER BEIM TEXT - ÄNDERN"));
        reload();
    }
    m_subPanel = SubPanel::None;
    m_path.clear();
    loadView();
}

void DocumentsController::cancel()
{
    const bool fileShown = !m_path.isEmpty();
    m_subPanel = SubPanel::None;
    m_path.clear();
    if (fileShown)
        loadView(); // the view showed the chosen file
    else
        emit changed();
}

void DocumentsController::remove()
{
    if (!canChange() || m_subPanel != SubPanel::None)
        return;
    const int id = currentId();
    if (id < 0)
        return;
    if (m_prompter.message(Prompter::Kind::Warning, deleteQuestion(), Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    QString error;
    if (!StoredFileStore(m_data.db(), StoredFileKind::documents()).remove(id, &error))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen"));
    reload();
    loadView();
}

void DocumentsController::openExternally()
{
    const int id = currentId();
    if (id < 0 || !m_data.dataSetsOpen())
        return;
    const StoredFileStore store(m_data.db(), StoredFileKind::documents());
    const auto bytes = store.bytes(id);
    if (!bytes) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Dokument kann nicht gelesen werden."));
        return;
    }
    const QString stored = store.fileName(id);
    const auto name = DocumentTempFolder::safeFileName(stored);
    if (!name) {
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Das Dokument hat keinen gültigen Dateinamen („%1“).\n\n"
                                          "Tragen Sie unter „Ändern“ einen Dateinamen mit Endung ein.")
                               .arg(stored));
        return;
    }
    DocumentTempFolder folder(m_tempFolder);
    QString error;
    if (!folder.ensure(&error)) {
        m_prompter.message(Prompter::Kind::Error, error);
        return;
    }
    folder.clear();
    const auto path = folder.write(*name, *bytes, &error);
    if (!path) {
        m_prompter.message(Prompter::Kind::Error, error);
        return;
    }
    if (!m_opener(QUrl::fromLocalFile(*path)))
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Für die Datei „%1“ ist kein Programm zum Öffnen eingerichtet.")
                               .arg(QDir::toNativeSeparators(*path)));
}
