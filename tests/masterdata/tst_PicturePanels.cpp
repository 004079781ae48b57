/*
 * Widget-level tests that drive the main window through its buttons, keys and menus. initTestCase
 * writes one 1300×975 JPEG into the test environment. For each test, init opens a window on a
 * fresh register, logs in through the box, clears the prompter and records the window's size. Each
 * test queues ScriptedPrompter answers or file paths before the click that asks for them, then
 * checks widget state, controller state and the register through value(). cleanup destroys the
 * window before the session it was opened with.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "db/Sql.h"
#include "register/RegisterData.h"
#include "common/ui/LookupCombo.h"
#include "common/ui/PictureView.h"
#include "instruments/OverviewController.h"
#include "instruments/ui/OverviewPage.h"
#include "masterdata/DocumentsController.h"
#include "masterdata/PicturesController.h"
#include "masterdata/ui/DocumentsPanel.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/ui/PicturesPanel.h"
#include "instruments/ui/InfoPage.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

// The picture and documents panels of page "Info" and the overview's picture choice, driven
// through their widgets in the main window at its designed size.
class tst_PicturePanels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void picturesThroughThePanel();
    void documentsThroughThePanel();
    void pictureChoiceOnTheOverview();

private:
    void verifyFloatsInsideThePage(QWidget *panel);
    // The open sub-panel fits: its controls lie inside the panel at no less than their height.
    void verifyNothingClipped(QGroupBox *panel, const QList<QWidget *> &controls);
    // Returns the first column of the first result row, or an invalid QVariant if the query fails
    // or finds no row.
    QVariant value(const QString &sql, const QVariantList &values = {});
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    // Path of the JPEG written once for the whole run, given as the file dialog's answer.
    QString m_jpeg;
    // Set in init; later checks compare against it to show that opening panels never enlarges the
    // window.
    QSize m_size; // the window's size after opening
};

void tst_PicturePanels::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    // A solid 1300×975 picture, large enough for the reduced format to shrink it.
    QImage image(1300, 975, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 60));
    m_jpeg = m_env->filePath(QStringLiteral("Drehmomentschlüssel.jpg"));
    // Written under a name with an umlaut, so the file name and the description taken from it both
    // carry one.
    QVERIFY(QImageWriter(m_jpeg, "jpeg").write(image));
}

void tst_PicturePanels::init()
{
    m_session = std::make_unique<Session>();
    // A fresh register for each test, so pictures and documents stored in one test do not reach
    // the next.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
    // Clears what logging in recorded, so message checks see only the test's own prompts.
    m_prompter.clear();
    m_size = m_window->size();
}

void tst_PicturePanels::cleanup()
{
    // The window was opened with the session, so it goes first.
    m_window.reset();
    m_session.reset();
}

QVariant tst_PicturePanels::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_window->app().registerData().db());
    // Either a failed statement or an empty result gives an invalid QVariant, which no expected
    // value will match.
    if (!Sql::exec(q, sql, values, "Test: lesen") || !q.next())
        return {};
    return q.value(0);
}

void tst_PicturePanels::verifyNothingClipped(QGroupBox *panel, const QList<QWidget *> &controls)
{
    // Lets pending layout and show events run so the geometries read below are current.
    QApplication::processEvents();
    QVERIFY(m_window->infoPage()->rect().contains(panel->geometry()));
    for (QWidget *control : controls) {
        QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
        // The control's rectangle in the panel's coordinates, so nesting inside sub-widgets does
        // not matter.
        const QRect inPanel(control->mapTo(panel, QPoint(0, 0)), control->size());
        QVERIFY2(panel->rect().contains(inPanel), qPrintable(control->objectName()));
        // A control laid out below its minimum size hint counts as clipped even when it lies
        // inside the panel.
        QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(control->objectName()));
    }
}

void tst_PicturePanels::verifyFloatsInsideThePage(QWidget *panel)
{
    QVERIFY(panel->isVisible());
    // At least 300 pixels tall; on failure the message gives the actual height.
    QVERIFY2(panel->height() >= 300, qPrintable(QString::number(panel->height())));
    QVERIFY(m_window->infoPage()->rect().contains(panel->geometry()));
    // The panel floats over the page instead of making the window grow.
    QCOMPARE(m_window->size(), m_size); // the window does not grow
}

void tst_PicturePanels::picturesThroughThePanel()
{
    const QSize size = m_size;
    m_window->selectPage(PageId::Info);
    PicturesPanel *panel = m_window->infoPage()->picturesPanel();
    QVERIFY(!panel->isVisible());
    QCOMPARE(m_window->infoPage()->picturesButton()->text(), QStringLiteral("Bilder"));
    m_window->infoPage()->picturesButton()->click();
    QCOMPARE(m_window->size(), size);
    verifyFloatsInsideThePage(panel);
    QVERIFY(!m_window->infoPage()->deleteAction()->isVisible());
    // Reduced format is checked when the panel opens.
    QVERIFY(panel->reducedFormat()->isChecked());
    QVERIFY(!panel->replaceButton()->isEnabled()); // "Ohne Bild" is current
    QVERIFY(!panel->copyButton()->isEnabled());

    // The queued path answers the file dialog that "Anlegen" opens.
    m_prompter.answerText(m_jpeg);
    panel->createButton()->click();
    QVERIFY(panel->entryPanel()->isVisible());
    QCOMPARE(panel->entryPanel()->title(), QStringLiteral("Bild neu anlegen"));
    verifyNothingClipped(panel, {panel->descriptionField(), panel->okButton(), panel->cancelButton(), panel->list(), panel->view()});
    // The file name is taken from the chosen path, and the description from its base name.
    QCOMPARE(panel->fileNameField()->text(), QStringLiteral("Drehmomentschlüssel.jpg"));
    QCOMPARE(panel->descriptionField()->text(), QStringLiteral("Drehmomentschlüssel"));
    QVERIFY(panel->view()->hasImage());
    // Focus is on the description so typing can start at once.
    QCOMPARE(m_window->focusWidget(), panel->descriptionField()); // ready to type
    clearByKeyboard(panel->descriptionField());
    typeKeys(panel->descriptionField(), QStringLiteral("Drehmomentschlüssel 5-60 Nm lang"));
    // Typing stops at 24 characters: "Drehmomentschlüssel" (19), a blank and "5-60".
    QCOMPARE(panel->descriptionField()->text(), QStringLiteral("Drehmomentschlüssel 5-60")); // 24 characters
    QTest::keyClick(panel->descriptionField(), Qt::Key_Return); // as "O K"
    QVERIFY(!panel->entryPanel()->isVisible());
    QCOMPARE(m_prompter.messages(), QStringList());
    // Two rows: "Ohne Bild" and the new picture.
    QCOMPARE(panel->list()->model()->rowCount(), 2);
    QCOMPARE(m_window->app().picturesController().currentName(), QStringLiteral("Drehmomentschlüssel 5-60"));
    // The reduced picture is 650×488 against the 1300×975 written: half of each side, with 487.5
    // rounded to 488.
    QCOMPARE(panel->view()->image().size(), QSize(650, 488));
    QVERIFY(panel->replaceButton()->isEnabled());
    QCOMPARE(m_window->size(), size);

    // Moving through the list by keyboard: "Ohne Bild" shows nothing and cannot be changed.
    QCOMPARE(panel->list()->currentIndex().row(), 0);
    QTest::keyClick(panel->list(), Qt::Key_Down);
    QCOMPARE(m_window->app().picturesController().currentName(), QStringLiteral("Ohne Bild"));
    QVERIFY(!panel->view()->hasImage());
    QVERIFY(!panel->replaceButton()->isEnabled());
    QVERIFY(!panel->deleteButton()->isEnabled());
    QVERIFY(!panel->copyButton()->isEnabled());
    QTest::keyClick(panel->list(), Qt::Key_Up);
    QCOMPARE(m_window->app().picturesController().currentName(), QStringLiteral("Drehmomentschlüssel 5-60"));
    QVERIFY(panel->view()->hasImage());

    // The picture on the clipboard.
    panel->copyButton()->click();
    // The message reports the size of the picture put on the clipboard.
    QCOMPARE(m_prompter.lastMessage(), PicturesController::clipboardMessage(QSize(650, 488)));

    // "Original" then "Bild ändern " with "Nein" leaves the list locked until "Abbrechen".
    panel->originalFormat()->click();
    QCOMPARE(m_window->app().picturesController().format(), PicturesController::Format::Original);
    m_prompter.answerText(m_jpeg);
    panel->replaceButton()->click();
    QCOMPARE(panel->entryPanel()->title(), QStringLiteral("Bild ersetzen"));
    verifyNothingClipped(panel, {panel->descriptionField(), panel->okButton(), panel->cancelButton(), panel->list(), panel->view()});
    // The list is locked while the replace panel is open.
    QVERIFY(!panel->list()->isEnabled());
    // No to the replace question keeps the entry panel open instead of storing.
    m_prompter.answer(Prompter::Answer::No);
    panel->okButton()->click();
    QVERIFY(panel->entryPanel()->isVisible());
    QTest::keyClick(panel->descriptionField(), Qt::Key_Escape); // as "Abbrechen"
    QVERIFY(!panel->entryPanel()->isVisible());
    QVERIFY(panel->list()->isEnabled());
    // The stored file name is unchanged, so neither "Nein" nor Escape replaced the picture.
    QCOMPARE(value(QStringLiteral("SELECT Dateiname FROM Bilder WHERE Bildname = ?"), {QStringLiteral("Drehmomentschlüssel 5-60")}),
             QVariant(QStringLiteral("Drehmomentschlüssel.jpg")));

    // "Abbrechen" by its button; "Bild löschen" asks and removes the row.
    m_prompter.answerText(m_jpeg);
    panel->replaceButton()->click();
    panel->cancelButton()->click();
    QVERIFY(!panel->entryPanel()->isVisible());
    // Yes answers the deletion question asked by "Bild löschen".
    m_prompter.answer(Prompter::Answer::Yes);
    panel->deleteButton()->click();
    QCOMPARE(m_prompter.lastMessage(), PicturesController::deleteQuestion());
    QCOMPARE(panel->list()->model()->rowCount(), 1);
    // The list and the Bilder table each hold one row after the deletion.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Bilder")).toInt(), 1);

    // "X" closes the panel; "Zur Info (Schrott)" does the same.
    panel->closeButton()->click();
    QVERIFY(!panel->isVisible());
    m_window->infoPage()->picturesButton()->click();
    QVERIFY(panel->isVisible());
    m_window->selectPage(PageId::MasterData);
    // The page's signal is emitted directly; it must switch to "Info" and close the pictures
    // panel.
    emit m_window->masterDataPage()->toScrapInfoRequested();
    QCOMPARE(m_window->currentPage(), PageId::Info);
    QVERIFY(!panel->isVisible());
}

void tst_PicturePanels::documentsThroughThePanel()
{
    const QString temp = m_env->filePath(QStringLiteral("Tempdatei"));
    QList<QUrl> opened;
    // Documents are opened from this folder, and the stub opener records each URL and reports
    // success, so no outside program starts.
    m_window->app().documentsController().setTempFolder(temp);
    m_window->app().documentsController().setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    m_window->selectPage(PageId::Info);
    // Opening the documents panel closes the pictures panel opened just before.
    m_window->infoPage()->picturesButton()->click();
    DocumentsPanel *panel = m_window->infoPage()->documentsPanel();
    m_window->infoPage()->documentsButton()->click();
    QVERIFY(!m_window->infoPage()->picturesPanel()->isVisible());
    verifyFloatsInsideThePage(panel);
    // The fresh register holds a document "Messbalken" whose text the view shows.
    QVERIFY(panel->view()->toPlainText().startsWith(QStringLiteral("Messbalken\nVor jeder Messung")));

    // The view's menu opens the document outside.
    QVERIFY(panel->openAction()->isEnabled());
    panel->openAction()->trigger();
    // The opener gets the document as a file named Messbalken.txt in the temp folder.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QDir(temp).filePath(QStringLiteral("Messbalken.txt")))});

    // "Ändern": only the description.
    panel->changeButton()->click();
    QVERIFY(panel->entryPanel()->isVisible());
    QCOMPARE(panel->entryPanel()->title(), QStringLiteral("TEXT ÄNDERN"));
    verifyNothingClipped(panel, {panel->fileNameField(), panel->descriptionField(), panel->okButton(), panel->cancelButton(), panel->list(), panel->view()});
    // "Wählen" is offered when changing an entry; when creating, the file comes from the dialog
    // and the button is hidden.
    QVERIFY(panel->chooseButton()->isVisible());
    QCOMPARE(panel->fileNameField()->text(), QStringLiteral("Messbalken.txt"));
    QCOMPARE(m_window->focusWidget(), panel->descriptionField());
    clearByKeyboard(panel->descriptionField());
    typeKeys(panel->descriptionField(), QStringLiteral("Messbalken lagern"));
    QTest::keyClick(panel->descriptionField(), Qt::Key_Return); // as "O K"
    QVERIFY(!panel->entryPanel()->isVisible());
    // Column 1 of the list holds the description.
    QCOMPARE(panel->list()->model()->index(0, 1).data().toString(), QStringLiteral("Messbalken lagern"));
    QVERIFY(panel->view()->toPlainText().startsWith(QStringLiteral("Messbalken\nVor jeder Messung")));

    // Escape closes the sub-panel without storing.
    panel->changeButton()->click();
    // Typed without clearing, so " nie" is appended to the text and then discarded by Escape.
    typeKeys(panel->descriptionField(), QStringLiteral(" nie"));
    QTest::keyClick(panel->descriptionField(), Qt::Key_Escape);
    QVERIFY(!panel->entryPanel()->isVisible());
    QCOMPARE(panel->list()->model()->index(0, 1).data().toString(), QStringLiteral("Messbalken lagern"));

    // "Anlegen".
    const QString path = m_env->filePath(QStringLiteral("Prüfablauf.txt"));
    QFile file(path);
    // The file must open and take its bytes, or the test stops here.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Schritt 1\nSchritt 2\n") > 0);
    file.close();
    m_prompter.answerText(path);
    panel->createButton()->click();
    QCOMPARE(panel->entryPanel()->title(), QStringLiteral("TEXT ANLEGEN"));
    verifyNothingClipped(panel, {panel->fileNameField(), panel->descriptionField(), panel->okButton(), panel->cancelButton(), panel->list(), panel->view()});
    QVERIFY(!panel->chooseButton()->isVisible());
    QCOMPARE(panel->fileNameField()->text(), QStringLiteral("Prüfablauf.txt"));
    panel->okButton()->click();
    QCOMPARE(panel->list()->model()->rowCount(), 2);
    // The view shows the new document's content exactly.
    QCOMPARE(panel->view()->toPlainText(), QStringLiteral("Schritt 1\nSchritt 2\n"));

    panel->closeButton()->click();
    QVERIFY(!panel->isVisible());
    // No message came up at any step of this test.
    QCOMPARE(m_prompter.messages(), QStringList());
}

void tst_PicturePanels::pictureChoiceOnTheOverview()
{
    // A picture stored through the panel.
    m_window->selectPage(PageId::Info);
    // Stores one picture through the panel, with the description taken from the file name.
    m_window->infoPage()->picturesButton()->click();
    m_prompter.answerText(m_jpeg);
    m_window->infoPage()->picturesPanel()->createButton()->click();
    m_window->infoPage()->picturesPanel()->okButton()->click();

    m_window->selectPage(PageId::Overview);
    OverviewPage *page = m_window->overviewPage();
    page->pictureButton()->click();
    QVERIFY(page->pictureView()->isVisible());
    // No picture is chosen yet, and the choice stays disabled while the box shows "Schreibschutz".
    QVERIFY(!page->pictureView()->hasImage());
    QCOMPARE(page->pictureView()->emptyText(), QStringLiteral("Kein Bild"));
    QVERIFY(!page->pictureChoice()->isEnabled());
    QCOMPARE(page->pictureChoiceBox()->toolTip(), QStringLiteral("Schreibschutz"));

    // Clicking the box lifts the write lock and enables the choice.
    page->pictureChoiceBox()->click();
    QVERIFY(page->pictureChoice()->isEnabled());
    LookupCombo *choice = page->pictureChoice();
    // Entering the list fetches fresh entries; typing the description's start chooses it.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(choice, &focusIn);
    QVERIFY(choice->findText(QStringLiteral("Drehmomentschlüssel")) >= 0);
    // Typing the start of a description selects the matching entry, which the overview's details
    // take up.
    typeKeys(choice, QStringLiteral("Dreh"));
    QCOMPARE(choice->currentText(), QStringLiteral("Drehmomentschlüssel"));
    QCOMPARE(m_window->app().overviewController().details().pictureName, QStringLiteral("Drehmomentschlüssel"));
    QVERIFY(page->pictureView()->hasImage());
    const QRect shown = page->pictureView()->pictureRect();
    QVERIFY(page->pictureView()->rect().contains(shown));
    // The shown rectangle keeps the stored picture's ratio, 650/488 ≈ 1.33, within 0.05.
    QVERIFY(qAbs(double(shown.width()) / shown.height() - 650.0 / 488.0) < 0.05); // proportions kept

    // Locked again, the choice is disabled; "Bild" cleared hides the panel.
    page->pictureChoiceBox()->click();
    QVERIFY(!page->pictureChoice()->isEnabled());
    page->pictureButton()->click();
    QVERIFY(!page->pictureView()->isVisible());
    // Opening and closing the picture view left the window at its size from init.
    QCOMPARE(m_window->size(), m_size);
}

// Needs a full application object, since these tests create and show widgets.
QTEST_MAIN(tst_PicturePanels)
#include "tst_PicturePanels.moc"
