/*
 * The button creates its text label under the same parent, hidden and outside any layout, until
 * the page places it. Each click toggles the label and swaps the caption between "Hilfe" and the
 * confirmation caption.
 */
#include "common/ui/HelpTextButton.h"

#include <QLabel>

HelpTextButton::HelpTextButton(const QString &text, const QString &confirmCaption, const QString &objectName, QWidget *parent)
    : QPushButton(QStringLiteral("Hilfe"), parent), m_text(new QLabel(text, parent)), m_confirm(confirmCaption)
{
    setObjectName(objectName);
    m_text->setObjectName(objectName + QStringLiteral("Text"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setAccessibleName(QStringLiteral("Hilfetext"));
    m_text->setFrameShape(QFrame::StyledPanel);
    m_text->setStyleSheet(QStringLiteral("QLabel { background-color: #FFFFE1; padding: 6px; }"));
    m_text->hide();
    connect(this, &QPushButton::clicked, this, &HelpTextButton::switchText);
}

bool HelpTextButton::textShown() const
{
    return !m_text->isHidden();
}

void HelpTextButton::switchText()
{
    // isHidden reflects the label's own hide flag, so the toggle works even while the page is not
    // shown.
    const bool show = m_text->isHidden();
    m_text->setVisible(show);
    setText(show ? m_confirm : QStringLiteral("Hilfe"));
}
