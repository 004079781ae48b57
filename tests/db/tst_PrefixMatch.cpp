/*
 * Checks that the condition PrefixMatch builds for "begins with" selects the same rows as a
 * case-insensitive startsWith in Qt. initTestCase fills one table, indexed with NOCASE, with texts
 * picked around the edges of a prefix range: LIKE wildcards such as % and _, characters just
 * before and after the letters in code order, umlauts in both cases, and longer variants of
 * shorter texts. Each prefix row builds its condition, binds the values it returns in order, and
 * compares the sorted results with the list filtered in Qt.
 */
#include "db/ConnectionFactory.h"
#include "db/PrefixMatch.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// "Begins with" through the case-free index finds exactly what the plain comparison finds.
class tst_PrefixMatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsPlainComparison_data();
    void sameAsPlainComparison();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_connection;
    QStringList m_texts;
};

void tst_PrefixMatch::initTestCase()
{
    m_connection = ConnectionFactory::openUnchecked(m_dir.filePath(QStringLiteral("p.sqlite")), Connection::Mode::ReadWrite);
    QSqlQuery q(m_connection->db());
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (Kennung TEXT)")));
    // The NOCASE index is what the condition is meant to use; the test checks only the rows
    // returned, not the query plan.
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX t_nocase ON t (Kennung COLLATE NOCASE)")));
    m_texts = {"MS 0001", "ms 0002", "MS 0100", "MT 0001", "MS", "M", "x@1", "xa1", "x[1", "XZ 1", "xz 2", "x{ 3",
               "a~b", "a~", "a\x7f", "50% A", "500 A", "A_B", "AXB", "ÄB 1", "äb 2", "MS 0001é", "MS 0001\xc3\xa9"};
    for (const QString &t : m_texts) {
        q.prepare(QStringLiteral("INSERT INTO t VALUES (?)"));
        q.addBindValue(t);
        QVERIFY(q.exec());
    }
}

void tst_PrefixMatch::cleanupTestCase()
{
    m_connection.reset();
}

void tst_PrefixMatch::sameAsPlainComparison_data()
{
    QTest::addColumn<QString>("prefix");
    // The prefixes include wildcard characters, "~" above all letters, and "Z", which matches
    // nothing, so empty results are covered too.
    for (const char *p : {"MS", "ms", "MS 0", "M", "x@", "xz", "XZ", "x", "a~", "50%", "A_", "äb", "MS 0001", "Z", "~"})
        QTest::newRow(p) << QString::fromUtf8(p);
}

void tst_PrefixMatch::sameAsPlainComparison()
{
    QFETCH(QString, prefix);
    QVariantList values;
    // values receives the values for the condition's placeholders, in the order they must be
    // bound.
    const QString condition = PrefixMatch::condition(QStringLiteral("Kennung"), prefix, &values, true);
    QSqlQuery q(m_connection->db());
    QVERIFY(q.prepare(QStringLiteral("SELECT Kennung FROM t WHERE ") + condition + QStringLiteral(" ORDER BY Kennung")));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY(q.exec());
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QStringList expected;
    for (const QString &t : m_texts)
        if (t.startsWith(prefix, Qt::CaseInsensitive))
            expected << t;
    // Both lists are sorted in Qt order, since the ORDER BY uses the engine's collation, which
    // need not match Qt's.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(tst_PrefixMatch)
#include "tst_PrefixMatch.moc"
