/*
 * Describes the two stored-file kinds. Each is built once, on the first call, as a function-local
 * static and handed out by reference, so stores and controllers can hold a reference for as long
 * as the program runs. Designated initializers name the fields in declaration order. Fields left
 * out keep the defaults set in the header: documents have no placeholder, no change question and
 * no unpreparedChange text, and their three flags stay false; pictures keep fileNameLimit 0, so
 * their file name is always the chosen file's. Each Failure turns the engine's reason into the
 * message shown, either by using the reason or by ignoring it.
 */
#include "masterdata/StoredFileKind.h"

namespace {

// Makes a Failure whose text is the same whatever reason is given. The lambda captures text by
// value, so the message outlives the argument.
StoredFileKind::Failure fixed(Prompter::Kind kind, const QString &text)
{
    return {kind, [text](const QString &) { return text; }};
}

} // namespace

const StoredFileKind &StoredFileKind::pictures()
{
    // The description "Ohne Bild" is this kind's placeholder: StoredFileStore spares that row in
    // updates and deletions, and the controller treats it as protected.
    static const StoredFileKind kind{
        .table = QStringLiteral("Bilder"),
        .key = QStringLiteral("ID_Bilder"),
        .name = QStringLiteral("Bildname"),
        .fileName = QStringLiteral("Dateiname"),
        .bytes = QStringLiteral("Bild"),
        .counter = IdCounter::Counter::Bilder,
        .order = QStringLiteral("Bildname COLLATE DE, ID_Bilder"),
        .placeholder = QStringLiteral("Ohne Bild"),
        .gone = QStringLiteral("Das Bild ist nicht mehr vorhanden oder geschützt."),
        .listing = "Bilder lesen", .reading = "Bild lesen", .creating = "Bild anlegen", .changing = "Bild ersetzen",
        .deleting = "Bild löschen",
        .captions = {.panel = QStringLiteral("Bildinfo"), .list = QStringLiteral("Bilder"),
                     .create = QStringLiteral("Bild  anlegen"), .change = QStringLiteral("Bild ändern "),
                     .remove = QStringLiteral("Bild löschen"), .createPanel = QStringLiteral("Bild neu anlegen"),
                     .changePanel = QStringLiteral("Bild ersetzen"), .fileName = QStringLiteral("Dateiname")},
        .chooserTitle = QStringLiteral("Bild auswählen"),
        .fileFilter = QStringLiteral("JPEG Bilder|*.jpg;*.jpeg;*:|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                                     "JPEG-Grafikdatei (*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg"),
        .descriptionLimit = 24,
        .changeReplacesFile = true,
        .showsNamedFilesOnly = true,
        .unpreparedCreateCloses = true,
        .deleteQuestion = QStringLiteral("Möchten Sie dieses Bild  aus der Datenbank entfernen?"),
        .changeQuestion = QStringLiteral("Möchten Sie das Bild wirklich ersetzen?"),
        .unpreparedChange = QStringLiteral("Kann das Bild nicht erstellen"),
        // The counter of Bilder has no message of its own: either step's failure is said here.
        .createFailed = {Prompter::Kind::Error,
                         [](const QString &reason) {
                             // A failure without a reason, such as an empty error string, falls
                             // back to the fixed sentence. Otherwise the engine's reason is shown
                             // unchanged.
                             return reason.isEmpty() ? QStringLiteral("Das Bild kann nicht gespeichert werden.") : reason;
                         }},
        .changeFailed = fixed(Prompter::Kind::Error, QStringLiteral("Fehler beim erstellen !")),
        .deleteFailed = {Prompter::Kind::Error,
                         [](const QString &reason) { return QStringLiteral("Das Bild kann nicht gelöscht werden:\n%1").arg(reason); }},
    };
    // The reference stays valid after return because the object is static, not a temporary.
    return kind;
}

const StoredFileKind &StoredFileKind::documents()
{
    // No placeholder is set, so every document row may be shown, changed or deleted.
    static const StoredFileKind kind{
        .table = QStringLiteral("Dokumente"),
        .key = QStringLiteral("ID_Dokumente"),
        .name = QStringLiteral("Dokumentname"),
        .fileName = QStringLiteral("Dokumentdatei"),
        .bytes = QStringLiteral("Dokumentspeicher"),
        .counter = IdCounter::Counter::Dokumente,
        .order = QStringLiteral("ID_Dokumente"), // the order they were stored in
        .gone = QStringLiteral("Das Dokument ist nicht mehr vorhanden."),
        .listing = "Dokumente lesen", .reading = "Dokument lesen", .creating = "Dokument anlegen",
        .changing = "Dokument ändern", .deleting = "Dokument löschen",
        .captions = {.panel = QStringLiteral("Dokumente/Daten"), .list = QStringLiteral("Dokumente"),
                     .create = QStringLiteral("Anlegen"), .change = QStringLiteral("Ändern"), .remove = QStringLiteral("Löschen"),
                     .createPanel = QStringLiteral("TEXT ANLEGEN"), .changePanel = QStringLiteral("TEXT ÄNDERN"),
                     .fileName = QStringLiteral("Textdateiname")},
        .chooserTitle = QStringLiteral("Dokument auswählen"),
        // "Text " first, so that it is the filter selected.
        .fileFilter = QStringLiteral("Text |*.txt;*.rtf;*.pdf;*.doc|Prüfmittel - Datenbank|*.czw|Alles|*.*|Excel Tabelle|*.xls"),
        .descriptionLimit = 50,
        .fileNameLimit = 50,
        .deleteQuestion = QStringLiteral("Möchten Sie das Textdokument wirklich löschen"),
        // The counter's own failure ("FEHLER  BEIM INDEX ANLEGEN") is said by the counter.
        .createFailed = fixed(Prompter::Kind::Warning, QStringLiteral("FEHLER BEIM TEXT - EINFÜGEN")),
        .changeFailed = fixed(Prompter::Kind::Warning, QStringLiteral("FEHLER BEIM TEXT - ÄNDERN")),
        .deleteFailed = fixed(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen")),
    };
    return kind;
}
