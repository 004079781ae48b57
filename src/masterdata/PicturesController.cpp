/*
 * Adds the picture-specific steps to StoredFilesController: preparing a chosen file in the
 * selected format, turning stored bytes into a reduced view image, and copying the full picture
 * out. show keeps the bytes next to the view image so that copyToClipboard can decode the whole
 * picture again rather than the reduced one.
 */
#include "masterdata/PicturesController.h"

#include "common/PictureImage.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

PicturesController::PicturesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : StoredFilesController(StoredFileKind::pictures(), data, session, prompter, parent)
{
    // Outside a QGuiApplication the cast gives null, so copying only shows the message.
    m_clipboard = [](const QImage &image) {
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            app->clipboard()->setImage(image);
    };
    connect(this, &StoredFilesController::filesChanged, this, &PicturesController::picturesChanged);
}

QString PicturesController::clipboardMessage(const QSize &size)
{
    return QStringLiteral("Das Bild ist in die Zwischenablage.\n\nBildformat %1 X %2\n\n\n"
                          "Sie können jetzt das Bild in eine andere Anwendung einfügen.")
        .arg(size.width())
        .arg(size.height());
}

void PicturesController::setFormat(Format format)
{
    m_format = format;
    emit changed();
}

std::optional<QByteArray> PicturesController::prepare(const QString &path)
{
    // Each failure shows its own error box and gives nothing, so the caller stores nothing.
    const auto result = PicturePreparation::prepare(path, m_format);
    switch (result.outcome) {
    case PicturePreparation::Outcome::Prepared:
        return result.bytes;
    case PicturePreparation::Outcome::NotJpeg:
        prompter().message(Prompter::Kind::Error, QString());
        return std::nullopt;
    case PicturePreparation::Outcome::Unreadable:
        prompter().message(Prompter::Kind::Error, unreadable(path, result.error));
        return std::nullopt;
    case PicturePreparation::Outcome::NoFile:
        prompter().message(Prompter::Kind::Error,
                           QStringLiteral("Die Datei „%1“ ist nicht mehr vorhanden.").arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return std::nullopt;
}

void PicturesController::show(const QByteArray &bytes, const QString &)
{
    m_viewBytes = bytes;
    // Bytes that cannot be decoded leave a null view and no bytes, so the view is hidden and
    // copying is disabled.
    m_view = bytes.isEmpty() ? QImage() : PictureImage::fromBytes(bytes, ViewSide);
    if (m_view.isNull())
        m_viewBytes.clear();
}

void PicturesController::clearView()
{
    m_view = QImage();
    m_viewBytes.clear();
}

void PicturesController::copyToClipboard()
{
    if (m_viewBytes.isEmpty())
        return;
    // Decoded without a side limit, so a picture of 1600 × 1200 goes out at that size rather than
    // at the 1024 of the view.
    const QImage picture = PictureImage::fromBytes(m_viewBytes);
    if (picture.isNull()) {
        prompter().message(Prompter::Kind::Error, QStringLiteral("Das Bild kann nicht gelesen werden."));
        return;
    }
    m_clipboard(picture);
    prompter().message(Prompter::Kind::Information, clipboardMessage(picture.size()));
}
