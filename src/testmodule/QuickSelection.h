#pragma once

#include <QStringList>
#include <optional>

class CurrentSelection;
class Prompter;
class RegisterData;

// The bench's quick selection: a text typed, chosen or scanned into its field picks the
// instruments of the current selection the bench works through. A scanned label's identifier
// builds the list of that instrument and names its row; other text becomes the selection's
// filter.
class QuickSelection final {
public:
    QuickSelection(RegisterData &data, CurrentSelection &selection, Prompter &prompter);

    // What the field offers: the entries of the selection's filter.
    QStringList entries() const;
    // Runs the quick selection for `text` and returns the row of the current selection the bench
    // should load (a scanned identifier), or nothing.
    std::optional<int> choose(const QString &text);

private:
    // A scanned identifier: true when it was one (its list is built, *row names its row) or an
    // unknown one (said so); false for other text.
    bool scanned(const QString &text, std::optional<int> *row);

    RegisterData &m_data;
    CurrentSelection &m_selection;
    Prompter &m_prompter;
};
