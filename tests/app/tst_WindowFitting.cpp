#include "app/WindowFitting.h"

#include <QTest>

class tst_WindowFitting : public QObject {
    Q_OBJECT
private slots:
    void startScale_data();
    void startScale();
    void maxFitFactor_data();
    void maxFitFactor();
};

void tst_WindowFitting::startScale_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator"); // 0: no scaling
    QTest::newRow("800") << 800 << 100 << 130;
    QTest::newRow("999") << 999 << 100 << 130;
    QTest::newRow("1000") << 1000 << 100 << 115;
    QTest::newRow("1024") << 1024 << 100 << 115;
    QTest::newRow("1049") << 1049 << 100 << 115;
    QTest::newRow("1050") << 1050 << 0 << 0;
    QTest::newRow("1920") << 1920 << 0 << 0;
}

void tst_WindowFitting::startScale()
{
    QFETCH(int, width);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    const auto factor = WindowFitting::startScale(width);
    if (denominator == 0) {
        QVERIFY(!factor.has_value());
        return;
    }
    QVERIFY(factor.has_value());
    QCOMPARE(factor->first, numerator);
    QCOMPARE(factor->second, denominator);
}

void tst_WindowFitting::maxFitFactor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("factor"); // 0: nothing happens
    QTest::newRow("1920 at 96") << 1920 << 96 << 150;
    QTest::newRow("1280 at 120") << 1280 << 120 << 76;
    QTest::newRow("1280 at 96") << 1280 << 96 << 100;
    QTest::newRow("1600 at 120") << 1600 << 120 << 100;
    QTest::newRow("1600 at 96") << 1600 << 96 << 125;
    QTest::newRow("1440 at 72") << 1440 << 72 << 112; // 112,5 rounds to the even neighbour
    QTest::newRow("1024") << 1024 << 96 << 0;
}

void tst_WindowFitting::maxFitFactor()
{
    QFETCH(int, width);
    QFETCH(int, dpi);
    QFETCH(int, factor);
    const auto a = WindowFitting::maxFitFactor(width, dpi);
    if (factor == 0) {
        QVERIFY(!a.has_value());
        return;
    }
    QVERIFY(a.has_value());
    QCOMPARE(*a, factor);
}

QTEST_APPLESS_MAIN(tst_WindowFitting)
#include "tst_WindowFitting.moc"
