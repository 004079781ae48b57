#include "update/ui/AboutBox.h"

#include "update/UpdateController.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The program's picture: a dial of a measuring instrument.
QPixmap programPicture()
{
    // Draws on a 72×72 transparent pixmap: a 64-pixel yellow dial with a 4-pixel margin, centred
    // at (36, 36).
    QPixmap picture(72, 72);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3));
    p.setBrush(QColor(0xFF, 0xE0, 0x40));
    p.drawEllipse(4, 4, 64, 64);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    // Draws twelve ticks 30 degrees apart. Every third tick (i = 0, 3, 6, 9) runs from radius 28
    // in to 21, the others only to 24, so the quarter marks are longer.
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(36, 36);
        p.rotate(i * 30.0);
        p.drawLine(0, -28, 0, i % 3 == 0 ? -21 : -24);
        p.restore();
    }
    p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
    // The needle runs from the centre to (52, 22), up and to the right, and ends in a dark hub.
    p.drawLine(36, 36, 52, 22);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(QPointF(36, 36), 3.5, 3.5);
    return picture;
}

QPushButton *link(const QString &caption, const QString &name, QWidget *parent)
{
    // Flat buttons are styled as underlined links, so they keep the clicked signal and keyboard
    // focus; the object name lets each button be found by name.
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #0000C0; text-decoration: underline; border: none;"
                                         " text-align: left; padding: 1px; }"
                                         "QPushButton:hover { color: #C00000; }"));
    return button;
}

} // namespace

AboutBox::AboutBox(UpdateController &controller, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_controller(controller)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("INFO"));
    // A plain QWidget paints the style sheet's background and border only with WA_StyledBackground
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#aboutBox { background: white; border: 2px solid #606060; }"));
    const ProgramVersion &version = controller.version();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    auto *head = new QGridLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setPixmap(programPicture());
    m_picture->setAccessibleName(QStringLiteral("Programmbild"));
    m_picture->setToolTip(QStringLiteral("Zum Verschieben ziehen"));
    m_picture->setCursor(Qt::SizeAllCursor);
    // Routes the picture's mouse events through eventFilter, which handles the dragging.
    m_picture->installEventFilter(this);
    m_product = new QLabel(version.productName, this);
    m_product->setObjectName(QStringLiteral("productLabel"));
    QFont big = m_product->font();
    // The product name is 1.4 times the default point size; for example, 9 pt becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_product->setFont(big);
    auto *versionCaption = new QLabel(QStringLiteral("Version "), this);
    m_version = new QLabel(version.fileVersion, this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->setAccessibleName(versionCaption->text());
    m_copyright = new QLabel(version.copyright, this);
    m_copyright->setObjectName(QStringLiteral("copyrightLabel"));
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(versionCaption);
    versionRow->addWidget(m_version);
    versionRow->addStretch();
    // The picture spans three rows of column 0, and column 1 takes all the extra width.
    head->addWidget(m_picture, 0, 0, 3, 1, Qt::AlignTop);
    head->addWidget(m_product, 0, 1);
    head->addLayout(versionRow, 1, 1);
    head->addWidget(m_copyright, 2, 1);
    head->setColumnStretch(1, 1);
    head->setHorizontalSpacing(14);
    layout->addLayout(head);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    // The update: link and picture button; its context menu updates without the version check.
    auto *updateRow = new QHBoxLayout;
    m_updateButton = new QToolButton(this);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_updateButton->setAutoRaise(true);
    m_updateButton->setAccessibleName(QStringLiteral("Programm  Updaten "));
    m_updateLink = link(QStringLiteral("Programm  Updaten "), QStringLiteral("updateLink"), this);
    // The action is parented to the link, so it is deleted along with it. ActionsContextMenu shows
    // it as the link's right-click menu.
    m_updateWithoutCheck = new QAction(QStringLiteral("Updaten ohne Versionskotrolle"), m_updateLink);
    m_updateWithoutCheck->setObjectName(QStringLiteral("updateWithoutCheck"));
    m_updateLink->addAction(m_updateWithoutCheck);
    m_updateLink->setContextMenuPolicy(Qt::ActionsContextMenu);
    updateRow->addWidget(m_updateButton);
    updateRow->addWidget(m_updateLink);
    updateRow->addStretch();
    layout->addLayout(updateRow);

    m_mail = link(controller.settings().makerMail, QStringLiteral("mailLink"), this);
    m_mail->setToolTip(QStringLiteral("E Mail"));
    m_contact = link(QStringLiteral("E Mail (Onlineformular)"), QStringLiteral("contactLink"), this);
    m_contact->setToolTip(QStringLiteral("Onlineformular"));
    m_web = link(QStringLiteral("Webseite Sarvik"), QStringLiteral("webLink"), this);
    m_web->setToolTip(QStringLiteral("Online-Infoseite Sarvik"));
    m_onlineHelp = link(QStringLiteral("Online Hilfe"), QStringLiteral("onlineHelpLink"), this);
    for (QPushButton *b : {m_mail, m_contact, m_web, m_onlineHelp})
        layout->addWidget(b, 0, Qt::AlignLeft);

    auto *line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    layout->addWidget(line2);
    m_back = link(QStringLiteral("Zurück   zum   Programm"), QStringLiteral("backLink"), this);
    layout->addWidget(m_back, 0, Qt::AlignRight);

    // Both the link and the picture button start the checked update; the context menu entry starts
    // the unchecked one.
    connect(m_updateLink, &QPushButton::clicked, this, [this] { runUpdate(&UpdateController::checkForUpdate); });
    connect(m_updateButton, &QToolButton::clicked, this, [this] { runUpdate(&UpdateController::checkForUpdate); });
    connect(m_updateWithoutCheck, &QAction::triggered, this,
            [this] { runUpdate(&UpdateController::updateWithoutCheck); });
    connect(m_mail, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_controller.mailUrl()); });
    connect(m_contact, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_controller.contactFormUrl()); });
    connect(m_web, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_controller.webPageUrl()); });
    connect(m_onlineHelp, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(m_controller.onlineHelpUrl()); });
    connect(m_back, &QPushButton::clicked, this, &QWidget::close);

    // The width is at least 380 pixels and the height comes from the layout. The size is fixed, so
    // the frameless box cannot be resized. The box is then centred in its screen's available area.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutBox::runUpdate(void (UpdateController::*action)())
{
    // m_busy drops clicks while an action runs. The controller's dialogs keep events flowing, so
    // without it a second click could start another action nested inside the first.
    if (m_busy)
        return;
    m_busy = true;
    const bool shown = isVisible();
    const QPoint at = pos();
    // Changing a window flag hides a visible widget, so the box must be shown again to stay
    // visible without the on-top hint.
    setWindowFlag(Qt::WindowStaysOnTopHint, false); // hides the box
    if (shown)
        show();
    // QPointer detects whether the box was deleted during the action, for example by the shutdown
    // that quitRequested triggers; in that case no member may be touched.
    QPointer<AboutBox> self(this);
    (m_controller.*action)();
    if (!self)
        return;
    m_busy = false;
    // Visibility is read before the flag is restored, because restoring it hides the box again.
    // The old position is then reapplied before the box is shown.
    const bool stillShown = shown && isVisible(); // the action may have closed it
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (stillShown) {
        move(at);
        show();
    }
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // m_grip holds the press point's offset from the window's top-left corner, so the
                // window follows the cursor without jumping.
                m_grip = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                // Returning true consumes the event, so the label itself does nothing further with
                // it.
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_grip);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // A release only ends the drag and is passed on, so the label still receives it.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AboutBox::closeEvent(QCloseEvent *event)
{
    // The base class handles the event first; then closed tells listeners that the box was closed.
    QWidget::closeEvent(event);
    emit closed();
}
