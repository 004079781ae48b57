/*
 * Builds the benchmark register and test module from scratch with one seeded generator. It deletes
 * both files and writes an empty register. In one transaction it then fills persons, storage
 * places and instruments, and sets the Inc counters past the inserted IDs. Each instrument draws
 * its kind by weight and its range from the template's test-value rows for that kind. After the
 * commit it runs ANALYZE, then creates the module file and fills its calibration records in a
 * second transaction. Every draw comes from the same std::mt19937 in a fixed order, so equal
 * options give equal content; any failure returns the database's error text.
 */
#include "SyntheticRegister.h"

#include "db/ConnectionFactory.h"
#include "db/Transaction.h"
#include "register/NewRegister.h"
#include "testmodule/TestModuleFile.h"

#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>
#include <vector>

namespace {

const char *const kFirstNames[] = {"Jürgen", "Sabine", "Thomas", "Özlem", "Hans-Peter", "Monika", "Stefan", "Andrea",
                                   "Klaus", "Petra", "Michael", "Ute", "Frank", "Birgit", "Jörg", "Karin"};
const char *const kSurnames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                                 "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf",
                                 "Schröder", "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann"};

// id is the value stored as Typ, code is the identifier prefix, and weight is the relative share
// among all kinds.
struct Kind {
    int id;
    const char *code;
    int weight;
};
// The template's kinds, weighted as a workshop owns them.
const Kind kKinds[] = {{1, "TM", 6}, {2, "MS", 25}, {3, "MK", 15}, {4, "DZ", 3}, {5, "MU", 12}, {6, "DM", 12},
                       {7, "DS", 15}, {8, "DF", 2}, {101, "TP", 4}, {102, "ML", 3}, {103, "GL", 2}, {104, "DY", 1}};

QString fail(const QSqlQuery &q)
{
    return q.lastError().text();
}

} // namespace

QString SyntheticRegister::generate(const QString &registerPath, const QString &modulePath, const QString &password,
                                    const Options &o)
{
    // Both are removed so neither file keeps rows from an earlier run.
    QFile::remove(registerPath);
    QFile::remove(modulePath);
    QString error;
    if (!NewRegister::write(registerPath, password, &error))
        return error;
    std::mt19937 random(o.seed);
    // The bounds are inclusive, and all state lives in random, so adding, removing or reordering
    // any pick changes every value drawn after it.
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };

    {
        // The block closes the register connection before the module is created.
        auto connection = ConnectionFactory::open(registerPath, Connection::Mode::ReadWrite, password);
        if (!connection)
            return QStringLiteral("Register kann nicht geöffnet werden");
        QSqlDatabase db = connection->db();
        Transaction transaction(db);
        QSqlQuery q(db);

        // Persons and departments.
        q.prepare(QStringLiteral("INSERT INTO Namen (ID_Namen, [Name 1], [Name 2], Personalnummer) VALUES (?, ?, ?, ?)"));
        // Person IDs run from 6 to 5 + persons; instruments later draw Anwender from exactly that
        // range, so persons must be at least 1.
        for (int i = 0; i < o.persons; ++i) {
            const bool department = pick(0, 9) == 0;
            q.addBindValue(6 + i);
            q.addBindValue(department ? QStringLiteral("Abteilung") : QString::fromUtf8(kFirstNames[pick(0, 15)]));
            q.addBindValue(department ? QStringLiteral(" Bereich %1").arg(i) : QString::fromUtf8(kSurnames[pick(0, 23)]));
            // Example staff number: "4821-305117".
            q.addBindValue(QStringLiteral("%1-%2").arg(pick(1000, 9999)).arg(pick(100000, 999999)));
            if (!q.exec())
                return fail(q);
        }
        // Storage places: fifty halls with ten compartments each.
        q.prepare(QStringLiteral("INSERT INTO Lagerort (ID_Lagerort, Lagerort, Lagerfach) VALUES (?, ?, ?)"));
        // Place i = 23 gives "Halle 3", "Schrank Nr.4"; 500 places give 50 halls of ten
        // compartments.
        for (int i = 0; i < o.places; ++i) {
            q.addBindValue(5 + i);
            q.addBindValue(QStringLiteral("Halle %1").arg(i / 10 + 1));
            q.addBindValue(QStringLiteral("Schrank Nr.%1").arg(i % 10 + 1));
            if (!q.exec())
                return fail(q);
        }
        // The template's filled ranges, by group word of each kind.
        std::vector<std::vector<int>> ranges(std::size(kKinds));
        // Index k matches kKinds[k], so the first two kinds both draw from the "Nonius" ranges.
        const char *const groupWords[] = {"Nonius", "Nonius", "Mikrometer", "Drehzahl", "Messuhr", "Druckmesser",
                                          "Drehmoment", "Volumenstrom", "Temperatur", "Multi", "Gewinde", "Newton"};
        for (size_t k = 0; k < std::size(kKinds); ++k) {
            QSqlQuery r(db);
            r.prepare(QStringLiteral("SELECT ID_Messwerte FROM [Prüfwerte] WHERE Gruppe LIKE ? AND Messbereich IS NOT NULL "
                                     "AND [Prüfwert 1] IS NOT NULL ORDER BY ID_Messwerte"));
            r.addBindValue(QStringLiteral("%") + QString::fromUtf8(groupWords[k]) + QStringLiteral("%"));
            r.exec();
            while (r.next())
                ranges[k].push_back(r.value(0).toInt());
            // An empty list gets a 0 so the later draw always has an entry; those instruments
            // store 0 as Prüfschritte.
            if (ranges[k].empty())
                ranges[k].push_back(0);
        }
        // The weights add up to 100, so each weight is that kind's percentage of instruments.
        int totalWeight = 0;
        for (const Kind &k : kKinds)
            totalWeight += k.weight;
        std::vector<int> numbers(std::size(kKinds), 0);
        const QDate base(2026, 12, 1);
        q.prepare(QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, [Letzte-Prüfung], Bemerkung, [Erste-Prüfung], "
                                 "Typ, Anwender, Lagerort, Status, [Prüfschritte], Intervall, Bild, Text, ID_Adresse) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"));
        const int states[] = {2, 4, 7, 9, 3};
        const int intervals[] = {6, 12, 12, 12, 24};
        for (int i = 0; i < o.instruments; ++i) {
            // Example: w = 40 minus TM's 6 leaves 34, minus MS's 25 leaves 9, and 9 fits MK's 15,
            // so k = 2. Because w never exceeds the total, k stays in range.
            int w = pick(1, totalWeight);
            size_t k = 0;
            while (w > kKinds[k].weight) {
                w -= kKinds[k].weight;
                ++k;
            }
            // Each kind counts on its own, so the third MS instrument gets "MS 00003".
            const int number = ++numbers[k];
            // The last inspection falls up to five years before the base date, and the first up to
            // three years before the last.
            const QDate last = base.addDays(-pick(0, 5 * 365));
            const QDate first = last.addDays(-pick(0, 3 * 365));
            q.addBindValue(9 + i);
            q.addBindValue(QStringLiteral("%1 %2").arg(QLatin1String(kKinds[k].code)).arg(number, 5, 10, QLatin1Char('0')));
            q.addBindValue(last.toString(QStringLiteral("dd.MM.yyyy")));
            q.addBindValue(pick(0, 4) == 0 ? QStringLiteral("Bemerkung %1").arg(i) : QString());
            q.addBindValue(first.toString(QStringLiteral("dd.MM.yyyy")));
            q.addBindValue(kKinds[k].id);
            q.addBindValue(6 + pick(0, o.persons - 1));
            q.addBindValue(5 + pick(0, o.places - 1));
            // About 85 of 100 instruments get status 1; the rest get one of the five listed
            // states.
            q.addBindValue(pick(0, 99) < 85 ? 1 : states[pick(0, 4)]);
            q.addBindValue(ranges[k][size_t(pick(0, int(ranges[k].size()) - 1))]);
            q.addBindValue(intervals[pick(0, 4)]);
            q.addBindValue(pick(0, 19) == 0 ? 22 : 0);
            if (!q.exec())
                return fail(q);
        }
        // Each counter is set to the highest ID inserted; for example, 100,000 instruments with
        // IDs starting at 9 give VerwaltungInc 100008.
        q.prepare(QStringLiteral("UPDATE Inc SET VerwaltungInc = ?, NameInc = ?, LagerortInc = ?"));
        q.addBindValue(8 + o.instruments);
        q.addBindValue(5 + o.persons);
        q.addBindValue(4 + o.places);
        if (!q.exec())
            return fail(q);
        // finish releases the query's active statement before the transaction commits.
        q.finish();
        if (!transaction.commit())
            return transaction.error();
        QSqlQuery analyse(db);
        // ANALYZE runs after the commit so the query planner has statistics for the full tables;
        // its result is not checked.
        analyse.exec(QStringLiteral("ANALYZE"));
    }

    // The test module with its calibration records.
    error = TestModuleFile::create(modulePath, password, {QStringLiteral("Fa."), QStringLiteral("Kalibrierdienst"),
                                                          QStringLiteral("Messtechnik Nord GmbH"), QStringLiteral("20095 Hamburg"),
                                                          QStringLiteral("Hafenstraße 12")});
    if (!error.isEmpty())
        return error;
    auto module = ConnectionFactory::open(modulePath, Connection::Mode::ReadWrite, password);
    if (!module)
        return QStringLiteral("Prüfmodul kann nicht geöffnet werden");
    QSqlDatabase db = module->db();
    Transaction transaction(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Kalibrierliste (Kennung, Messmittel, Messbereich, [PrüfKlasse], RefID, [1 Messwert], "
                             "[1 Prüfschritt], [1 Abweichung], [1 Messergebnis], Colorfeld1, Prüfschritt1, Messbefund, "
                             "Ergebnis, Datum, Prüfer, R1) VALUES (?, 'Messschieber', '0 - 150 mm', '0,05', '1', ?, '41,3', "
                             "'0,05', ?, ?, '1.1', 'Sichtprüfung bestanden.  -  Messwerte in Ordnung.', ?, ?, 'Prüfer', ?)"));
    const QDate base(2026, 1, 1);
    for (int i = 0; i < o.moduleRecords; ++i) {
        // About nine in ten records are released.
        const bool released = pick(0, 9) != 0;
        const QDate date = base.addDays(pick(0, 330));
        // Example: deviation -4 gives the measured value "41,26" and the deviation "0,04" against
        // the step 41,3.
        const int deviation = pick(-6, 6);
        q.addBindValue(QStringLiteral("MS %1").arg(pick(1, 20000), 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("41,%1").arg(30 + deviation));
        q.addBindValue(QStringLiteral("0,0%1").arg(std::abs(deviation)));
        q.addBindValue(released ? QStringLiteral("in Ordnung") : QStringLiteral("Abweichung"));
        q.addBindValue(released ? QStringLiteral("Freigegeben") : QStringLiteral("Nicht freigegeben"));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        // A released record's next date is the day after it plus twelve months; an unreleased one
        // gets an empty text.
        q.addBindValue(released ? date.addDays(1).addMonths(12).toString(QStringLiteral("dd.MM.yyyy")) : QString());
        if (!q.exec())
            return fail(q);
    }
    q.finish();
    if (!transaction.commit())
        return transaction.error();
    return {};
}
