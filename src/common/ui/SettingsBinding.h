#pragma once

#include "common/Settings.h"

#include <QCheckBox>
#include <QLineEdit>

// Binds a field to one value of the live settings: the field shows the value, what the user
// (or the program) puts into the field becomes the value, and a value changed elsewhere shows.
namespace SettingsBinding {

inline void bindText(QLineEdit *field, Settings &settings, QString (Settings::*get)() const,
                     void (Settings::*set)(const QString &))
{
    field->setText((settings.*get)());
    QObject::connect(field, &QLineEdit::textChanged, &settings, [&settings, set](const QString &text) { (settings.*set)(text); });
    QObject::connect(&settings, &Settings::changed, field, [field, &settings, get] {
        const QString value = (settings.*get)();
        if (field->text() != value)
            field->setText(value);
    });
}

inline void bindSwitch(QCheckBox *box, Settings &settings, bool (Settings::*get)() const, void (Settings::*set)(bool))
{
    box->setChecked((settings.*get)());
    QObject::connect(box, &QCheckBox::toggled, &settings, [&settings, set](bool on) { (settings.*set)(on); });
    QObject::connect(&settings, &Settings::changed, box, [box, &settings, get] {
        const bool value = (settings.*get)();
        if (box->isChecked() != value)
            box->setChecked(value);
    });
}

} // namespace SettingsBinding
