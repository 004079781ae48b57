#include "masterdata/StoredFileKind.h"

namespace {

StoredFileKind::Failure fixed(Prompter::Kind kind, const QString &text)
{
    return {kind, [text](const QString &) { return text; }};
}

StoredFileKind makePictures()
{
    StoredFileKind k;
    k.table = QStringLiteral("Bilder");
    k.key = QStringLiteral("ID_Bilder");
    k.name = QStringLiteral("Bildname");
    k.fileName = QStringLiteral("Dateiname");
    k.bytes = QStringLiteral("Bild");
    k.counter = IdCounter::Counter::Bilder;
    k.order = QStringLiteral("Bildname COLLATE DE, ID_Bilder");
    k.placeholder = QStringLiteral("Ohne Bild");
    k.gone = QStringLiteral("Das Bild ist nicht mehr vorhanden oder geschützt.");
    k.listing = "Bilder lesen";
    k.reading = "Bild lesen";
    k.creating = "Bild anlegen";
    k.changing = "Bild ersetzen";
    k.deleting = "Bild löschen";

    k.captions = {QStringLiteral("Bildinfo"),         QStringLiteral("Bilder"),
                  QStringLiteral("Bild  anlegen"),    QStringLiteral("Bild ändern "),
                  QStringLiteral("Bild löschen"),     QStringLiteral("Bild neu anlegen"),
                  QStringLiteral("Bild ersetzen"),    QStringLiteral("Dateiname")};
    k.chooserTitle = QStringLiteral("Bild auswählen");
    k.fileFilter = QStringLiteral("JPEG Bilder|*.jpg;*.jpeg;*:|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                                  "JPEG-Grafikdatei (*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg");
    k.descriptionLimit = 24;
    k.changeReplacesFile = true;
    k.showsNamedFilesOnly = true;
    k.unpreparedCreateCloses = true;

    k.deleteQuestion = QStringLiteral("Möchten Sie dieses Bild  aus der Datenbank entfernen?");
    k.changeQuestion = QStringLiteral("Möchten Sie das Bild wirklich ersetzen?");
    k.unpreparedChange = QStringLiteral("Kann das Bild nicht erstellen");
    // The counter of Bilder has no message of its own: either step's failure is said here.
    k.createFailed = {Prompter::Kind::Error, [](const QString &reason) {
                          return reason.isEmpty() ? QStringLiteral("Das Bild kann nicht gespeichert werden.") : reason;
                      }};
    k.changeFailed = fixed(Prompter::Kind::Error, QStringLiteral("Fehler beim erstellen !"));
    k.deleteFailed = {Prompter::Kind::Error,
                      [](const QString &reason) { return QStringLiteral("Das Bild kann nicht gelöscht werden:\n%1").arg(reason); }};
    return k;
}

StoredFileKind makeDocuments()
{
    StoredFileKind k;
    k.table = QStringLiteral("Dokumente");
    k.key = QStringLiteral("ID_Dokumente");
    k.name = QStringLiteral("Dokumentname");
    k.fileName = QStringLiteral("Dokumentdatei");
    k.bytes = QStringLiteral("Dokumentspeicher");
    k.counter = IdCounter::Counter::Dokumente;
    k.order = QStringLiteral("ID_Dokumente"); // the order they were stored in
    k.gone = QStringLiteral("Das Dokument ist nicht mehr vorhanden.");
    k.listing = "Dokumente lesen";
    k.reading = "Dokument lesen";
    k.creating = "Dokument anlegen";
    k.changing = "Dokument ändern";
    k.deleting = "Dokument löschen";

    k.captions = {QStringLiteral("Dokumente/Daten"), QStringLiteral("Dokumente"),
                  QStringLiteral("Anlegen"),         QStringLiteral("Ändern"),
                  QStringLiteral("Löschen"),         QStringLiteral("TEXT ANLEGEN"),
                  QStringLiteral("TEXT ÄNDERN"),     QStringLiteral("Textdateiname")};
    k.chooserTitle = QStringLiteral("Dokument auswählen");
    // "Text " first, so that it is the filter selected.
    k.fileFilter = QStringLiteral("Text |*.txt;*.rtf;*.pdf;*.doc|Prüfmittel - Datenbank|*.czw|Alles|*.*|Excel Tabelle|*.xls");
    k.descriptionLimit = 50;
    k.fileNameLimit = 50;

    k.deleteQuestion = QStringLiteral("Möchten Sie das Textdokument wirklich löschen");
    // The counter's own failure ("FEHLER  BEIM INDEX ANLEGEN") is said by the counter.
    k.createFailed = fixed(Prompter::Kind::Warning, QStringLiteral("FEHLER BEIM TEXT - EINFÜGEN"));
    k.changeFailed = fixed(Prompter::Kind::Warning, QStringLiteral("FEHLER BEIM TEXT - ÄNDERN"));
    k.deleteFailed = fixed(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen"));
    return k;
}

} // namespace

const StoredFileKind &StoredFileKind::pictures()
{
    static const StoredFileKind kind = makePictures();
    return kind;
}

const StoredFileKind &StoredFileKind::documents()
{
    static const StoredFileKind kind = makeDocuments();
    return kind;
}
