#include "masterdata/StatesController.h"

StatesController::StatesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : MasterDataController(data, session, prompter,
                           MasterTable{QStringLiteral("Zustand"), QStringLiteral("ID_Zustand"), IdCounter::Counter::Zustand,
                                       {QStringLiteral("Zustand"), QStringLiteral("Status")}},
                           {Field{QStringLiteral("Zustand"), QStringLiteral("Zustand"), 15},
                            Field{QStringLiteral("Status"), QStringLiteral("Status"), 10}},
                           QStringLiteral("SELECT * FROM Zustand"), parent)
{
}

QString StatesController::protectedWarning()
{
    return QStringLiteral("Sie können diesen Datensatz nicht löschen oder ändern.\n\nWird für die  Datenverwaltung verwendet.");
}

bool StatesController::isProtectedName(const QString &name)
{
    return name == QLatin1String("In Ordnung") || name == QLatin1String("Defekt");
}

bool StatesController::mayAlter(const QStringList &texts, int rowId)
{
    // The typed name is checked, and so is the row itself: otherwise typing another name over
    // "In Ordnung" before "Ändern" would rename the state the rest of the program relies on.
    bool locked = isProtectedName(texts.value(State)) || rowId == 1 || rowId == 2;
    if (!locked) {
        const auto stored = store().row(rowId);
        locked = stored && isProtectedName(stored->value(State));
    }
    if (locked)
        prompter().message(Prompter::Kind::Warning, protectedWarning());
    return !locked;
}

void StatesController::changeFailed(const QString &error)
{
    showEngineFailure(error);
}
