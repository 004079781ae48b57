/*
 * Builds the help button with its topic; short captions such as "H" get the accessible name
 * "Hilfe", so screen readers say a word.
 */
#include "common/ui/HelpButton.h"

HelpButton::HelpButton(const QString &caption, int topic, const QString &objectName, QWidget *parent)
    : QPushButton(caption, parent), m_topic(topic)
{
    setObjectName(objectName);
    if (caption.size() < 3)
        setAccessibleName(QStringLiteral("Hilfe"));
    setToolTip(QStringLiteral("Hilfe zu diesem Teil öffnen"));
}
