#pragma once

#include "masterdata/PicturePreparation.h"
#include "masterdata/StoredFilesController.h"

#include <QImage>
#include <functional>

// The panel "Bildinfo" on page "Info": the stored-file panel over the pictures of table Bilder
// (StoredFileKind::pictures()), with adding ("Bild  anlegen" with its sub-panel "Bild neu
// anlegen"), replacing ("Bild ändern " with "Bild ersetzen"), the format in which new pictures
// are stored, and copying the shown picture to the clipboard. The placeholder "Ohne Bild" is
// never shown, replaced or deleted.
class PicturesController final : public StoredFilesController {
    Q_OBJECT
public:
    using Format = PicturePreparation::Format;
    // The view shows pictures reduced to this longer side; the clipboard gets the whole picture.
    static constexpr int ViewSide = 1024;

    PicturesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    static QString fileFilter() { return StoredFileKind::pictures().fileFilter; }
    static QString replaceQuestion() { return StoredFileKind::pictures().changeQuestion; }
    static QString deleteQuestion() { return StoredFileKind::pictures().deleteQuestion; }
    static QString clipboardMessage(const QSize &size);

    // The view: the picture shown (reduced for showing), hidden when there is none.
    bool viewVisible() const { return !m_view.isNull(); }
    const QImage &view() const { return m_view; }

    Format format() const { return m_format; }
    void setFormat(Format format);

    void startReplace() { startChange(); } // "Bild ändern "
    // "Bild in die Zwischenablage kopieren": the shown picture, whole, and its size in a message.
    void copyToClipboard();
    bool copyEnabled() const { return viewVisible(); }

    // Where copied pictures go; by default the system clipboard.
    using Clipboard = std::function<void(const QImage &)>;
    void setClipboard(Clipboard clipboard) { m_clipboard = std::move(clipboard); }

signals:
    // A picture was stored, replaced or deleted: what instruments show may have changed.
    void picturesChanged();

protected:
    // The picture in the chosen format; the failure boxes of the preparation are shown here.
    std::optional<QByteArray> prepare(const QString &path) override;
    void show(const QByteArray &bytes, const QString &fileName) override;
    void clearView() override;

private:
    QImage m_view;
    QByteArray m_viewBytes; // the bytes the view was made from, for the clipboard
    Format m_format = Format::Max650;
    Clipboard m_clipboard;
};
