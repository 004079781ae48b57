#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "masterdata/PicturePreparation.h"

#include <QImage>
#include <QObject>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <functional>

class RegisterData;

// The panel "Bildinfo" on page "Info": the pictures of table Bilder with their list, the view of
// the current one, adding ("Bild  anlegen" with its sub-panel "Bild neu anlegen"), replacing
// ("Bild ändern " with "Bild ersetzen"), deleting, the format in which new pictures are stored,
// and copying the shown picture to the clipboard. The placeholder "Ohne Bild" is never shown,
// replaced or deleted. Nothing changes while the register connection is read-only.
class PicturesController final : public QObject {
    Q_OBJECT
public:
    enum class SubPanel { None, Create, Replace }; // "Bild neu anlegen", "Bild ersetzen"
    using Format = PicturePreparation::Format;
    static constexpr int DescriptionLimit = 24; // "Beschreibung"
    // The view shows pictures reduced to this longer side; the clipboard gets the whole picture.
    static constexpr int ViewSide = 1024;

    PicturesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~PicturesController() override;

    static QString fileFilter();
    static QString replaceQuestion();
    static QString deleteQuestion();
    static QString clipboardMessage(const QSize &size);

    // The list: ID_Bilder, Bildname, Dateiname by description.
    QSqlQueryModel *model() { return &m_model; }
    int currentRow() const { return m_currentRow; }
    int currentId() const;
    QString currentName() const;
    // Moving in the list: the view shows the row's picture while the panel is open.
    void setCurrentRow(int row);
    void reload();
    bool listEnabled() const { return m_subPanel != SubPanel::Replace; }

    // "Bilder" shows the panel with the current picture; "X" cancels a sub-panel and hides it.
    bool panelVisible() const { return m_visible; }
    void showPanel();
    void closePanel();

    // The view: the picture shown (reduced for showing), hidden when there is none.
    bool viewVisible() const { return !m_view.isNull(); }
    const QImage &view() const { return m_view; }

    Format format() const { return m_format; }
    void setFormat(Format format);

    bool canChange() const;
    SubPanel subPanel() const { return m_subPanel; }
    QString fileName() const { return m_fileName; }      // "Dateiname"
    QString description() const { return m_description; } // "Beschreibung"
    void setDescription(const QString &text);

    void startCreate();  // "Bild  anlegen"
    void startReplace(); // "Bild ändern "
    void confirm();      // "O K" of the open sub-panel
    void cancel();       // "Abbrechen"
    void remove();       // "Bild löschen"
    // "Bild in die Zwischenablage kopieren": the shown picture, whole, and its size in a message.
    void copyToClipboard();
    bool copyEnabled() const { return viewVisible(); }

    // Where copied pictures go; by default the system clipboard.
    using Clipboard = std::function<void(const QImage &)>;
    void setClipboard(Clipboard clipboard) { m_clipboard = std::move(clipboard); }

    // The bytes a sub-panel prepared and holds until it stores or closes.
    const QByteArray &buffer() const { return m_buffer; }

signals:
    void changed();
    void listReloaded();
    // A picture was stored, replaced or deleted: what instruments show may have changed.
    void picturesChanged();

private:
    void showCurrent();           // the display part of "Bilder"
    void showBytes(const QByteArray &bytes);
    bool currentIsPlaceholder() const;
    void releaseList();
    // Prepares the chosen file; the failure boxes of the preparation are shown here.
    bool prepare();
    void moveTo(int id);

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    CheckedQueryModel m_model;
    int m_currentRow = -1;
    bool m_visible = false;
    QImage m_view;
    QByteArray m_viewBytes; // the bytes the view was made from, for the clipboard
    Format m_format = Format::Max650;
    SubPanel m_subPanel = SubPanel::None;
    QString m_path; // the chosen file
    QString m_fileName;
    QString m_description;
    QByteArray m_buffer;
    Clipboard m_clipboard;
};
