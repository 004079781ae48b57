#pragma once

#include <QPushButton>

class QLabel;

// A "Hilfe" panel with a help text of its own: the first press shows the text and the caption
// becomes the confirmation caption (" O K ", "O. K."), the next hides it and says "Hilfe" again.
class HelpTextButton final : public QPushButton {
    Q_OBJECT
public:
    HelpTextButton(const QString &text, const QString &confirmCaption, const QString &objectName, QWidget *parent);
    // The text, to be placed in the page's layout; hidden until the button is pressed.
    QLabel *textLabel() const { return m_text; }
    bool textShown() const;
    void switchText();

private:
    QLabel *m_text;
    QString m_confirm;
};
