#pragma once

#include <QComboBox>
#include <QLineEdit>

// The line edit that holds the text of an entry field: the field itself, or the edit of an
// editable drop-down list; nullptr for anything else.
inline QLineEdit *textEditOf(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit;
    if (auto *list = qobject_cast<QComboBox *>(field))
        return list->lineEdit();
    return nullptr;
}
