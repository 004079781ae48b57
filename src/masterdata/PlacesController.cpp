/*
 * Configures the master-data tab for table Lagerort with two 20-character fields, and keeps the
 * caption of the sort toggle in step with the SELECT statement it sets.
 */
#include "masterdata/PlacesController.h"


PlacesController::PlacesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : MasterDataController(data, session, prompter,
                           MasterTable{QStringLiteral("Lagerort"), QStringLiteral("ID_Lagerort"), IdCounter::Counter::Lagerort,
                                       {QStringLiteral("Lagerort"), QStringLiteral("Lagerfach")}},
                           {Field{QStringLiteral("Lagerort"), QStringLiteral("Lagerort"), 20},
                            Field{QStringLiteral("Lagerfach"), QStringLiteral("Lagerfach"), 20}},
                           sortedByPlace(), parent),
      m_sortCaption(QStringLiteral("Unsortiert"))
{
}

QString PlacesController::sortedByPlace()
{
    return QStringLiteral("SELECT * FROM Lagerort ORDER BY Lagerort COLLATE DE");
}

QString PlacesController::unsorted()
{
    return QStringLiteral("SELECT * FROM Lagerort");
}

void PlacesController::toggleSort()
{
    // Starting from "Unsortiert" with the sorted list, a click shows the table unsorted and the
    // caption becomes "Sortier Lagerort"; the next click restores both.
    if (m_sortCaption != QLatin1String("Sortier Lagerort")) {
        m_sortCaption = QStringLiteral("Sortier Lagerort");
        setStatement(unsorted());
    } else {
        m_sortCaption = QStringLiteral("Unsortiert");
        setStatement(sortedByPlace());
    }
    emit sortChanged();
}

void PlacesController::sortByColumn(const QString &column)
{
    // Only a column of the list itself goes into the statement.
    const QStringList known{table().key, QStringLiteral("Lagerort"), QStringLiteral("Lagerfach")};
    if (!known.contains(column))
        return;
    // The key column gets no collation; the text columns use DE.
    const QString collation = column == table().key ? QString() : QStringLiteral(" COLLATE DE");
    // Brackets quote the column name; only the three names checked above can reach them.
    setStatement(QStringLiteral("SELECT * FROM Lagerort ORDER BY [%1]%2").arg(column, collation));
}

void PlacesController::listReset()
{
    // Only the caption goes back; the statement stays, and resetSort sets that itself.
    m_sortCaption = QStringLiteral("Unsortiert");
    emit sortChanged();
}

void PlacesController::resetSort()
{
    listReset();
    setStatement(sortedByPlace());
}

void PlacesController::changeFailed(const QString &error)
{
    // The engine's own text; the panel stays open in the mode "ÄNDERN".
    showEngineFailure(error);
}
