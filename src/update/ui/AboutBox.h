#pragma once

#include <QPoint>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class UpdateController;

// The About box ("INFO"): name, version and copyright, the maker's links and the update
// function. Frameless, on top of other windows, centred on the desktop, moved by dragging its
// picture; not modal.
class AboutBox final : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(UpdateController &controller, QWidget *parent = nullptr);

    QLabel *picture() const { return m_picture; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *productLabel() const { return m_product; }
    QLabel *copyrightLabel() const { return m_copyright; }
    QPushButton *updateLink() const { return m_updateLink; }
    QToolButton *updateButton() const { return m_updateButton; }
    // The context menu entry of the update link.
    QAction *updateWithoutCheckAction() const { return m_updateWithoutCheck; }
    QPushButton *mailLink() const { return m_mail; }
    QPushButton *contactLink() const { return m_contact; }
    QPushButton *webLink() const { return m_web; }
    QPushButton *onlineHelpLink() const { return m_onlineHelp; }
    QPushButton *backLink() const { return m_back; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs an update action with the box off the top, so that the questions it asks stay visible.
    void runUpdate(void (UpdateController::*action)());

    UpdateController &m_controller;
    QLabel *m_picture;
    QLabel *m_version;
    QLabel *m_product;
    QLabel *m_copyright;
    QPushButton *m_updateLink;
    QToolButton *m_updateButton;
    QAction *m_updateWithoutCheck;
    QPushButton *m_mail;
    QPushButton *m_contact;
    QPushButton *m_web;
    QPushButton *m_onlineHelp;
    QPushButton *m_back;
    QPoint m_grip;
    bool m_dragging = false;
    bool m_busy = false;
};
