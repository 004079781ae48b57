/*
 * Checks the window scaling rule through its plain functions, with no application object. It
 * covers the starting scale chosen from screen width, the fit factor from width and pixel density,
 * the steps a fit press yields on the first and on later presses, and the fixed by-hand steps. In
 * each data-driven case a zero in the last column stands for "no result", so one test body checks
 * both an empty optional and an exact value.
 */
#include "common/WindowScaleRule.h"

#include <QTest>

using Scale = WindowScaleRule::Scale;
Q_DECLARE_METATYPE(QList<Scale>)

namespace QTest {
// Gives QCOMPARE a readable form for step lists, so a failed comparison prints e.g. "150/100
// 100/104 " and an empty list prints "(none)"; QTest frees the returned string with delete[],
// hence qstrdup.
template <>
char *toString(const QList<Scale> &steps)
{
    QByteArray text;
    for (const Scale &s : steps)
        text += QByteArray::number(s.numerator) + '/' + QByteArray::number(s.denominator) + ' ';
    return qstrdup(text.isEmpty() ? "(none)" : text.constData());
}
} // namespace QTest

class tst_WindowScaleRule : public QObject {
    Q_OBJECT
private slots:
    void startScale_data();
    void startScale();
    void maxFitFactor_data();
    void maxFitFactor();
    void maxFitSteps_data();
    void maxFitSteps();
    void byHandStepsUndoEachOther();
};

void tst_WindowScaleRule::startScale_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator"); // 0: no scaling
    // Rows pin the borders: widths below 1000 start at 100/130, 1000 up to 1049 at 100/115, and
    // from 1050 on there is no starting scale.
    QTest::newRow("800") << 800 << 100 << 130;
    QTest::newRow("999") << 999 << 100 << 130;
    QTest::newRow("1000") << 1000 << 100 << 115;
    QTest::newRow("1024") << 1024 << 100 << 115;
    QTest::newRow("1049") << 1049 << 100 << 115;
    QTest::newRow("1050") << 1050 << 0 << 0;
    QTest::newRow("1920") << 1920 << 0 << 0;
}

void tst_WindowScaleRule::startScale()
{
    QFETCH(int, width);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    const auto factor = WindowScaleRule::startScale(width);
    // A zero denominator marks rows where no scale is expected, so only has_value is checked
    // there.
    if (denominator == 0) {
        QVERIFY(!factor.has_value());
        return;
    }
    QVERIFY(factor.has_value());
    QCOMPARE(factor->numerator, numerator);
    QCOMPARE(factor->denominator, denominator);
}

void tst_WindowScaleRule::maxFitFactor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("factor"); // 0: nothing happens
    // Widths of 1280 and more give a factor, 1279 and less give none, whatever the density.
    QTest::newRow("1920 at 96") << 1920 << 96 << 150;
    QTest::newRow("1280 at 120") << 1280 << 120 << 76;
    QTest::newRow("1280 at 96") << 1280 << 96 << 100;
    QTest::newRow("1600 at 120") << 1600 << 120 << 100;
    QTest::newRow("1600 at 96") << 1600 << 96 << 125;
    QTest::newRow("1440 at 72") << 1440 << 72 << 112; // 112,5 rounds to the even neighbour
    QTest::newRow("1344 at 96") << 1344 << 96 << 105;
    QTest::newRow("1280 at 72") << 1280 << 72 << 124; // below 96 pixels per inch: larger
    QTest::newRow("1279") << 1279 << 96 << 0;
    QTest::newRow("1024") << 1024 << 96 << 0;
}

void tst_WindowScaleRule::maxFitFactor()
{
    QFETCH(int, width);
    QFETCH(int, dpi);
    QFETCH(int, factor);
    const auto a = WindowScaleRule::maxFitFactor(width, dpi);
    if (factor == 0) {
        QVERIFY(!a.has_value());
        return;
    }
    QVERIFY(a.has_value());
    QCOMPARE(*a, factor);
}

void tst_WindowScaleRule::maxFitSteps_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("firstFit");
    QTest::addColumn<QList<Scale>>("steps");
    // A first fit press yields the fit factor followed by 100/104; a later press yields no steps,
    // and a width too small for a factor yields none even on the first press.
    QTest::newRow("1920 at 96") << 1920 << 96 << true << QList<Scale>{{150, 100}, {100, 104}};
    QTest::newRow("1280 at 120") << 1280 << 120 << true << QList<Scale>{{76, 100}, {100, 104}};
    QTest::newRow("1920 at 96, second press") << 1920 << 96 << false << QList<Scale>{};
    QTest::newRow("1280 at 120, second press") << 1280 << 120 << false << QList<Scale>{};
    QTest::newRow("1024 at 96") << 1024 << 96 << true << QList<Scale>{};
}

void tst_WindowScaleRule::maxFitSteps()
{
    QFETCH(int, width);
    QFETCH(int, dpi);
    QFETCH(bool, firstFit);
    QFETCH(QList<Scale>, steps);
    QCOMPARE(WindowScaleRule::maxFitSteps(width, dpi, firstFit), steps);
}

void tst_WindowScaleRule::byHandStepsUndoEachOther()
{
    QCOMPARE(WindowScaleRule::Larger, (Scale{106, 100}));
    QCOMPARE(WindowScaleRule::Smaller, (Scale{100, 106}));
    // With Larger 106/100 and Smaller 100/106, 106*100 equals 100*106, so one press of each brings
    // the window back to exactly its former size.
    QCOMPARE(WindowScaleRule::Larger.numerator * WindowScaleRule::Smaller.numerator,
             WindowScaleRule::Larger.denominator * WindowScaleRule::Smaller.denominator);
}

QTEST_APPLESS_MAIN(tst_WindowScaleRule)
#include "tst_WindowScaleRule.moc"
