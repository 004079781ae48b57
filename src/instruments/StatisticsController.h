#pragma once

#include "common/Prompter.h"

#include <QObject>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <QStringList>

class InfoController;
class RegisterData;

// Sub-page "- Statistik -": the register counts in the statistics grid, and the text document
// whose lines are collected from the grid.
class StatisticsController final : public QObject {
    Q_OBJECT
public:
    enum class Source { None, InfoList, States, TestModule };

    StatisticsController(RegisterData &data, InfoController &info, Prompter &prompter, QObject *parent = nullptr);

    Source source() const { return m_source; }
    // The data set the statistics grid shows.
    QSqlQueryModel *gridModel();
    // A test-module data set shown in the grid (the test-module statistics).
    void showTestModuleStatistics(QSqlQueryModel *model);

    void countInstruments(); // "Anzahl der Messmittel"
    bool countStates();      // "Prüfstatus"

    // The text document.
    QStringList memo() const { return m_memo; }
    QString memoText() const { return m_memo.join(QLatin1Char('\n')); }
    // The memo as the user edited it.
    void setMemoText(const QString &text) { m_memo = text.split(QLatin1Char('\n')); }
    QString heading() const { return m_heading; }
    void setHeading(const QString &text) { m_heading = text; }
    QString minimumLength() const { return m_minimumLength; }
    void setMinimumLength(const QString &text);
    void insertRow(int row); // "Einfügen >"
    void insertAll();        // "Alles >> >"
    void clearMemo();        // "Löschen >"

signals:
    void changed();

private:
    RegisterData &m_data;
    InfoController &m_info;
    Prompter &m_prompter;
    Source m_source = Source::None;
    CheckedQueryModel m_states;
    QSqlQueryModel *m_testModule = nullptr;
    QStringList m_memo{QStringLiteral("Kalidor"), QString(), QString()};
    QString m_heading = QStringLiteral("Messmittelüberwachung");
    QString m_minimumLength = QStringLiteral("24");
};
