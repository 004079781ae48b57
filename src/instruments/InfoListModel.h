#pragma once

#include <QColor>
#include <QDate>
#include "db/CheckedQueryModel.h"

// The Info list: one read-only query whose statement the page's buttons replace (the status
// list, the user list, the scrap list, the count by kind). While marking is on, the state column
// is coloured against the marking date by the Info page's own whole-day rule.
class InfoListModel final : public CheckedQueryModel {
    Q_OBJECT
public:
    enum class Mark { Normal, StillValid, Overdue, Implausible, NoEvaluation, InOrder };

    explicit InfoListModel(QObject *parent = nullptr) : CheckedQueryModel(parent) {}

    void setMarking(bool on, const QDate &date);
    bool marking() const { return m_marking; }
    QDate markingDate() const { return m_date; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The marking of a state cell: last inspection text, interval, the state text, the marking date.
    static Mark stateMark(const QString &lastInspection, const QVariant &interval, const QString &state,
                          const QDate &markingDate);
    static QColor colour(Mark mark); // invalid for Normal
    static QString caption(Mark mark);

private:
    bool m_marking = false;
    QDate m_date = QDate::currentDate();
};
