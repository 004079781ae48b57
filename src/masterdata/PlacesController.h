#pragma once

#include "masterdata/MasterDataController.h"

// Tab "Lagerorte": storage places (table Lagerort), each a pair of place and compartment.
class PlacesController final : public MasterDataController {
    Q_OBJECT
public:
    enum FieldIndex { Place = 0, Compartment = 1 };

    PlacesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // The toggle "Unsortiert"; its caption names what its next click does.
    QString sortCaption() const { return m_sortCaption; }
    void toggleSort();
    // A click on a column title: the list sorted by that column; the toggle keeps its caption.
    void sortByColumn(const QString &column);
    // Entering the place look-up of the instrument page: toggle and list back to the start.
    void resetSort();
    // Entering the tab: the list is read again, with nothing left of a filter.
    void entered() { reload(); }

    static QString sortedByPlace();
    static QString unsorted();

signals:
    void sortChanged();

protected:
    void changeFailed(const QString &error) override;
    void listReset() override;

private:
    QString m_sortCaption;
};
