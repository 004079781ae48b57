#include "testmodule/QuickSelection.h"

#include "common/Prompter.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InstrumentLookup.h"
#include "register/RegisterData.h"

#include <QSqlRecord>

QuickSelection::QuickSelection(RegisterData &data, CurrentSelection &selection, Prompter &prompter)
    : m_data(data), m_selection(selection), m_prompter(prompter)
{
}

QStringList QuickSelection::entries() const
{
    return m_selection.filterEntries();
}

std::optional<int> QuickSelection::choose(const QString &text)
{
    std::optional<int> row;
    if (scanned(text, &row))
        return row;
    // Other text: the selection's filter, and "Prüfliste" runs.
    m_selection.setFilter(m_selection.settings().key, text);
    m_selection.build(CurrentSelection::Kind::Pruefliste);
    return std::nullopt;
}

bool QuickSelection::scanned(const QString &text, std::optional<int> *row)
{
    if (text.isEmpty() || !m_data.dataSetsOpen())
        return false;
    const InstrumentLookup lookup(m_data.db());
    int id = -1;
    switch (lookup.find(text, &id)) {
    case InstrumentLookup::Found::Failed:
        return false; // the list's own statement says what fails
    case InstrumentLookup::Found::No:
        // Text with which no identifier begins, while the list filters by identifier, was a scan
        // of an unknown code: said, and the selection stays as it is.
        if (m_selection.settings().key == CurrentSelection::FilterKey::Kennung && !lookup.anyBeginsWith(text)) {
            m_prompter.message(Prompter::Kind::Information, InstrumentLookup::unknownMessage(text));
            return true;
        }
        return false;
    case InstrumentLookup::Found::Yes:
        break;
    }
    // The list of this identifier (filtered by identifier), and its row.
    m_selection.setFilter(CurrentSelection::FilterKey::Kennung, text);
    m_selection.build(CurrentSelection::Kind::Pruefliste);
    QSqlQueryModel *model = m_selection.model();
    const int column = model->record().indexOf(QStringLiteral("Kennung"));
    for (int r = 0; column >= 0 && r < model->rowCount(); ++r) {
        if (model->data(model->index(r, column)).toString() == text) {
            *row = r;
            break;
        }
    }
    return true;
}
