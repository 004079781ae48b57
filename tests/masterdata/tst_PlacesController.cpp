/*
 * Tests the storage-place controller against a fresh MasterDataFixture for each test function:
 * init builds and starts the fixture and cleanup destroys it, so places added by one test never
 * reach the next. The checks cover several behaviours. The sort toggle and its caption are
 * checked, and a column-title sort must leave the caption alone. The instrument overview's
 * place-lookup signal must reset the sort, and entering the tab must reread the table while
 * keeping the current record. The overview's compartment list must also match a place text
 * containing quotes. The helpers read a model column by name and create a place through the
 * controller's own create path.
 */
#include "MasterDataFixture.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "masterdata/PlacesController.h"

#include <QTest>

using Answer = Prompter::Answer;

// Tab "Lagerorte": sorting by column title and toggle, the reset from the instrument page, and
// the compartment list of the two-step choice.
class tst_PlacesController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toggle_data();
    void toggle();
    void columnTitleSortsAndKeepsTheCaption_data();
    void columnTitleSortsAndKeepsTheCaption();
    void placeLookUpResetsTheToggle();
    void enteringTheTabReadsTheListAgain();
    void compartmentsOfAPlaceWithQuotes();

private:
    // Valid only between init and cleanup, because the fixture that owns the controller is rebuilt
    // for every test function.
    PlacesController &places() { return m_f->master->places(); }
    QStringList column(const QString &name);
    int addPlace(const QString &place, const QString &compartment);
    std::unique_ptr<MasterDataFixture> m_f;
};

void tst_PlacesController::init()
{
    m_f = std::make_unique<MasterDataFixture>();
    QVERIFY(m_f->start());
}

void tst_PlacesController::cleanup()
{
    m_f.reset();
}

// Reads the named field of each model row in the model's current row order, so comparing the whole
// list checks the sort order as well as the contents.
QStringList tst_PlacesController::column(const QString &name)
{
    QStringList texts;
    for (int r = 0; r < places().model()->rowCount(); ++r)
        texts << places().model()->record(r).value(name).toString();
    return texts;
}

// Creates a place the way the tab does: open the create form, fill both texts, then create, and
// return the new record's id taken from currentId.
int tst_PlacesController::addPlace(const QString &place, const QString &compartment)
{
    places().openCreate();
    places().setText(PlacesController::Place, place);
    places().setText(PlacesController::Compartment, compartment);
    // The scripted prompter hands out queued answers in order, so the answer must be queued before
    // create() runs.
    m_f->reg->prompter.answer(Answer::No);
    places().create();
    return places().currentId();
}

void tst_PlacesController::toggle_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("ids");
    // The caption names the state a click leads to: while sorted by place it reads "Unsortiert",
    // and while unsorted it reads "Sortier Lagerort".
    QTest::newRow("start: sorted by place") << 0 << "Unsortiert" << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("once: unsorted") << 1 << "Sortier Lagerort" << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("twice: sorted again") << 2 << "Unsortiert" << QStringList{"0", "1", "2", "3", "4"};
}

void tst_PlacesController::toggle()
{
    QFETCH(int, clicks);
    QFETCH(QString, caption);
    // A place that sorts first but was stored last tells the two orders apart.
    const int aId = addPlace(QStringLiteral("Annahme"), QStringLiteral("Tresen"));
    for (int i = 0; i < clicks; ++i)
        places().toggleSort();
    QCOMPARE(places().sortCaption(), caption);
    const QStringList ids = column(QStringLiteral("ID_Lagerort"));
    // An even number of clicks returns to the sort by place. For example, with 2 clicks the new
    // "Annahme" comes first and id 4 comes last. With 1 click the storage order puts id 0 first
    // and the new id last.
    const bool sorted = clicks % 2 == 0;
    QCOMPARE(ids.first(), sorted ? QString::number(aId) : QStringLiteral("0"));
    QCOMPARE(ids.last(), sorted ? QStringLiteral("4") : QString::number(aId));
}

void tst_PlacesController::columnTitleSortsAndKeepsTheCaption_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("compartments");
    // Sorting by "Lagerfach" orders the compartments alphabetically, while "ID_Lagerort" gives the
    // storage order. That storage order is also what the unsorted list shows, so the third row
    // expects it too.
    QTest::newRow("Lagerfach") << "Lagerfach"
                               << QStringList{"Ohne", "Schrank Nr.1/1", "Schrank Nr.1/2", "Schrank Nr.2/oben", "Werkbank"};
    QTest::newRow("ID_Lagerort") << "ID_Lagerort"
                                 << QStringList{"Ohne", "Werkbank", "Schrank Nr.1/2", "Schrank Nr.2/oben", "Schrank Nr.1/1"};
    // Not a column of the list: nothing changes.
    QTest::newRow("no column") << "Lagerfach]; DROP TABLE Lagerort; --"
                               << QStringList{"Ohne", "Werkbank", "Schrank Nr.1/2", "Schrank Nr.2/oben", "Schrank Nr.1/1"};
}

void tst_PlacesController::columnTitleSortsAndKeepsTheCaption()
{
    QFETCH(QString, title);
    QFETCH(QStringList, compartments);
    // Switches to unsorted first, so the caption check below shows that sortByColumn keeps
    // "Sortier Lagerort" rather than resetting it.
    places().toggleSort(); // "Sortier Lagerort": unsorted
    places().sortByColumn(title);
    QCOMPARE(column(QStringLiteral("Lagerfach")), compartments);
    QCOMPARE(places().sortCaption(), QStringLiteral("Sortier Lagerort"));
    // The table must still hold its five rows, whatever title text was passed to sortByColumn.
    QCOMPARE(m_f->count(QStringLiteral("Lagerort")), 5);
}

void tst_PlacesController::placeLookUpResetsTheToggle()
{
    RangeList ranges(m_f->reg->prompter);
    OverviewController overview(m_f->reg->data, ranges, m_f->reg->session, m_f->reg->prompter);
    // The test makes this connection itself, so what is checked is resetSort reached through the
    // placeLookupEntered signal.
    connect(&overview, &OverviewController::placeLookupEntered, &places(), &PlacesController::resetSort);
    places().toggleSort();
    places().sortByColumn(QStringLiteral("Lagerfach"));
    overview.enterPlaceLookup();
    // Both the caption and the query must be back at the sort by place, even though a column sort
    // was active before.
    QCOMPARE(places().sortCaption(), QStringLiteral("Unsortiert"));
    QCOMPARE(places().statement(), PlacesController::sortedByPlace());
}

void tst_PlacesController::enteringTheTabReadsTheListAgain()
{
    QVERIFY(MasterDataFixture::select(places(), 3));
    // Inserting through SQL bypasses the controller, so its model still reports five rows until
    // entered() reads the table again.
    QVERIFY(m_f->reg->exec(QStringLiteral("INSERT INTO Lagerort (ID_Lagerort, Lagerort, Lagerfach) VALUES (9, 'Aussenlager', 'Container')")));
    QCOMPARE(places().model()->rowCount(), 5);
    places().entered();
    QCOMPARE(places().model()->rowCount(), 6);
    QCOMPARE(places().currentId(), 3);
}

void tst_PlacesController::compartmentsOfAPlaceWithQuotes()
{
    // The compartment list of the instrument page compares the place as a bound value, so a
    // place text with quotes finds exactly its own compartments.
    const QString place = QStringLiteral("O'Neil's \"Halle\"");
    // Two places share the quoted text and a third has a text that is a prefix of it; only the
    // first two may appear in the list.
    const int bench = addPlace(place, QStringLiteral("Werkbank"));
    addPlace(place, QStringLiteral("Schrank Nr.1/2"));
    addPlace(QStringLiteral("O'Neil"), QStringLiteral("Fremdes Fach"));
    // Points instrument record 1 at the new place, so that the overview's details carry the quoted
    // place text.
    QVERIFY(m_f->reg->exec(QStringLiteral("UPDATE Verwaltung SET Lagerort = %1 WHERE ID_Verwaltung = 1").arg(bench)));
    RangeList ranges(m_f->reg->prompter);
    OverviewController overview(m_f->reg->data, ranges, m_f->reg->session, m_f->reg->prompter);
    overview.search();
    overview.setCurrentRow(overview.model()->rowOf(1));
    QCOMPARE(overview.details().place, place);
    QStringList texts;
    for (const auto &item : overview.compartments())
        texts << item.text;
    // "O'Neil" with "Fremdes Fach" is missing, and the two matching compartments come back in
    // alphabetical order.
    QCOMPARE(texts, (QStringList{"Schrank Nr.1/2", "Werkbank"}));
}

QTEST_GUILESS_MAIN(tst_PlacesController)
#include "tst_PlacesController.moc"
