/*
 * Supplies the statistics grid from one of three models, chosen by m_source, and builds the memo
 * as a list of text lines. countInstruments, countStates and showTestModuleStatistics switch the
 * source, and gridModel returns the matching model. insertRow and insertAll turn grid rows into
 * memo lines. Every change emits changed().
 */
#include "instruments/StatisticsController.h"

#include "db/QueryModels.h"
#include "instruments/InfoController.h"
#include "instruments/InfoStore.h"
#include "register/RegisterData.h"

StatisticsController::StatisticsController(RegisterData &data, InfoController &info, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_info(info), m_prompter(prompter)
{
    // Whenever the register data change, the states query is released, so the grid never shows
    // stale state counts.
    m_data.follow(this, {}, [this] { releaseQuery(m_states); });
}

QSqlQueryModel *StatisticsController::gridModel()
{
    switch (m_source) {
    case Source::InfoList: return m_info.model();
    case Source::States: return &m_states;
    case Source::TestModule: return m_testModule;
    case Source::None: return nullptr;
    }
    return nullptr;
}

void StatisticsController::showTestModuleStatistics(QSqlQueryModel *model)
{
    m_testModule = model;
    m_source = Source::TestModule;
    emit changed();
}

void StatisticsController::countInstruments()
{
    m_source = Source::InfoList;
    m_info.showCountByKind();
    emit changed();
}

bool StatisticsController::countStates()
{
    m_source = Source::States;
    releaseQuery(m_states);
    // InfoStore is not read while the data sets are closed. changed() is emitted even when this
    // fails, so the view shows the emptied model.
    const bool ok = m_data.dataSetsOpen() && InfoStore(m_data.db()).read(InfoStore::List::CountByState, m_states);
    emit changed();
    if (!ok)
        m_prompter.message(Prompter::Kind::Error, QString());
    return ok;
}

void StatisticsController::setMinimumLength(const QString &text)
{
    // Only the digits 0 to 9.
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    m_minimumLength = digits;
}

void StatisticsController::insertRow(int row)
{
    QSqlQueryModel *model = gridModel();
    if (!model || model->columnCount() == 0 || row < 0 || row >= model->rowCount())
        return;
    QString line;
    for (int c = 0; c < model->columnCount(); ++c)
        line += model->data(model->index(row, c)).toString() + QStringLiteral("  ");
    m_memo << line;
    emit changed();
}

void StatisticsController::insertAll()
{
    // An empty minimum length, or one that parses to zero, falls back to 2.
    if (m_minimumLength.isEmpty())
        m_minimumLength = QStringLiteral("2");
    int length = m_minimumLength.toInt();
    if (length == 0)
        length = 2;
    QSqlQueryModel *model = gridModel();
    if (!model)
        return;
    // All rows are fetched first, so rowCount covers every row and not just the first batch the
    // model loaded.
    while (model->canFetchMore())
        model->fetchMore();
    if (model->rowCount() == 0)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        QString line;
        for (int c = 0; c < model->columnCount(); ++c) {
            QString field = model->data(model->index(row, c)).toString();
            if (row == 0)
                field += QStringLiteral("  "); // the first row's fields carry two blanks
            // Short fields are padded to length + 1 characters. With length 2, "7" becomes "7  "
            // and then gets a blank separator. A header field such as "Typ" is already "Typ  " (5
            // characters) after the two blanks, so it is left as it is.
            if (field.size() <= length)
                field = field.leftJustified(length + 1, QLatin1Char(' '));
            line += field + QLatin1Char(' ');
        }
        m_memo << line;
    }
    emit changed();
}

void StatisticsController::clearMemo()
{
    m_memo.clear();
    emit changed();
}
