/*
 * Configures the master-data panel for table Werkzeug with three fields (name, kind code "Typ" and
 * group) and adds the checks for kinds. checkCode answers the "?" button while a new kind is
 * typed. checkCreate refuses a code that is already taken and asks before storing a duplicate
 * name. panelOpened and panelClosed set and clear the warning line that shows while deleting. The
 * static functions return the texts of these messages.
 */
#include "masterdata/KindsController.h"

#include "register/RegisterData.h"

// The Field entries follow the FieldIndex order Name = 0, Code = 1, Group = 2, with entry limits
// of 20, 20 and 15 characters.
KindsController::KindsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : MasterDataController(data, session, prompter,
                           MasterTable{QStringLiteral("Werkzeug"), QStringLiteral("ID_Werkzeug"), IdCounter::Counter::Werkzeuge,
                                       {QStringLiteral("Werkzeugname"), QStringLiteral("Typ"), QStringLiteral("Werkzeug")}},
                           {Field{QStringLiteral("Werkzeugname"), QStringLiteral("Werkzeugname"), 20},
                            Field{QStringLiteral("Typ"), QStringLiteral("Filter -Typ"), 20},
                            Field{QStringLiteral("Werkzeug"), QStringLiteral("Werkzeug  Gruppenfilter"), 15}},
                           QStringLiteral("SELECT * FROM Werkzeug"), parent)
{
}

QString KindsController::codeTakenByCheck()
{
    return QStringLiteral("\n\n\n\nDie Filter - Kennung ist schon vorhanden \n\nBitte ändern Sie die Kennung  \n\n");
}

QString KindsController::codeFreeHint()
{
    return QStringLiteral("Der Typ wird auch als Filter für die Daten verwendet.\n\nZ.B.  MS = Messschieber \nVerwenden Sie den Typ "
                          "auch als Kennung für das jeweilige Messwerkzeug\nMS 0001   MS 0002 usw.\n falls Sie eine andere  "
                          "Kennung verwenden Passen Sie den Filter – Typ  mit  # Edit  an.");
}

QString KindsController::codeTaken()
{
    return QStringLiteral("\n\n\n\nDie Kennung ist schon vorhanden \n\nBitte ändern Sie die Kennung  \n\n");
}

QString KindsController::nameTakenQuestion()
{
    return QStringLiteral("Achtung der Werkzeugname wurde schon Angelegt.\n\nVermeiden Sie bitte eine doppelte Verwendung.\n\n"
                          "Nur  so können Sie die Werkzeuge eindeutig in\ndiesem Programm ausfiltern.\n\nMöchten Sie dennoch "
                          "anlegen \n");
}

void KindsController::checkCode()
{
    // Outside create mode, or while the data sets are closed, the button does nothing and shows no
    // message.
    if (panel().mode != Mode::Create || !data().dataSetsOpen())
        return;
    const MasterTableStore kinds = store();
    // The code is fitted the same way checkCreate fits it, so the answer here agrees with what
    // creating would decide.
    const QString code = kinds.fitted(QStringLiteral("Typ"), text(Code));
    if (kinds.exists(QStringLiteral("Typ"), code))
        prompter().message(Prompter::Kind::Warning, codeTakenByCheck());
    else
        prompter().message(Prompter::Kind::Information, codeFreeHint());
}

bool KindsController::checkCreate(const QStringList &texts)
{
    // The texts are compared as they would be stored: cut to their columns, "." for empty.
    const MasterTableStore kinds = store();
    // A taken code is refused without asking, and the panel keeps its texts.
    if (kinds.exists(QStringLiteral("Typ"), kinds.fitted(QStringLiteral("Typ"), texts.value(Code)))) {
        prompter().message(Prompter::Kind::Warning, codeTaken());
        return false;
    }
    if (kinds.exists(QStringLiteral("Werkzeugname"), kinds.fitted(QStringLiteral("Werkzeugname"), texts.value(Name)))) {
        const auto answer = prompter().message(Prompter::Kind::Warning, nameTakenQuestion(), Prompter::Buttons::YesNo);
        // A duplicate name is allowed only on Yes; any other answer refuses the create.
        if (answer != Prompter::Answer::Yes)
            return false;
    }
    return true;
}

void KindsController::panelOpened(Mode mode)
{
    // Only delete mode gets the warning text; opening in any other mode leaves the line empty.
    m_warningLine = mode == Mode::Delete ? QStringLiteral("Vermeiden Sie bitte nach Möglichkeit das löschen!") : QString();
}

void KindsController::panelClosed()
{
    m_warningLine.clear();
}
