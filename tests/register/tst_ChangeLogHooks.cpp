/*
 * Each test row makes one kind of change through the program's own stores and controllers and then
 * reads back the change log. Before every test function and data row, init opens a fresh register
 * and logs in as Admin, and cleanup drops it, so each row starts from the same seeded rows.
 * arrange inserts any rows a kind needs directly with SQL, change performs the kind, and entries
 * turns the log into comparable strings. The failure tests use refuse on OpenRegister to make one
 * table operation fail, then check that the data, the log and its counter in Inc all stay as they
 * were. Further tests check that no password or hash reaches the log and that a read-only login
 * writes nothing.
 */
#include "db/Sql.h"
#include "instruments/InstrumentStore.h"
#include "masterdata/AddressesController.h"
#include "masterdata/MasterTableStore.h"
#include "masterdata/StoredFileStore.h"
#include "masterdata/UserStore.h"
#include "instruments/InfoController.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogVerifier.h"
#include "support/OpenRegister.h"

#include <QSqlQuery>
#include <QTest>

// The changes the stores make leave exactly their entries in the change log, with the logged-in
// user, the old and the new value, in the same transaction as the change.
class tst_ChangeLogHooks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeLeavesItsEntries_data();
    void changeLeavesItsEntries();
    void failedChangeLeavesNoEntry_data();
    void failedChangeLeavesNoEntry();
    void failureIsShown_data();
    void failureIsShown();
    void noPasswordOrHashInTheLog();
    void readOnlyLoginWritesNothing();

private:
    // Every entry as "Vorgang|Tabelle|Zeile|Kennung|Feld|Alt|Neu|Grund", NULL shown as "-".
    QStringList entries();
    // The rows a kind of change needs beforehand, written without the program (so without entries).
    bool arrange(const QString &kind);
    // Performs one named kind of change and returns whether the program reported success; a kind
    // it does not know returns false, so a misspelt data row fails instead of passing silently.
    bool change(const QString &kind);
    // Replaced by init for every test function and data row, so neither rows nor entries carry
    // over between cases.
    std::unique_ptr<OpenRegister> m_reg;
};

namespace {

// Describes the Lagerort master table by its name, key column, id counter and two editable
// columns; MasterTableStore takes its values in this column order, as the expected entries for
// "place created" show (Keller goes to Lagerort, Regal 1 to Lagerfach).
MasterTable places()
{
    return MasterTable{QStringLiteral("Lagerort"), QStringLiteral("ID_Lagerort"), IdCounter::Counter::Lagerort,
                       {QStringLiteral("Lagerort"), QStringLiteral("Lagerfach")}};
}

// A stored picture's bytes, five of them.
QByteArray storedPicture()
{
    // arrange stores exactly these bytes, so the old value of a replaced picture is logged as "(5
    // Bytes)", and "picture stored unchanged" passes them again to match the stored content.
    return QByteArray("\xff\xd8\x01\xff\xd9", 5);
}

// Selects the address with the given id and makes it the print address. Success means the id was
// listed and the shared prompter recorded nothing at all, so an error or a question counts as
// failure.
bool choosePrintAddress(OpenRegister &reg, int id)
{
    AddressesController addresses(reg.data, reg.session, reg.prompter);
    const int row = addresses.rowOf(id);
    // A negative row means the controller does not list this id.
    if (row < 0)
        return false;
    addresses.setCurrentRow(row);
    addresses.usePrintAddress();
    return reg.prompter.records().isEmpty();
}

} // namespace

void tst_ChangeLogHooks::init()
{
    // A new register per case gives every row the same starting data and an empty change log.
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    // entries() flags any entry whose user is not id 1 named Admin, so this login is what every
    // expected entry assumes.
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_ChangeLogHooks::cleanup()
{
    m_reg.reset();
}

QStringList tst_ChangeLogHooks::entries()
{
    QStringList list;
    QSqlQuery q(m_reg->data.db());
    // Columns 0 to 7 form the compared string, while user id and name (8 and 9) are only checked.
    // If the query fails, the single marker returned makes every comparison fail visibly, even
    // against an expected empty list.
    if (!Sql::exec(q, QStringLiteral("SELECT Vorgang, Tabelle, Zeile, Kennung, Feld, Alt, Neu, Grund, ID_User, Benutzer "
                                     "FROM [Änderungsprotokoll] ORDER BY ID_Protokoll"),
                   "Teststatement"))
        return {QStringLiteral("nicht lesbar")};
    while (q.next()) {
        QStringList fields;
        // Only the eight descriptive columns are joined; a NULL becomes "-", so a NULL Grund
        // always ends the string with "|-".
        for (int i = 0; i < 8; ++i)
            fields << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        // Every entry names the logged-in user.
        if (q.value(8).toInt() != 1 || q.value(9).toString() != QLatin1String("Admin"))
            fields << QStringLiteral("falscher Benutzer");
        // For example, the Intervall change of instrument 1 becomes "geändert|Verwaltung|1|TM
        // 0001|Intervall|12|24|-".
        list << fields.join(QLatin1Char('|'));
    }
    return list;
}

bool tst_ChangeLogHooks::arrange(const QString &kind)
{
    QSqlQuery q(m_reg->data.db());
    // Every picture kind except creation needs picture 1 to exist already; creation must start
    // without it, since its expected entries name id 1.
    if (kind.startsWith(QLatin1String("picture")) && kind != QLatin1String("picture created"))
        return Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (1, ?, ?, ?)"),
                         {storedPicture(), QStringLiteral("Messschieber"), QStringLiteral("ms.jpg")}, "Teststatement");
    // Scrap kinds need a Schrott row with id 1 and Kennung MS 0009, which the expected deletion
    // entry names.
    if (kind.startsWith(QLatin1String("scrap")))
        return Sql::exec(q, QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung, Verschrottet) VALUES (1, ?, ?)"),
                         {QStringLiteral("MS 0009"), QStringLiteral("03.01.2025")}, "Teststatement");
    // All other kinds work on rows the register already holds.
    return true;
}

bool tst_ChangeLogHooks::change(const QString &kind)
{
    QSqlDatabase db = m_reg->data.db();
    // Three values are written but only Bemerkung and Intervall are expected in the log. The
    // remark's semicolon and quotes check that values are logged verbatim.
    if (kind == QLatin1String("instrument changed"))
        return InstrumentStore(db).update(1, {{QStringLiteral("Intervall"), 24}, {QStringLiteral("Bemerkung"), QStringLiteral("Neu; \"A\"")},
                                               {QStringLiteral("Lagerort"), 1}});
    // An empty string is expected to log its new value as NULL, shown as "-".
    if (kind == QLatin1String("instrument field emptied"))
        return InstrumentStore(db).setValue(3, QStringLiteral("Bemerkung"), QString());
    if (kind == QLatin1String("instrument unchanged"))
        return InstrumentStore(db).setValue(1, QStringLiteral("Intervall"), QStringLiteral("12"));
    // Loads instrument 3 first, then updates it only if it still matches the loaded copy; only the
    // Stored outcome counts as success.
    if (kind == QLatin1String("instrument changed from its loaded copy")) {
        InstrumentStore store(db);
        const auto loaded = store.record(3);
        return loaded && store.updateIfUnchanged(3, {{QStringLiteral("Letzte-Prüfung"), QStringLiteral("01.12.2026")}}, *loaded)
                             == InstrumentStore::Update::Stored;
    }
    // The empty Bemerkung is expected to leave no entry; only the three filled fields are logged
    // for the new id 9.
    if (kind == QLatin1String("instrument created")) {
        ScriptedPrompter prompter;
        return InstrumentStore(db)
            .create({{QStringLiteral("Kennung"), QStringLiteral("XY 0009")}, {QStringLiteral("Intervall"), 6},
                     {QStringLiteral("Erste-Prüfung"), QStringLiteral("02.01.2026")}, {QStringLiteral("Bemerkung"), QString()}},
                    prompter)
            .has_value();
    }
    if (kind == QLatin1String("place changed"))
        return MasterTableStore(db, places()).update(2, {QStringLiteral("Werk. Halle1"), QStringLiteral("Schrank 3")});
    if (kind == QLatin1String("place created")) {
        ScriptedPrompter prompter;
        // The local prompter holds no queued answers, so creation must succeed without asking
        // anything.
        return MasterTableStore(db, places()).create({QStringLiteral("Keller"), QStringLiteral("Regal 1")}, &prompter).ok();
    }
    if (kind == QLatin1String("place deleted"))
        return MasterTableStore(db, places()).remove(2);
    if (kind == QLatin1String("user changed")) {
        UserStore users(db);
        // User 2 is the one logged as Gast.
        auto user = users.byId(2);
        if (!user)
            return false;
        user->rights = QStringLiteral("rw");
        user->lastName = QStringLiteral("Besucher");
        // std::nullopt leaves the password alone, so no Kennwort entry is expected.
        return users.update(*user, std::nullopt);
    }
    if (kind == QLatin1String("user deleted"))
        return UserStore(db).remove(2);
    // Built only after every instrument, place and user kind has been ruled out; the remaining
    // kinds need one of these two stores.
    const StoredFileStore pictures(db, StoredFileKind::pictures());
    const StoredFileStore documents(db, StoredFileKind::documents());
    if (kind == QLatin1String("picture created"))
        return pictures.create(QStringLiteral("Messschieber"), QStringLiteral("messschieber.jpg"), QByteArray("\xff\xd8\xff\xd9", 4)).ok();
    if (kind == QLatin1String("picture renamed"))
        return pictures.update(1, QStringLiteral("Messschieber 150"), QStringLiteral("ms150.jpg"), std::nullopt);
    if (kind == QLatin1String("picture's bytes replaced"))
        return pictures.update(1, QStringLiteral("Messschieber"), QStringLiteral("ms.jpg"), QByteArray(7, 'x'));
    // Same size but different content still leaves an entry, "(5 Bytes)" to "(5 Bytes)", so the
    // comparison goes by content, not length.
    if (kind == QLatin1String("picture's bytes replaced by as many"))
        return pictures.update(1, QStringLiteral("Messschieber"), QStringLiteral("ms.jpg"), QByteArray(5, 'x'));
    // Same name, file name and bytes as stored, so no entry is expected.
    if (kind == QLatin1String("picture stored unchanged"))
        return pictures.update(1, QStringLiteral("Messschieber"), QStringLiteral("ms.jpg"), storedPicture());
    if (kind == QLatin1String("picture deleted"))
        return pictures.remove(1);
    if (kind == QLatin1String("document created")) {
        ScriptedPrompter prompter;
        return documents.create(QStringLiteral("Prüfanweisung"), QStringLiteral("pa.txt"), QByteArray("Anweisung"), &prompter).ok();
    }
    // The file name matches what document 24 already has, so only Dokumentname and
    // Dokumentspeicher are expected.
    if (kind == QLatin1String("document changed"))
        return documents.update(24, QStringLiteral("Messbalken 2m"), QStringLiteral("Messbalken.txt"), QByteArray("neu"));
    if (kind == QLatin1String("document renamed"))
        return documents.update(24, QStringLiteral("Messbalken"), QStringLiteral("Messbalken-2.txt"), std::nullopt);
    if (kind == QLatin1String("document deleted"))
        return documents.remove(24);
    // Scrap deletion runs through InfoController as a user would: showScrap loads the list, a
    // queued Yes answers the confirmation, and row 0 is deleted. Success means the confirmation
    // question is the only message, so an added error message fails the kind.
    if (kind == QLatin1String("scrap entry deleted")) {
        InfoController info(m_reg->data, m_reg->session, m_reg->prompter);
        if (!info.showScrap())
            return false;
        m_reg->prompter.answer(Prompter::Answer::Yes);
        info.deleteScrapEntry(0);
        return m_reg->prompter.messages() == QStringList{QStringLiteral("Möchten Sie wirklich diesen Datensatz löschen")};
    }
    // The current print address is 21 (the expected old value), so choosing 22 changes it, while
    // choosing 21 again leaves it as it is.
    if (kind == QLatin1String("print address chosen"))
        return choosePrintAddress(*m_reg, 22);
    if (kind == QLatin1String("print address chosen again"))
        return choosePrintAddress(*m_reg, 21);
    return false;
}

void tst_ChangeLogHooks::changeLeavesItsEntries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("instrument changed")
        << "instrument changed"
        << QStringList{"geändert|Verwaltung|1|TM 0001|Bemerkung|Musterdatensatz  -  MUSTER LÖSCHEN|Neu; \"A\"|-",
                       "geändert|Verwaltung|1|TM 0001|Intervall|12|24|-"};
    QTest::newRow("instrument field emptied")
        << "instrument field emptied" << QStringList{"geändert|Verwaltung|3|DS 0001|Bemerkung|Musterdatensatz  -  MUSTER LÖSCHEN|-|-"};
    // Writing a value equal to the stored one must leave no entry at all.
    QTest::newRow("instrument unchanged") << "instrument unchanged" << QStringList{};
    QTest::newRow("instrument changed from its loaded copy")
        << "instrument changed from its loaded copy" << QStringList{"geändert|Verwaltung|3|DS 0001|Letzte-Prüfung|10.11.2012|01.12.2026|-"};
    QTest::newRow("instrument created") << "instrument created"
                                        << QStringList{"neu|Verwaltung|9|XY 0009|Erste-Prüfung|-|02.01.2026|-",
                                                       "neu|Verwaltung|9|XY 0009|Intervall|-|6|-", "neu|Verwaltung|9|XY 0009|Kennung|-|XY 0009|-"};
    QTest::newRow("place changed") << "place changed" << QStringList{"geändert|Lagerort|2|Werk. Halle1|Lagerfach|Schrank Nr.1/2|Schrank 3|-"};
    QTest::newRow("place created") << "place created"
                                   << QStringList{"neu|Lagerort|5|Keller|Lagerfach|-|Regal 1|-", "neu|Lagerort|5|Keller|Lagerort|-|Keller|-"};
    QTest::newRow("place deleted") << "place deleted" << QStringList{"gelöscht|Lagerort|2|Werk. Halle1|-|-|-|-"};
    QTest::newRow("user changed") << "user changed"
                                  << QStringList{"geändert|Kenner|2|Gast|Nachname|Gast|Besucher|-", "geändert|Kenner|2|Gast|Rechte|r|rw|-"};
    QTest::newRow("user deleted") << "user deleted" << QStringList{"gelöscht|Kenner|2|Gast|-|-|-|-"};
    // Bytes appear by their size only.
    QTest::newRow("picture created") << "picture created"
                                     << QStringList{"neu|Bilder|1|Messschieber|Bild|-|(4 Bytes)|-", "neu|Bilder|1|Messschieber|Bildname|-|Messschieber|-",
                                                    "neu|Bilder|1|Messschieber|Dateiname|-|messschieber.jpg|-"};
    QTest::newRow("picture renamed") << "picture renamed"
                                     << QStringList{"geändert|Bilder|1|Messschieber 150|Bildname|Messschieber|Messschieber 150|-",
                                                    "geändert|Bilder|1|Messschieber 150|Dateiname|ms.jpg|ms150.jpg|-"};
    QTest::newRow("picture's bytes replaced") << "picture's bytes replaced"
                                              << QStringList{"geändert|Bilder|1|Messschieber|Bild|(5 Bytes)|(7 Bytes)|-"};
    QTest::newRow("picture's bytes replaced by as many") << "picture's bytes replaced by as many"
                                                         << QStringList{"geändert|Bilder|1|Messschieber|Bild|(5 Bytes)|(5 Bytes)|-"};
    QTest::newRow("picture stored unchanged") << "picture stored unchanged" << QStringList{};
    QTest::newRow("picture deleted") << "picture deleted" << QStringList{"gelöscht|Bilder|1|Messschieber|-|-|-|-"};
    QTest::newRow("document created") << "document created"
                                      << QStringList{"neu|Dokumente|25|Prüfanweisung|Dokumentdatei|-|pa.txt|-",
                                                     "neu|Dokumente|25|Prüfanweisung|Dokumentname|-|Prüfanweisung|-",
                                                     "neu|Dokumente|25|Prüfanweisung|Dokumentspeicher|-|(9 Bytes)|-"};
    QTest::newRow("document changed") << "document changed"
                                      << QStringList{"geändert|Dokumente|24|Messbalken 2m|Dokumentname|Messbalken|Messbalken 2m|-",
                                                     "geändert|Dokumente|24|Messbalken 2m|Dokumentspeicher|(161 Bytes)|(3 Bytes)|-"};
    QTest::newRow("document renamed") << "document renamed"
                                      << QStringList{"geändert|Dokumente|24|Messbalken|Dokumentdatei|Messbalken.txt|Messbalken-2.txt|-"};
    QTest::newRow("document deleted") << "document deleted" << QStringList{"gelöscht|Dokumente|24|Messbalken|-|-|-|-"};
    QTest::newRow("scrap entry deleted") << "scrap entry deleted" << QStringList{"gelöscht|Schrott|1|MS 0009|-|-|-|-"};
    // The Inc row has no Kennung, so that column is NULL and shown as "-".
    QTest::newRow("print address chosen") << "print address chosen" << QStringList{"geändert|Inc|1|-|Druckadresse|21|22|-"};
    QTest::newRow("print address chosen again") << "print address chosen again" << QStringList{};
}

void tst_ChangeLogHooks::changeLeavesItsEntries()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    // Arranging happens without the program, so any entry found afterwards comes from change
    // alone.
    QVERIFY(arrange(kind));
    QVERIFY(change(kind));
    QCOMPARE(entries(), expected);
    // After the entries match, the whole log must still pass the verifier, which reports why if it
    // does not.
    const auto verified = ChangeLogVerifier::verify(m_reg->data.db());
    QVERIFY2(verified.intact(), qPrintable(verified.message));
}

void tst_ChangeLogHooks::failedChangeLeavesNoEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");     // refused
    QTest::addColumn<QString>("operation"); // refused there
    // Each statement returns one value whose change would show that the refused operation left
    // part of its work behind.
    QTest::addColumn<QString>("unchanged"); // a statement whose answer the failure must not change
    const QString remark = QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE ID_Verwaltung = 1");
    QTest::newRow("instrument refused") << "instrument changed" << "Verwaltung" << "UPDATE" << remark;
    // Refusing only the log insert must also undo the data change, which shows both share one
    // transaction.
    QTest::newRow("instrument's entry refused") << "instrument changed" << "Änderungsprotokoll" << "INSERT" << remark;
    QTest::newRow("new instrument's entry refused") << "instrument created" << "Änderungsprotokoll" << "INSERT"
                                                    << "SELECT COUNT(*) FROM Verwaltung";
    QTest::newRow("place's entry refused") << "place changed" << "Änderungsprotokoll" << "INSERT"
                                           << "SELECT Lagerfach FROM Lagerort WHERE ID_Lagerort = 2";
    QTest::newRow("place deletion's entry refused") << "place deleted" << "Änderungsprotokoll" << "INSERT"
                                                    << "SELECT COUNT(*) FROM Lagerort";
    QTest::newRow("user's entry refused") << "user changed" << "Änderungsprotokoll" << "INSERT"
                                          << "SELECT Rechte FROM Kenner WHERE ID_User = 2";
    const QString picture = QStringLiteral("SELECT Bildname || '/' || Dateiname || '/' || length(Bild) FROM Bilder WHERE ID_Bilder = 1");
    QTest::newRow("picture refused") << "picture's bytes replaced" << "Bilder" << "UPDATE" << picture;
    QTest::newRow("picture's entry refused") << "picture renamed" << "Änderungsprotokoll" << "INSERT" << picture;
    QTest::newRow("picture bytes' entry refused") << "picture's bytes replaced" << "Änderungsprotokoll" << "INSERT" << picture;
    QTest::newRow("new picture's entry refused") << "picture created" << "Änderungsprotokoll" << "INSERT"
                                                 << "SELECT COUNT(*) FROM Bilder";
    QTest::newRow("picture deletion refused") << "picture deleted" << "Bilder" << "DELETE" << "SELECT COUNT(*) FROM Bilder";
    QTest::newRow("picture deletion's entry refused") << "picture deleted" << "Änderungsprotokoll" << "INSERT"
                                                      << "SELECT COUNT(*) FROM Bilder";
    const QString document =
        QStringLiteral("SELECT Dokumentname || '/' || Dokumentdatei || '/' || length(Dokumentspeicher) FROM Dokumente WHERE ID_Dokumente = 24");
    QTest::newRow("document refused") << "document changed" << "Dokumente" << "UPDATE" << document;
    QTest::newRow("document's entry refused") << "document changed" << "Änderungsprotokoll" << "INSERT" << document;
    QTest::newRow("new document's entry refused") << "document created" << "Änderungsprotokoll" << "INSERT"
                                                  << "SELECT COUNT(*) FROM Dokumente";
    QTest::newRow("document deletion refused") << "document deleted" << "Dokumente" << "DELETE" << "SELECT COUNT(*) FROM Dokumente";
    QTest::newRow("document deletion's entry refused") << "document deleted" << "Änderungsprotokoll" << "INSERT"
                                                       << "SELECT COUNT(*) FROM Dokumente";
    QTest::newRow("scrap deletion refused") << "scrap entry deleted" << "Schrott" << "DELETE" << "SELECT COUNT(*) FROM Schrott";
    QTest::newRow("scrap deletion's entry refused") << "scrap entry deleted" << "Änderungsprotokoll" << "INSERT"
                                                    << "SELECT COUNT(*) FROM Schrott";
    QTest::newRow("print address refused") << "print address chosen" << "Inc" << "UPDATE" << "SELECT Druckadresse FROM Inc";
    QTest::newRow("print address's entry refused") << "print address chosen" << "Änderungsprotokoll" << "INSERT"
                                                   << "SELECT Druckadresse FROM Inc";
}

void tst_ChangeLogHooks::failedChangeLeavesNoEntry()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, operation);
    QFETCH(QString, unchanged);
    QVERIFY(arrange(kind));
    // A NULL answer would make the final comparison prove nothing, so a value must exist before
    // the change.
    const QVariant before = m_reg->scalar(unchanged);
    QVERIFY(!before.isNull());
    // From here on, the given operation on the given table fails.
    QVERIFY(m_reg->refuse(table, operation));
    QVERIFY(!change(kind));
    QCOMPARE(m_reg->scalar(unchanged), before);
    QCOMPARE(entries(), QStringList{});
    // The log counter kept in Inc must also stay 0, so the failed change does not consume a log
    // number.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [ÄnderungsprotokollInc] FROM Inc")).toInt(), 0);
}

void tst_ChangeLogHooks::failureIsShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("operation");
    // Only the first line is compared; lines after it are not checked.
    QTest::addColumn<QString>("message"); // its first line
    // The trailing space is part of the expected first line.
    QTest::newRow("scrap deletion") << "scrap entry deleted" << "Schrott" << "DELETE" << "Fehler beim löschen ";
    QTest::newRow("scrap deletion's entry") << "scrap entry deleted" << "Änderungsprotokoll" << "INSERT" << "Fehler beim löschen ";
    QTest::newRow("print address") << "print address chosen" << "Inc" << "UPDATE" << "Die Druckadresse konnte nicht gespeichert werden.";
    QTest::newRow("print address's entry") << "print address chosen" << "Änderungsprotokoll" << "INSERT"
                                           << "Die Druckadresse konnte nicht gespeichert werden.";
}

void tst_ChangeLogHooks::failureIsShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    QVERIFY(arrange(kind));
    QVERIFY(m_reg->refuse(table, operation));
    QVERIFY(!change(kind));
    // The failure must be reported to the user, and the last record must be an error.
    const auto records = m_reg->prompter.records();
    QVERIFY(!records.isEmpty());
    QCOMPARE(records.last().kind, Prompter::Kind::Error);
    QCOMPARE(records.last().text.section(QLatin1Char('\n'), 0, 0), message);
}

void tst_ChangeLogHooks::noPasswordOrHashInTheLog()
{
    // Works on the register opened by init, still logged in as Admin.
    UserStore users(m_reg->data.db());
    auto admin = users.byId(1);
    QVERIFY(admin);
    const QString oldHash = admin->storedPassword;
    QVERIFY(!oldHash.isEmpty());
    // A literal hash whose substrings "argon2" and "geheim" are searched for in the log below.
    const QString newHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$geheimgeheim$abcdefghijklmnopqrstuvwxyz");
    // Setting a new password is expected to log the fixed text "Kennwort geändert" with no old
    // value.
    QVERIFY(users.update(*admin, newHash));
    ScriptedPrompter prompter;
    // The id -1 is replaced on creation; the expected entries show the new user as id 22.
    UserStore::User user{-1, QStringLiteral("Neu"), QStringLiteral("Nutzer"), QStringLiteral("neu"), QStringLiteral("rw"), {}};
    QCOMPARE(users.create(user, newHash, QStringLiteral("16.12.2026"), prompter), UserStore::CreateResult::Created);
    QCOMPARE(entries(), (QStringList{"geändert|Kenner|1|Admin|Kennwort|-|Kennwort geändert|-",
                                     "neu|Kenner|22|neu|Name|-|Neu|-", "neu|Kenner|22|neu|Nachname|-|Nutzer|-",
                                     "neu|Kenner|22|neu|Benutzername|-|neu|-", "neu|Kenner|22|neu|Rechte|-|rw|-",
                                     "neu|Kenner|22|neu|Kennwort|-|Kennwort geändert|-"}));
    // Neither hash, nor a part of one, nor the plain passwords in any column.
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT * FROM [Änderungsprotokoll]"), "Teststatement"));
    const int columns = q.record().count();
    while (q.next())
        for (int i = 0; i < columns; ++i) {
            const QString value = q.value(i).toString();
            // Also checks for the Admin login password from init, in case it reached the log by
            // some other path.
            for (const QString &secret : {oldHash, newHash, QStringLiteral("argon2"), QStringLiteral("lumpi"), QStringLiteral("geheim")})
                QVERIFY2(!value.contains(secret), qPrintable(value));
        }
}

void tst_ChangeLogHooks::readOnlyLoginWritesNothing()
{
    // Gives the picture and scrap deletions rows to delete, so a refusal is caused by the
    // read-only login and not by a missing row.
    QVERIFY(arrange(QStringLiteral("picture deleted")));
    QVERIFY(arrange(QStringLiteral("scrap entry deleted")));
    m_reg->controller.close();
    // Reopens the register and logs in as Gast, which must make the data read-only.
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_reg->data.readOnly());
    QVERIFY(!change(QStringLiteral("instrument changed")));
    QVERIFY(!change(QStringLiteral("place changed")));
    // Every store kind tried here must report failure under a read-only login.
    for (const char *kind : {"picture created", "picture renamed", "picture deleted", "document created", "document changed",
                             "document deleted"})
        QVERIFY2(!change(QString::fromUtf8(kind)), kind);
    // The controllers offer nothing to a read-only login: no question, no message, no change.
    change(QStringLiteral("scrap entry deleted"));
    // The results of these two calls are ignored; the checks below decide whether the controllers
    // stayed silent and changed nothing.
    change(QStringLiteral("print address chosen"));
    QVERIFY(m_reg->prompter.messages().isEmpty());
    // The arranged scrap row is still there, so the scrap deletion did not run.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Schrott")).toInt(), 1);
    // 21 is still the print address, so the print address change did not happen.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Druckadresse FROM Inc")).toInt(), 21);
    // Counts the log directly, because entries() would flag entries from the Gast user.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_ChangeLogHooks)
#include "tst_ChangeLogHooks.moc"
