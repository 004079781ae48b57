#pragma once

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

// The entries of a drop-down list, in order.
inline QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Gives a drop-down list new entries; the text in its field stays and no change is signalled.
inline void replaceItems(QComboBox *list, const QStringList &items)
{
    const QString text = list->currentText();
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentText(text);
}
