#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class HelpButton;
class LoginController;
class RegisterController;
class Session;

// The login box "Anmelden" on page "Einstellungen", shown after a register opened.
class LoginBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit LoginBox(QWidget *parent = nullptr);

    QComboBox *nameField() const { return m_name; }
    QLineEdit *passwordField() const { return m_password; }
    QLabel *fileLabel() const { return m_file; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    HelpButton *helpButton() const { return m_help; }

    QString loginName() const;
    void setLoginName(const QString &name);
    void setFileName(const QString &fileName);
    // Shows the box and puts the cursor into the password field.
    void present();
    // Logs in through `login` and follows the register's group: the box appears when a register
    // opened, names its file, and "Abbrechen" closes the register again.
    void bind(LoginController *login, RegisterController *registerGroup, Session &session);

signals:
    void loginRequested();
    void cancelRequested();

private:
    QComboBox *m_name;
    QLineEdit *m_password;
    QLabel *m_file;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    HelpButton *m_help;
};
