/*
 * Colours the state column of a read-only query list against a marking date. setMarking switches
 * the marking and repaints every background; data handles only the background role itself and
 * passes every other role to QSqlQueryModel. For a state cell it reads the row's last inspection
 * and interval, classifies them with stateMark and turns the mark into a colour with colour;
 * caption gives a text for each mark.
 */
#include "instruments/InfoListModel.h"

#include "common/DateText.h"
#include "instruments/DueDateRule.h"

#include <QSqlRecord>

namespace {
const QString kInOrder = QStringLiteral("In Ordnung");
}

void InfoListModel::setMarking(bool on, const QDate &date)
{
    m_marking = on;
    m_date = date;
    // With no rows, index(0, 0) and the last index would be invalid, so nothing is signalled; only
    // the background role is named because no text changes.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// The checks run in a fixed order and the first that applies wins. The limit is strict: if
// wholeLimit gives 366, exactly 366 days is still within it and 367 days is Overdue.
InfoListModel::Mark InfoListModel::stateMark(const QString &lastInspection, const QVariant &interval,
                                             const QString &state, const QDate &markingDate)
{
    // No last inspection: drawn as it is.
    if (lastInspection.isEmpty())
        return Mark::Normal;
    // A last inspection after the marking date cannot be.
    const auto last = DateText::parse(lastInspection);
    if (!last)
        return Mark::NoEvaluation;
    if (markingDate < *last)
        return Mark::Implausible;
    // Whole days against m × 30 + (m div 2).
    const auto months = DueDateRule::interval(interval);
    if (!months)
        return Mark::NoEvaluation;
    if (last->daysTo(markingDate) > DueDateRule::wholeLimit(*months))
        return Mark::Overdue;
    // Within the limit.
    return state == kInOrder ? Mark::InOrder : Mark::StillValid;
}

// Each mark has a fixed RGB colour; Normal and any value outside the enum give an invalid QColor,
// which data turns into no background.
QColor InfoListModel::colour(Mark mark)
{
    switch (mark) {
    case Mark::Overdue: return QColor(0xFF, 0xA6, 0xA6);
    case Mark::Implausible: return QColor(0xF2, 0xF2, 0x00);
    case Mark::NoEvaluation: return QColor(0xFF, 0xFF, 0xCE);
    case Mark::InOrder: return QColor(0x00, 0xFF, 0x00);
    case Mark::StillValid: return QColor(0xFF, 0xFF, 0xFF);
    case Mark::Normal: return {};
    }
    return {};
}

QString InfoListModel::caption(Mark mark)
{
    switch (mark) {
    case Mark::StillValid: return QStringLiteral("     - Noch gültig -     ");
    case Mark::Overdue: return QStringLiteral("   - Überschritten -   ");
    case Mark::Implausible: return QStringLiteral("Datum unplausibel");
    case Mark::NoEvaluation: return QStringLiteral("- Keine Auswertung -");
    case Mark::InOrder: return QStringLiteral("- Alles in Ordnung -");
    case Mark::Normal: return {};
    }
    return {};
}

QVariant InfoListModel::data(const QModelIndex &index, int role) const
{
    // Without marking, or for any other role, the base model answers, so display text is never
    // changed here.
    if (role != Qt::BackgroundRole || !m_marking || !index.isValid())
        return QSqlQueryModel::data(index, role);
    const QSqlRecord r = record(index.row());
    const QString field = r.fieldName(index.column());
    const QString text = r.value(index.column()).toString();
    // The state column is found by field name, ignoring case, so the rule follows whatever
    // statement the model currently holds.
    if (field.compare(QLatin1String("Zustand"), Qt::CaseInsensitive) != 0) {
        // Any other cell reading exactly "In Ordnung" is drawn as the state cell within its limit.
        return text == kInOrder ? QVariant(colour(Mark::InOrder)) : QVariant();
    }
    const int last = r.indexOf(QStringLiteral("Letzte-Prüfung"));
    const int interval = r.indexOf(QStringLiteral("Intervall"));
    // A statement without both columns, such as a count list, marks every state cell as not
    // evaluable.
    if (last < 0 || interval < 0)
        return colour(Mark::NoEvaluation);
    const Mark mark = stateMark(r.value(last).toString(), r.value(interval), text, m_date);
    // StillValid has a colour of its own, but the grid draws it without a background, as it does
    // Normal.
    const QColor c = mark == Mark::StillValid ? QColor() : colour(mark);
    return c.isValid() ? QVariant(c) : QVariant();
}
