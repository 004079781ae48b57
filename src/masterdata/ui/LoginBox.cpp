/*
 * Builds the "Anmelden" box with a title, a file-name label, an editable name combo, a masked
 * password field, and Help, OK and Cancel buttons. OK and Return in the password field both raise
 * loginRequested, and Cancel raises cancelRequested. bind() turns these signals into calls on the
 * login and register controllers. It also feeds the file name, the box's visibility and the
 * logged-in name back into the box.
 */
#include "masterdata/ui/LoginBox.h"

#include "common/Session.h"
#include "masterdata/LoginController.h"
#include "register/RegisterController.h"

#include "common/ui/HelpButton.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginBox::LoginBox(QWidget *parent) : QGroupBox(QStringLiteral("Anmelden"), parent)
{
    setAccessibleName(QStringLiteral("Anmelden"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>Kalidor </b><br>und Prüfmodul"), this);
    layout->addWidget(title);
    m_file = new QLabel(this);
    m_file->setAccessibleName(QStringLiteral("Datenbankdatei"));
    layout->addWidget(m_file);

    auto *form = new QFormLayout;
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("loginNameField"));
    // Editable so any name can be typed; the two entries are only suggestions.
    m_name->setEditable(true);
    m_name->addItems({QStringLiteral("Gast"), QStringLiteral("Admin")});
    // Login names are compared exactly: the completion may only add to what was typed, never
    // change its letter case ("gast" stays "gast", "admin" never becomes "Admin"), and a typed
    // name is not added to the list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // The box starts with "Admin" filled in, and present() puts the cursor into the password
    // field.
    m_name->setCurrentText(QStringLiteral("Admin"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("loginPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 88;")); // "X"
    m_password->setAccessibleName(QStringLiteral("Kennwort"));
    m_password->setToolTip(QStringLiteral("Name Admin  Kennwort = lumpi      Bitte ändern  falls gewünscht."));
    // setMaxLength stops typing past 20 characters and also truncates text set from code.
    m_password->setMaxLength(20);
    form->addRow(QStringLiteral("&Name"), m_name);
    form->addRow(QStringLiteral("&Kennwort"), m_password);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("O K"), this);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_ok->setObjectName(QStringLiteral("loginOkButton"));
    m_cancel->setObjectName(QStringLiteral("loginCancelButton"));
    m_help = new HelpButton(QStringLiteral("Hilfe"), 105, QStringLiteral("loginHelpButton"), this);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &LoginBox::loginRequested);
    // Only Return in the password field logs in; the name combo's Return is not connected.
    connect(m_password, &QLineEdit::returnPressed, this, &LoginBox::loginRequested);
    connect(m_cancel, &QPushButton::clicked, this, &LoginBox::cancelRequested);
    setMaximumWidth(360);
}

QString LoginBox::loginName() const
{
    // An editable combo's currentText is whatever is typed, which need not be one of its entries.
    return m_name->currentText();
}

void LoginBox::setLoginName(const QString &name)
{
    m_name->setCurrentText(name);
}

void LoginBox::setFileName(const QString &fileName)
{
    m_file->setText(fileName);
}

void LoginBox::present()
{
    show();
    m_password->setFocus(Qt::OtherFocusReason);
}

void LoginBox::bind(LoginController *login, RegisterController *registerGroup, Session &session)
{
    // Name and password are read when the signal fires, not when bind() runs.
    connect(this, &LoginBox::loginRequested, login, [this, login] { login->login(loginName(), m_password->text()); });
    // The password is cleared only on loggedIn; any other outcome leaves the typed password in
    // place.
    connect(login, &LoginController::loggedIn, this, [this] { m_password->clear(); });
    connect(registerGroup, &RegisterController::opened, this, &LoginBox::present);
    connect(this, &LoginBox::cancelRequested, registerGroup, &RegisterController::close);
    // Visibility follows loginVisible() on each register change, so the box can hide again without
    // present() being involved.
    connect(registerGroup, &RegisterController::changed, this, [this, registerGroup] {
        setFileName(registerGroup->loginFileName());
        setVisible(registerGroup->loginVisible());
    });
    // The name the login was made with stays in the field.
    connect(&session, &Session::rightsChanged, this, [this, &session] {
        const QString name = session.rights().loginName;
        // The name is written back only when logged in, the name is non-empty and it differs from
        // the field. A rights change with the same name therefore leaves the combo's text alone.
        if (session.loggedIn() && !name.isEmpty() && loginName() != name)
            setLoginName(name);
    });
}
