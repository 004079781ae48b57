/*
 * A read-only combo box of id and label pairs. A pick by the user emits chosen with the id, and
 * focus or opening the list first emits entered, so listeners can refill the list through
 * setEntries before it appears.
 */
#include "common/ui/LookupCombo.h"

#include <QSignalBlocker>

LookupCombo::LookupCombo(const QString &accessibleName, QWidget *parent) : QComboBox(parent)
{
    setAccessibleName(accessibleName);
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant id = itemData(index);
        if (id.isValid())
            emit chosen(id.toInt());
    });
}

void LookupCombo::setEntries(const QVector<QPair<int, QString>> &entries)
{
    const QSignalBlocker block(this);
    const QVariant current = currentData();
    const QString text = currentText();
    clear();
    for (const auto &[id, label] : entries)
        addItem(label, id);
    const int index = findData(current);
    // The selection is kept by id; if that id is gone, nothing is selected and the old text shows
    // as the placeholder.
    if (index >= 0) {
        setCurrentIndex(index);
    } else {
        setCurrentIndex(-1);
        setPlaceholderText(text);
    }
}

void LookupCombo::showId(int id, const QString &fallback)
{
    const QSignalBlocker block(this);
    const int index = findData(id);
    // An existing entry is reused only when its text equals fallback; otherwise the list is cut
    // down to this one record.
    if (index >= 0 && itemText(index) == fallback) {
        setCurrentIndex(index);
        return;
    }
    // The list may not hold the entry yet: show the record's text alone.
    clear();
    // When id is below zero and fallback is empty, the list stays empty and the index is set to
    // -1.
    if (id >= 0 || !fallback.isEmpty())
        addItem(fallback, id);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void LookupCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    emit entered();
}

void LookupCombo::showPopup()
{
    emit entered();
    QComboBox::showPopup();
}
