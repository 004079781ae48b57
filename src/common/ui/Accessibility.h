#pragma once

#include <QString>

class QLabel;

// What screen readers hear of the program's controls beyond Qt's defaults.
namespace Accessibility {

// Combo boxes are announced by their label (their accessible name) and hold their current text
// as value. Qt on Linux names a combo box by its current text, so "12" would be all a screen
// reader says of "Prüfintervall". Installed once, before the first window.
void install();

// A status line keeps its name ("Statuszeile"); its text is its accessible description, and each
// change is announced.
void showStatusText(QLabel *line, const QString &text);

} // namespace Accessibility
