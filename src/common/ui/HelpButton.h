#pragma once

#include <QPushButton>

// A help panel ("Hilfe", "H"): asks for its topic of the help. The main window connects every
// such button of its pages to the help.
class HelpButton final : public QPushButton {
    Q_OBJECT
public:
    HelpButton(const QString &caption, int topic, const QString &objectName, QWidget *parent = nullptr);
    int topic() const { return m_topic; }
    // A panel with a text of its own, shown while no help file is attached.
    bool ownText() const { return m_ownText; }
    void setOwnText(bool on) { m_ownText = on; }

private:
    int m_topic;
    bool m_ownText = false;
};
