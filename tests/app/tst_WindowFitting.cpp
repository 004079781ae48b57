#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/Session.h"
#include "common/WindowScaleRule.h"
#include "instruments/ui/OverviewPage.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "testmodule/ui/TestModulePage.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The main window on a screen of a given size (the program runs on the offscreen platform with a
// screen of SCREEN_WIDTH x SCREEN_HEIGHT at SCREEN_DPI): the scale at start, "< Bild >", ">Bild<"
// and "Max. Anpassen".
class tst_WindowFitting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startLeavesTheDesignedSize();
    void byHandScalesFontsAndSizes();
    void maxFitOncePerRun();

private:
    qreal fontSize() const { return m_window->font().pointSizeF(); }
    std::unique_ptr<TestEnvironment> m_env;
    Session m_session;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    qreal m_baseFont = 0;
};

void tst_WindowFitting::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(SCREEN_WIDTH, SCREEN_HEIGHT));
    QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), SCREEN_DPI);
    m_baseFont = QApplication::font().pointSizeF();
    QVERIFY(m_baseFont > 0);
}

void tst_WindowFitting::init()
{
    m_env->clearUserSettings();
    m_window = std::make_unique<MainWindow>(m_session, m_prompter);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_WindowFitting::cleanup()
{
    m_window.reset();
}

void tst_WindowFitting::startLeavesTheDesignedSize()
{
    // The designed size, unless the controls need more (fonts at more than 96 pixels per inch).
    QCOMPARE(m_window->size(), QSize(900, 725).expandedTo(m_window->minimumSizeHint()));
    if (SCREEN_DPI <= 96)
        QCOMPARE(m_window->size(), QSize(900, 725));
    const auto start = WindowScaleRule::startScale(SCREEN_WIDTH);
    const qreal expected = start ? m_baseFont * start->numerator / start->denominator : m_baseFont;
    QCOMPARE(fontSize(), expected);
    // Sizes given to controls follow the same scale: the overview's picture.
    const QSize picture = m_window->overviewPage()->findChild<QWidget *>(QStringLiteral("pictureView"))->minimumSize();
    QCOMPARE(picture, start ? QSize(qRound(160.0 * start->numerator / start->denominator), qRound(120.0 * start->numerator / start->denominator))
                            : QSize(160, 120));
    QVERIFY(m_window->firstFitPending());
}

void tst_WindowFitting::byHandScalesFontsAndSizes()
{
    const qreal before = fontSize();
    QWidget *picture = m_window->overviewPage()->findChild<QWidget *>(QStringLiteral("pictureView"));
    const QSize pictureBefore = picture->minimumSize();
    const QSize windowBefore = m_window->size();

    m_window->settingsPage()->largerButton()->click();
    QCOMPARE(fontSize(), before * 106 / 100);
    QCOMPARE(picture->minimumSize(), QSize(qRound(pictureBefore.width() * 1.06), qRound(pictureBefore.height() * 1.06)));
    // The window by the same scale, or as large as its controls need, within the screen.
    const QSize available = m_window->screen()->availableGeometry().size();
    QCOMPARE(m_window->size(), QSize(qRound(windowBefore.width() * 1.06), qRound(windowBefore.height() * 1.06))
                                   .boundedTo(available)
                                   .expandedTo(m_window->minimumSizeHint().boundedTo(available)));

    // The twin on "Prüfmodulverwaltung" takes it back.
    m_window->testModulePage()->smallerButton()->click();
    QVERIFY(qAbs(fontSize() - before) < 0.01);
    QCOMPARE(picture->minimumSize(), pictureBefore);
    QVERIFY(qAbs(m_window->width() - windowBefore.width()) <= 1);
    QVERIFY(qAbs(m_window->height() - windowBefore.height()) <= 1);
    // Scaling by hand is no fit: the labels stay empty and "Max. Anpassen" is still to come.
    QVERIFY(m_window->settingsPage()->fitLabel()->text().isEmpty());
    QVERIFY(m_window->firstFitPending());

    QCOMPARE(m_window->settingsPage()->largerButton()->text(), QStringLiteral("< Bild >"));
    QCOMPARE(m_window->settingsPage()->smallerButton()->text(), QStringLiteral(">Bild<"));
    QCOMPARE(m_window->testModulePage()->largerButton()->text(), QStringLiteral("< Bild >"));
    QCOMPARE(m_window->testModulePage()->smallerButton()->text(), QStringLiteral(">Bild<"));
}

void tst_WindowFitting::maxFitOncePerRun()
{
    QPushButton *fit = m_window->settingsPage()->maxFitButton();
    QPushButton *twin = m_window->testModulePage()->maxFitButton();
    QCOMPARE(fit->text(), QStringLiteral("Max. Anpassen"));
    QCOMPARE(fit->toolTip(), QStringLiteral("Versucht den Bildschirm kpl. auszufüllen"));
    QCOMPARE(twin->text(), QStringLiteral("<>Bild<>"));
    const qreal before = fontSize();
    const QSize windowBefore = m_window->size();
    const QList<WindowScaleRule::Scale> steps = WindowScaleRule::maxFitSteps(SCREEN_WIDTH, SCREEN_DPI, true);

    fit->click();
    if (steps.isEmpty()) {
        // A screen narrower than 1280 pixels: nothing happens.
        QCOMPARE(fontSize(), before);
        QVERIFY(m_window->settingsPage()->fitLabel()->text().isEmpty());
        QVERIFY(m_window->firstFitPending());
        return;
    }
    qreal expected = before;
    for (const auto &s : steps)
        expected = expected * s.numerator / s.denominator;
    QVERIFY2(qAbs(fontSize() - expected) < 0.01, qPrintable(QStringLiteral("%1 %2").arg(fontSize()).arg(expected)));
    const QString text = QStringLiteral("Programmoberfläche angepasst Darstellungsfehler möglich");
    QCOMPARE(m_window->settingsPage()->fitLabel()->text(), text);
    QCOMPARE(m_window->testModulePage()->fitLabel()->text(), text);
    QVERIFY(!m_window->firstFitPending());
    // The window follows its contents (larger for a factor above 100, else not larger), within
    // the screen.
    const QSize available = m_window->screen()->availableGeometry().size();
    if (steps.first().numerator > 100)
        QVERIFY(m_window->width() > windowBefore.width() || m_window->width() == available.width());
    else
        QVERIFY(m_window->width() <= windowBefore.width());
    QVERIFY(m_window->width() <= available.width());
    QVERIFY(m_window->height() <= available.height());

    // A second press, on either page, does nothing.
    const QSize size = m_window->size();
    const qreal fitted = fontSize();
    fit->click();
    twin->click();
    QCOMPARE(fontSize(), fitted);
    QCOMPARE(m_window->size(), size);
}

int main(int argc, char **argv)
{
    // The screen this run stands on.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(QStringLiteral("{\"screens\":[{\"name\":\"Bildschirm\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                  "\"logicalDpi\":%3,\"logicalBaseDpi\":%3,\"dpr\":1}]}")
                       .arg(SCREEN_WIDTH)
                       .arg(SCREEN_HEIGHT)
                       .arg(SCREEN_DPI)
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    tst_WindowFitting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowFitting.moc"
