#pragma once

#include "common/Prompter.h"

#include <QObject>
#include <QSqlDatabase>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <QString>
#include <vector>

// The shared list of measuring ranges (table Prüfwerte) behind the range look-ups: the grid of
// step "5. MESSBEREICH", the range look-up of page "Übersicht" and the grid of "Messgrößen".
// A group filter chosen in one place applies in all of them.
class RangeList final : public QObject {
    Q_OBJECT
public:
    // An entry of the group filter menu: its caption and what it does.
    struct Entry {
        QString caption;
        enum class Kind { All, Contains, NewGroup } kind;
        QString word; // the word a group text must contain, or the group text to jump to
    };
    static const std::vector<Entry> &menuEntries();
    static QString menuHeading() { return QStringLiteral("- FILTER  GRUPPE -"); }

    RangeList(Prompter &prompter, QObject *parent = nullptr);

    QSqlQueryModel *model() { return &m_model; }
    void setDatabase(QSqlDatabase db);
    void clear();

    // "Alles": every row.
    bool showAll();
    // The rows whose Gruppe contains `word` anywhere, ignoring case (the word binds as a parameter).
    bool showContaining(const QString &word);
    // "Messweitenfilter": the user's text; an empty text lists every row with a group text.
    bool showForText(const QString &text);
    // Runs a menu entry by its caption; false for an unknown caption.
    bool choose(const QString &caption);
    // Runs the statement of the last successful listing again (after rows were stored).
    bool reopen();
    // The word of the last narrowing, empty for all rows.
    QString filterWord() const { return m_word; }

    // Row of the list the views should move to (after a "Neue Gruppe" jump).
    int currentRow() const { return m_currentRow; }

signals:
    void filterChanged();
    void currentRowRequested(int row);

private:
    bool run(const QString &sql, const QVariantList &values);
    bool jumpTo(const QString &group);

    Prompter &m_prompter;
    QSqlDatabase m_db;
    CheckedQueryModel m_model;
    QString m_word;
    QString m_sql; // the statement and values the list shows now
    QVariantList m_values;
    int m_currentRow = -1;
};
