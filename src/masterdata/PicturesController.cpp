#include "masterdata/PicturesController.h"

#include "common/PictureImage.h"
#include "db/QueryModels.h"
#include "db/Sql.h"
#include "masterdata/StoredFileStore.h"
#include "register/RegisterData.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

PicturesController::PicturesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
    m_clipboard = [](const QImage &image) {
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            app->clipboard()->setImage(image);
    };
    connect(&m_data, &RegisterData::aboutToClose, this, [this] {
        m_subPanel = SubPanel::None;
        m_path.clear();
        m_buffer.clear();
        m_visible = false; // the next register shows its panel only when asked
        m_view = QImage();
        m_viewBytes.clear();
        releaseList();
        emit listReloaded();
        emit changed();
    });
    connect(&m_data, &RegisterData::dataSetsOpened, this, [this] {
        m_currentRow = -1;
        reload();
    });
    if (m_data.dataSetsOpen())
        reload();
}

PicturesController::~PicturesController()
{
    releaseList();
}

QString PicturesController::fileFilter()
{
    return QStringLiteral("JPEG Bilder|*.jpg;*.jpeg;*:|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                          "JPEG-Grafikdatei (*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg");
}

QString PicturesController::replaceQuestion()
{
    return QStringLiteral("Möchten Sie das Bild wirklich ersetzen?");
}

QString PicturesController::deleteQuestion()
{
    return QStringLiteral("Möchten Sie dieses Bild  aus der Datenbank entfernen?");
}

QString PicturesController::clipboardMessage(const QSize &size)
{
    return QStringLiteral("Das Bild ist in die Zwischenablage.\n\nBildformat %1 X %2\n\n\n"
                          "Sie können jetzt das Bild in eine andere Anwendung einfügen.")
        .arg(size.width())
        .arg(size.height());
}

bool PicturesController::canChange() const
{
    return m_data.mayChange(m_session);
}

void PicturesController::releaseList()
{
    releaseQuery(m_model);
    m_currentRow = -1;
}

int PicturesController::currentId() const
{
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount())
        return -1;
    const QVariant id = m_model.record(m_currentRow).value(QStringLiteral("ID_Bilder"));
    return id.isNull() ? -1 : id.toInt();
}

QString PicturesController::currentName() const
{
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount())
        return {};
    return m_model.record(m_currentRow).value(QStringLiteral("Bildname")).toString();
}

bool PicturesController::currentIsPlaceholder() const
{
    return currentId() < 0 || currentName() == StoredFileKind::pictures().placeholder;
}

void PicturesController::reload()
{
    if (!m_data.dataSetsOpen()) {
        releaseList();
        emit listReloaded();
        return;
    }
    const int id = currentId();
    const int previous = m_currentRow;
    QSqlQuery query(m_data.db());
    if (!Sql::exec(query, StoredFileStore(m_data.db(), StoredFileKind::pictures()).listStatement(), "Bilder lesen")) {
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
        if (m_model.record(r).value(QStringLiteral("ID_Bilder")).toInt() == id)
            row = r;
    if (row < 0 && rows > 0)
        row = qBound(0, previous, rows - 1);
    m_currentRow = row;
    emit listReloaded();
}

void PicturesController::moveTo(int id)
{
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.record(r).value(QStringLiteral("ID_Bilder")).toInt() == id)
            m_currentRow = r;
    emit listReloaded();
}

void PicturesController::showBytes(const QByteArray &bytes)
{
    m_viewBytes = bytes;
    m_view = bytes.isEmpty() ? QImage() : PictureImage::fromBytes(bytes, ViewSide);
    if (m_view.isNull())
        m_viewBytes.clear();
}

void PicturesController::showCurrent()
{
    m_view = QImage();
    m_viewBytes.clear();
    const int id = currentId();
    if (id >= 0 && !currentIsPlaceholder()
        && !m_model.record(m_currentRow).value(QStringLiteral("Dateiname")).toString().isEmpty()) {
        if (const auto bytes = StoredFileStore(m_data.db(), StoredFileKind::pictures()).bytes(id))
            showBytes(*bytes);
    }
    emit changed();
}

void PicturesController::setCurrentRow(int row)
{
    if (!listEnabled())
        return;
    m_currentRow = (row >= 0 && row < m_model.rowCount()) ? row : -1;
    if (m_subPanel == SubPanel::Create) {
        emit changed(); // the view keeps the chosen file
        return;
    }
    m_view = QImage();
    m_viewBytes.clear();
    const int id = currentId();
    if (m_visible && id >= 0 && !currentIsPlaceholder()) {
        if (const auto bytes = StoredFileStore(m_data.db(), StoredFileKind::pictures()).bytes(id))
            showBytes(*bytes);
    }
    emit changed();
}

void PicturesController::showPanel()
{
    m_visible = true;
    showCurrent();
}

void PicturesController::closePanel()
{
    if (m_subPanel != SubPanel::None)
        cancel();
    m_visible = false;
    emit changed();
}

void PicturesController::setFormat(Format format)
{
    m_format = format;
    emit changed();
}

void PicturesController::setDescription(const QString &text)
{
    m_description = text.left(DescriptionLimit);
}

bool PicturesController::prepare()
{
    m_buffer.clear();
    const auto result = PicturePreparation::prepare(m_path, m_format);
    switch (result.outcome) {
    case PicturePreparation::Outcome::Prepared:
        m_buffer = result.bytes;
        return true;
    case PicturePreparation::Outcome::NotJpeg:
        m_prompter.message(Prompter::Kind::Error, QString());
        return false;
    case PicturePreparation::Outcome::Unreadable:
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Datei „%1“ kann nicht gelesen werden:\n%2")
                                                      .arg(QDir::toNativeSeparators(m_path), result.error));
        return false;
    case PicturePreparation::Outcome::NoFile:
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Die Datei „%1“ ist nicht mehr vorhanden.").arg(QDir::toNativeSeparators(m_path)));
        return false;
    }
    return false;
}

void PicturesController::startCreate()
{
    if (!canChange() || m_subPanel != SubPanel::None)
        return;
    const auto path = m_prompter.openFile(QStringLiteral("Bild auswählen"), fileFilter());
    if (!path)
        return;
    m_path = *path;
    m_subPanel = SubPanel::Create;
    m_fileName = PicturePreparation::fileNameOf(m_path);
    setDescription(PicturePreparation::descriptionOf(m_path));
    // The chosen file as it is.
    QFile file(m_path);
    showBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    emit changed();
}

void PicturesController::startReplace()
{
    if (!canChange() || m_subPanel != SubPanel::None || currentIsPlaceholder())
        return;
    const auto path = m_prompter.openFile(QStringLiteral("Bild auswählen"), fileFilter());
    if (!path)
        return;
    m_path = *path;
    m_subPanel = SubPanel::Replace;
    m_fileName.clear();
    m_description.clear();
    emit changed();
    if (prepare()) {
        m_fileName = PicturePreparation::fileNameOf(m_path);
        setDescription(PicturePreparation::descriptionOf(m_path));
        showBytes(m_buffer);
        m_buffer.clear();
    }
    emit changed();
}

void PicturesController::confirm()
{
    if (m_subPanel == SubPanel::None)
        return;
    if (!canChange()) {
        cancel();
        return;
    }
    const StoredFileStore store(m_data.db(), StoredFileKind::pictures());
    if (m_subPanel == SubPanel::Create) {
        int created = -1;
        if (prepare()) {
            const auto result = store.create(m_description, m_fileName, m_buffer);
            if (result.ok())
                created = result.id;
            else
                m_prompter.message(Prompter::Kind::Error, result.error.isEmpty()
                                                              ? QStringLiteral("Das Bild kann nicht gespeichert werden.")
                                                              : result.error);
        }
        m_buffer.clear();
        reload();
        if (created >= 0) {
            moveTo(created);
            emit picturesChanged();
        }
        cancel();
        return;
    }

    // "Bild ersetzen"
    const int id = currentId();
    if (!prepare()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Kann das Bild nicht erstellen"));
        return;
    }
    if (m_prompter.message(Prompter::Kind::Warning, replaceQuestion(), Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
        m_buffer.clear();
        return;
    }
    QString error;
    if (store.update(id, m_description, m_fileName, m_buffer, &error)) {
        reload();
        emit picturesChanged();
    } else {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim erstellen !"));
    }
    m_buffer.clear();
    cancel();
}

void PicturesController::cancel()
{
    m_subPanel = SubPanel::None;
    m_path.clear();
    m_fileName.clear();
    m_description.clear();
    m_buffer.clear();
    emit listReloaded();
    showCurrent();
}

void PicturesController::remove()
{
    if (!canChange() || m_subPanel != SubPanel::None || currentIsPlaceholder())
        return;
    const int id = currentId();
    if (m_prompter.message(Prompter::Kind::Warning, deleteQuestion(), Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    QString error;
    if (!StoredFileStore(m_data.db(), StoredFileKind::pictures()).remove(id, &error))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Bild kann nicht gelöscht werden:\n%1").arg(error));
    else
        emit picturesChanged();
    reload();
    showCurrent();
}

void PicturesController::copyToClipboard()
{
    if (m_viewBytes.isEmpty())
        return;
    const QImage picture = PictureImage::fromBytes(m_viewBytes);
    if (picture.isNull()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Bild kann nicht gelesen werden."));
        return;
    }
    m_clipboard(picture);
    m_prompter.message(Prompter::Kind::Information, clipboardMessage(picture.size()));
}
