#pragma once

#include "masterdata/MasterDataController.h"

// Tab "Zustand": the states an instrument can be in (table Zustand). "In Ordnung" (1) and
// "Defekt" (2) are set by the test module and recognised by name on page "Info", so they can be
// neither changed nor deleted.
class StatesController final : public MasterDataController {
    Q_OBJECT
public:
    enum FieldIndex { State = 0, Code = 1 };

    StatesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    static QString protectedWarning();
    static bool isProtectedName(const QString &name);

protected:
    bool mayAlter(const QStringList &texts, int rowId) override;
    void changeFailed(const QString &error) override;
};
