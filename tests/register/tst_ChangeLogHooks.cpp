#include "db/Sql.h"
#include "instruments/InstrumentStore.h"
#include "masterdata/MasterTableStore.h"
#include "masterdata/UserStore.h"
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
    void noPasswordOrHashInTheLog();
    void readOnlyLoginWritesNothing();

private:
    // Every entry as "Vorgang|Tabelle|Zeile|Kennung|Feld|Alt|Neu|Grund", NULL shown as "-".
    QStringList entries();
    bool change(const QString &kind);
    std::unique_ptr<OpenRegister> m_reg;
};

namespace {

MasterTable places()
{
    return MasterTable{QStringLiteral("Lagerort"), QStringLiteral("ID_Lagerort"), IdCounter::Counter::Lagerort,
                       {QStringLiteral("Lagerort"), QStringLiteral("Lagerfach")}};
}

} // namespace

void tst_ChangeLogHooks::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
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
    if (!Sql::exec(q, QStringLiteral("SELECT Vorgang, Tabelle, Zeile, Kennung, Feld, Alt, Neu, Grund, ID_User, Benutzer "
                                     "FROM [Änderungsprotokoll] ORDER BY ID_Protokoll"),
                   "Teststatement"))
        return {QStringLiteral("nicht lesbar")};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 8; ++i)
            fields << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        // Every entry names the logged-in user.
        if (q.value(8).toInt() != 1 || q.value(9).toString() != QLatin1String("Admin"))
            fields << QStringLiteral("falscher Benutzer");
        list << fields.join(QLatin1Char('|'));
    }
    return list;
}

bool tst_ChangeLogHooks::change(const QString &kind)
{
    QSqlDatabase db = m_reg->data.db();
    if (kind == QLatin1String("instrument changed"))
        return InstrumentStore(db).update(1, {{QStringLiteral("Intervall"), 24}, {QStringLiteral("Bemerkung"), QStringLiteral("Neu; \"A\"")},
                                               {QStringLiteral("Lagerort"), 1}});
    if (kind == QLatin1String("instrument field emptied"))
        return InstrumentStore(db).setValue(3, QStringLiteral("Bemerkung"), QString());
    if (kind == QLatin1String("instrument unchanged"))
        return InstrumentStore(db).setValue(1, QStringLiteral("Intervall"), QStringLiteral("12"));
    if (kind == QLatin1String("instrument changed from its loaded copy")) {
        InstrumentStore store(db);
        const auto loaded = store.record(3);
        return loaded && store.updateIfUnchanged(3, {{QStringLiteral("Letzte-Prüfung"), QStringLiteral("01.12.2026")}}, *loaded)
                             == InstrumentStore::Update::Stored;
    }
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
        return MasterTableStore(db, places()).create({QStringLiteral("Keller"), QStringLiteral("Regal 1")}, &prompter).ok();
    }
    if (kind == QLatin1String("place deleted"))
        return MasterTableStore(db, places()).remove(2);
    if (kind == QLatin1String("user changed")) {
        UserStore users(db);
        auto user = users.byId(2);
        if (!user)
            return false;
        user->rights = QStringLiteral("rw");
        user->lastName = QStringLiteral("Besucher");
        return users.update(*user, std::nullopt);
    }
    if (kind == QLatin1String("user deleted"))
        return UserStore(db).remove(2);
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
}

void tst_ChangeLogHooks::changeLeavesItsEntries()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    QVERIFY(change(kind));
    QCOMPARE(entries(), expected);
    const auto verified = ChangeLogVerifier::verify(m_reg->data.db());
    QVERIFY2(verified.intact(), qPrintable(verified.message));
}

void tst_ChangeLogHooks::failedChangeLeavesNoEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");     // refused
    QTest::addColumn<QString>("operation"); // refused there
    QTest::addColumn<QString>("unchanged"); // a statement whose answer the failure must not change
    const QString remark = QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE ID_Verwaltung = 1");
    QTest::newRow("instrument refused") << "instrument changed" << "Verwaltung" << "UPDATE" << remark;
    QTest::newRow("instrument's entry refused") << "instrument changed" << "Änderungsprotokoll" << "INSERT" << remark;
    QTest::newRow("new instrument's entry refused") << "instrument created" << "Änderungsprotokoll" << "INSERT"
                                                    << "SELECT COUNT(*) FROM Verwaltung";
    QTest::newRow("place's entry refused") << "place changed" << "Änderungsprotokoll" << "INSERT"
                                           << "SELECT Lagerfach FROM Lagerort WHERE ID_Lagerort = 2";
    QTest::newRow("place deletion's entry refused") << "place deleted" << "Änderungsprotokoll" << "INSERT"
                                                    << "SELECT COUNT(*) FROM Lagerort";
    QTest::newRow("user's entry refused") << "user changed" << "Änderungsprotokoll" << "INSERT"
                                          << "SELECT Rechte FROM Kenner WHERE ID_User = 2";
}

void tst_ChangeLogHooks::failedChangeLeavesNoEntry()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, operation);
    QFETCH(QString, unchanged);
    const QVariant before = m_reg->scalar(unchanged);
    QVERIFY(m_reg->refuse(table, operation));
    QVERIFY(!change(kind));
    QCOMPARE(m_reg->scalar(unchanged), before);
    QCOMPARE(entries(), QStringList{});
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [ÄnderungsprotokollInc] FROM Inc")).toInt(), 0);
}

void tst_ChangeLogHooks::noPasswordOrHashInTheLog()
{
    UserStore users(m_reg->data.db());
    auto admin = users.byId(1);
    QVERIFY(admin);
    const QString oldHash = admin->storedPassword;
    QVERIFY(!oldHash.isEmpty());
    const QString newHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$geheimgeheim$abcdefghijklmnopqrstuvwxyz");
    QVERIFY(users.update(*admin, newHash));
    ScriptedPrompter prompter;
    UserStore::User user{-1, QStringLiteral("Neu"), QStringLiteral("Nutzer"), QStringLiteral("neu"), QStringLiteral("rw"), {}};
    QCOMPARE(users.create(user, newHash, QStringLiteral("16.12.2026"), prompter), UserStore::CreateResult::Created);
    QCOMPARE(entries(), (QStringList{"geändert|Kenner|1|Admin|Kennwort|-|Kennwort geändert|-",
                                     "neu|Kenner|22|neu|Name|-|Neu|-", "neu|Kenner|22|neu|Nachname|-|Nutzer|-",
                                     "neu|Kenner|22|neu|Benutzername|-|neu|-", "neu|Kenner|22|neu|Rechte|-|rw|-",
                                     "neu|Kenner|22|neu|Kennwort|-|Kennwort geändert|-"}));
    // Neither hash, nor a part of one, nor the plain passwords in any column.
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT * FROM [Änderungsprotokoll]"), "Teststatement"));
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i) {
            const QString value = q.value(i).toString();
            for (const QString &secret : {oldHash, newHash, QStringLiteral("argon2"), QStringLiteral("lumpi"), QStringLiteral("geheim")})
                QVERIFY2(!value.contains(secret), qPrintable(value));
        }
}

void tst_ChangeLogHooks::readOnlyLoginWritesNothing()
{
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_reg->data.readOnly());
    QVERIFY(!change(QStringLiteral("instrument changed")));
    QVERIFY(!change(QStringLiteral("place changed")));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_ChangeLogHooks)
#include "tst_ChangeLogHooks.moc"
