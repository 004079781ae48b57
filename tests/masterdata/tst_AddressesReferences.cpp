/*
 * Drives the address and reference controllers of a MasterDataFixture through their public calls,
 * then checks the results in the database, the list models and the fixture's prompter. Each test
 * gets a newly opened register from init, logged in with the fixture's default login, which may
 * change data; the read-only tests replace it with a read-only login. Prompter answers must be
 * queued before the call that asks. An empty prompter record list is how the tests show that no
 * question or error appeared. Reference text is put in through typeReference before create, change
 * or remove acts on it.
 */
#include "MasterDataFixture.h"
#include "db/Sql.h"
#include "masterdata/AddressesController.h"
#include "masterdata/ReferencesController.h"

#include <QSignalSpy>
#include <QTest>

using Answer = Prompter::Answer;

// Tab "Adressen" with the print address, and the references of page "Druck - Prüfvorlage".
class tst_AddressesReferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void usePrintAddressThenEnterThePrintPage();
    void printAddressThatIsGoneLeavesTheList();
    void readOnlyUseChangesNothing();
    void sortByName();
    void referencePanelShowsAndHides();
    void createReferenceAsTyped();
    void referenceFailures_data();
    void referenceFailures();
    void changeReferenceKeepsItsIdentifier();
    void deleteReferenceAsksFirst();
    void doubleClickCopiesTheRow();
    void readOnlyUserChangesNoReference();

private:
    // Shortcuts that fetch the controllers from the fixture's MasterData on each call, so they
    // follow m_f when a test replaces the fixture.
    AddressesController &addresses() { return m_f->master->addresses(); }
    ReferencesController &references() { return m_f->master->references(); }
    // Only fills the three input fields of the reference panel and stores nothing; create, change
    // or remove must follow.
    void typeReference(const QString &reference, const QString &origin, const QString &keeper);
    std::unique_ptr<MasterDataFixture> m_f;
};

// A failed open or login stops the test before any controller is touched.
void tst_AddressesReferences::init()
{
    m_f = std::make_unique<MasterDataFixture>();
    QVERIFY(m_f->start());
}

void tst_AddressesReferences::cleanup()
{
    m_f.reset();
}

// The seeded print address is 21. Using address 22 must rewrite Inc.Druckadresse to 22 without a
// prompt. Then, starting from row 2, moving to the print address must emit currentMoved once and
// land on 22, with its address lines in panel order.
void tst_AddressesReferences::usePrintAddressThenEnterThePrintPage()
{
    QCOMPARE(addresses().printAddressId(), 21);
    QVERIFY(MasterDataFixture::select(addresses(), 22));
    addresses().usePrintAddress();
    QVERIFY(m_f->reg->prompter.records().isEmpty());
    QCOMPARE(m_f->counter(QStringLiteral("Druckadresse")), 22);
    QCOMPARE(m_f->counter(QStringLiteral("AdressenInc")), 22); // no counter moved
    QVERIFY(MasterDataFixture::select(addresses(), 2));
    QSignalSpy moved(&addresses(), &AddressesController::currentMoved);
    addresses().moveToPrintAddress();
    QCOMPARE(moved.size(), 1);
    QCOMPARE(addresses().currentId(), 22);
    QCOMPARE(addresses().currentAddressLines(),
             (QStringList{"Fa.", "Reparatur", "Werkzeugservice Süd", "80331 München", "Industriestraße 7"}));
}

// Inc points at identifier 99, which no address row has, so the move finds nothing and the current
// row stays at 2.
void tst_AddressesReferences::printAddressThatIsGoneLeavesTheList()
{
    QVERIFY(m_f->reg->exec(QStringLiteral("UPDATE Inc SET Druckadresse = 99")));
    QVERIFY(MasterDataFixture::select(addresses(), 2));
    addresses().moveToPrintAddress();
    QCOMPARE(addresses().currentId(), 2);
}

// With the read-only login, using address 22 leaves the print address at 21 and shows nothing,
// while moving still reaches row 21.
void tst_AddressesReferences::readOnlyUseChangesNothing()
{
    m_f = std::make_unique<MasterDataFixture>();
    QVERIFY(m_f->start(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(MasterDataFixture::select(addresses(), 22));
    addresses().usePrintAddress();
    QCOMPARE(m_f->counter(QStringLiteral("Druckadresse")), 21);
    QVERIFY(m_f->reg->prompter.records().isEmpty());
    // Moving the list reads only.
    addresses().moveToPrintAddress();
    QCOMPARE(addresses().currentId(), 21);
}

// Reads the Name column row by row from the model after sorting; the seeded name "-" comes before
// the letters.
void tst_AddressesReferences::sortByName()
{
    addresses().sortByName();
    QStringList names;
    for (int r = 0; r < addresses().model()->rowCount(); ++r)
        names << addresses().model()->record(r).value(QStringLiteral("Name")).toString();
    QCOMPARE(names, (QStringList{"-", "Lindner", "Messtechnik Nord GmbH", "Werkzeugservice Süd"}));
}

void tst_AddressesReferences::typeReference(const QString &reference, const QString &origin, const QString &keeper)
{
    references().setReference(reference);
    references().setOrigin(origin);
    references().setKeeper(keeper);
}

// togglePanel flips visibility on each call, and hidePanel hides the panel after a third toggle
// has shown it again.
void tst_AddressesReferences::referencePanelShowsAndHides()
{
    QVERIFY(!references().panelVisible());
    references().togglePanel();
    QVERIFY(references().panelVisible());
    references().togglePanel();
    QVERIFY(!references().panelVisible());
    references().togglePanel();
    references().hidePanel();
    QVERIFY(!references().panelVisible());
}

// The typed reference is 14 characters plus 100, 114 in all, and the controller keeps the first
// 99. Creating it takes counter value 2 from ReferenzenInc, makes the new row current and emits no
// rowStored from MasterData.
void tst_AddressesReferences::createReferenceAsTyped()
{
    QSignalSpy hook(m_f->master.get(), &MasterData::rowStored);
    typeReference(QStringLiteral("Endmasskasten ") + QString(100, QLatin1Char('x')), QString(), QStringLiteral("Frau Beck"));
    QCOMPARE(references().reference().size(), 99);
    references().create();
    QVERIFY(m_f->reg->prompter.records().isEmpty()); // no follow-up question
    QCOMPARE(m_f->counter(QStringLiteral("ReferenzenInc")), 2);
    QCOMPARE(m_f->reg->scalar(QStringLiteral("SELECT Herkunft FROM Referenzen WHERE ID_Referenz = 2")).toString(), QString());
    QCOMPARE(m_f->reg->scalar(QStringLiteral("SELECT length(Referenz) FROM Referenzen WHERE ID_Referenz = 2")).toInt(), 99);
    QCOMPARE(references().model()->rowCount(), 2);
    QCOMPARE(references().currentId(), 2);
    QVERIFY(hook.isEmpty());
}

// Each row names the action to run, how the engine is broken (an operation refused on Referenzen,
// or "counter" for an emptied Inc table) and the error text expected.
void tst_AddressesReferences::referenceFailures_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("breakWith");
    QTest::addColumn<QString>("message");
    QTest::newRow("create: row refused") << "create" << "INSERT" << "Fehler beim anlegen";
    QTest::newRow("create: no counter row") << "create" << "counter" << "Fehler beim anlegen";
    QTest::newRow("change refused") << "change" << "UPDATE" << "Fehler beim ändern";
    QTest::newRow("delete refused") << "delete" << "DELETE" << "Fehler";
}

// Whatever fails, the last prompter record must be an error with the expected text, and Referenzen
// must still hold its single seeded row with origin Eigen, so the failed action left the table as
// it was.
void tst_AddressesReferences::referenceFailures()
{
    QFETCH(QString, action);
    QFETCH(QString, breakWith);
    QFETCH(QString, message);
    if (breakWith == QLatin1String("counter"))
        QVERIFY(m_f->reg->exec(QStringLiteral("DELETE FROM Inc")));
    else
        QVERIFY(m_f->refuse(QStringLiteral("Referenzen"), breakWith));
    // Row 0 is the seeded reference, which change and remove act on.
    references().setCurrentRow(0);
    typeReference(QStringLiteral("Drehmomentaufnehmer"), QStringLiteral("Extern"), QStringLiteral("Herr Ott"));
    if (action == QLatin1String("create")) {
        references().create();
    } else if (action == QLatin1String("change")) {
        references().change();
    } else {
        // Yes gets past the confirmation so that the refused DELETE is reached.
        m_f->reg->prompter.answer(Answer::Yes);
        references().remove();
    }
    QCOMPARE(m_f->reg->prompter.lastMessage(), message);
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->count(QStringLiteral("Referenzen")), 1);
    QCOMPARE(m_f->reg->scalar(QStringLiteral("SELECT Herkunft FROM Referenzen")).toString(), QStringLiteral("Eigen"));
}

// The update is in place: the table still has one row with identifier 1, and the typed reference
// is read back with its trailing blank, so the stored text is not trimmed.
void tst_AddressesReferences::changeReferenceKeepsItsIdentifier()
{
    references().setCurrentRow(0);
    typeReference(QStringLiteral("WIKA - Manometer "), QStringLiteral("Extern"), QStringLiteral("Herr Ott"));
    references().change();
    QVERIFY(m_f->reg->prompter.records().isEmpty());
    QCOMPARE(m_f->count(QStringLiteral("Referenzen")), 1);
    QSqlQuery q(m_f->reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT ID_Referenz, Referenz, Herkunft, Name FROM Referenzen"), "Teststatement") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("WIKA - Manometer "));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Extern"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Herr Ott"));
}

// No keeps the row; Yes deletes it, empties the model and leaves no current row (-1). The third
// remove has nothing selected and asks nothing, so the prompter holds just the two warnings from
// the first two calls.
void tst_AddressesReferences::deleteReferenceAsksFirst()
{
    references().setCurrentRow(0);
    m_f->reg->prompter.answer(Answer::No);
    references().remove();
    QCOMPARE(m_f->reg->prompter.lastMessage(), QStringLiteral("Möchten Sie diesen Datensatz \n\nwirklich löschen.\n"));
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Warning);
    QCOMPARE(m_f->reg->prompter.records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_f->count(QStringLiteral("Referenzen")), 1);
    m_f->reg->prompter.answer(Answer::Yes);
    references().remove();
    QCOMPARE(m_f->count(QStringLiteral("Referenzen")), 0);
    QCOMPARE(references().model()->rowCount(), 0);
    QCOMPARE(references().currentId(), -1);
    references().remove(); // nothing left to delete: no question
    QCOMPARE(m_f->reg->prompter.records().size(), 2);
}

// take copies a model row into the input fields and emits changed once; an index past the single
// row copies nothing and emits nothing.
void tst_AddressesReferences::doubleClickCopiesTheRow()
{
    QSignalSpy changed(&references(), &ReferencesController::changed);
    references().take(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(references().reference(), QStringLiteral("Drei Referenz-Manometer Fa. Druckwerk, Serien-Nr. 40511, 40512, 40513"));
    QCOMPARE(references().origin(), QStringLiteral("Eigen"));
    QCOMPARE(references().keeper(), QStringLiteral("Herr"));
    references().take(5); // no such row
    QCOMPARE(changed.size(), 1);
}

// With the read-only login, create, change and remove each do nothing and show nothing, and
// ReferenzenInc stays at 1.
void tst_AddressesReferences::readOnlyUserChangesNoReference()
{
    m_f = std::make_unique<MasterDataFixture>();
    QVERIFY(m_f->start(QStringLiteral("Gast"), QStringLiteral("gast")));
    references().setCurrentRow(0);
    typeReference(QStringLiteral("Endmasskasten "), QStringLiteral("Extern"), QStringLiteral("Herr Ott"));
    references().create();
    references().change();
    references().remove();
    QVERIFY(m_f->reg->prompter.records().isEmpty());
    QCOMPARE(m_f->count(QStringLiteral("Referenzen")), 1);
    QCOMPARE(m_f->counter(QStringLiteral("ReferenzenInc")), 1);
    // The typed text still goes onto the templates.
    QCOMPARE(references().reference(), QStringLiteral("Endmasskasten "));
}

QTEST_GUILESS_MAIN(tst_AddressesReferences)
#include "tst_AddressesReferences.moc"
