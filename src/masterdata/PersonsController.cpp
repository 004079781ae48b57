/*
 * Sets up the master-data controller for table Namen with three text columns and their entry
 * widths, reading the list sorted by "Name 2" first. Two sort toggles each flip their caption and
 * switch the statement between unsorted and their own order, then emit sortChanged. listReset puts
 * both captions back, and resetSort also reads the list again in the "Name 2" order. Before a row
 * is stored, confirmTexts asks whether "Name 2" is a department and marks one with a leading
 * blank.
 */
#include "masterdata/PersonsController.h"

namespace {
const QString kName2Initial = QStringLiteral("Unsortiert");
// The trailing blank is the only difference from the other caption.
const QString kName1Initial = QStringLiteral("Unsortiert ");
} // namespace

PersonsController::PersonsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : MasterDataController(data, session, prompter,
                           MasterTable{QStringLiteral("Namen"), QStringLiteral("ID_Namen"), IdCounter::Counter::Name,
                                       {QStringLiteral("Name 1"), QStringLiteral("Name 2"), QStringLiteral("Personalnummer")}},
                           {Field{QStringLiteral("Name 1"), QStringLiteral("Name 1"), 20},
                            Field{QStringLiteral("Name 2"), QStringLiteral("Name 2"), kName2Width},
                            Field{QStringLiteral("Personalnummer"), QStringLiteral("Nummer"), 15}},
                           sortedByName2(), parent),
      m_name2Caption(kName2Initial),
      m_name1Caption(kName1Initial)
{
}

QString PersonsController::sortedByName2()
{
    // Departments, marked by a leading blank, come ahead of the persons in this order.
    return QStringLiteral("SELECT * FROM Namen ORDER BY [Name 2] COLLATE DE");
}

QString PersonsController::sortedByName1()
{
    return QStringLiteral("SELECT * FROM Namen ORDER BY [Name 1] COLLATE DE");
}

QString PersonsController::unsorted()
{
    return QStringLiteral("SELECT * FROM Namen");
}

QString PersonsController::departmentQuestion(const QString &name2)
{
    return QStringLiteral("Für eine bessere  Sortierung wählen Sie bitte aus.\n\nIst ") + name2
        + QStringLiteral(" eine Abteilung ? ");
}

QString PersonsController::departmentTooLongMessage(const QString &name2)
{
    return QStringLiteral("Der Name einer Abteilung hat höchstens %1 Zeichen,\n"
                          "da ihm für die Sortierung ein Leerzeichen vorangestellt wird.\n\n"
                          "Bitte kürzen Sie \"%2\".")
        .arg(kName2Width - 1)
        .arg(name2);
}

bool PersonsController::confirmTexts(QStringList &texts)
{
    // Yes puts one blank in front; No leaves the text alone, so a department stays one.
    const auto answer = prompter().message(Prompter::Kind::Warning, departmentQuestion(texts.value(Name2)),
                                           Prompter::Buttons::YesNo);
    // A name that already starts with a blank gets no second one, so answering Yes again changes
    // nothing.
    if (answer == Prompter::Answer::Yes && !texts.value(Name2).startsWith(QLatin1Char(' '))) {
        // The blank must fit beside the name: a name of the full width would lose its last letter.
        if (texts.value(Name2).size() >= kName2Width) {
            prompter().message(Prompter::Kind::Information, departmentTooLongMessage(texts.value(Name2)));
            // False stops the store, so nothing is written.
            return false;
        }
        // A 19-character name becomes 20 characters, which fits the column exactly.
        texts[Name2].prepend(QLatin1Char(' '));
    }
    return true;
}

void PersonsController::toggleName2()
{
    // First click: the caption "Unsortiert" differs, so it becomes "Sortier Name2" and the list is
    // read unsorted. The next click restores the caption and the "Name 2" order. setStatement
    // keeps the current row.
    if (m_name2Caption != QLatin1String("Sortier Name2")) {
        m_name2Caption = QStringLiteral("Sortier Name2");
        setStatement(unsorted());
    } else {
        m_name2Caption = kName2Initial;
        setStatement(sortedByName2());
    }
    emit sortChanged();
}

void PersonsController::toggleName1()
{
    if (m_name1Caption != QLatin1String("Sortier Name1")) {
        m_name1Caption = QStringLiteral("Sortier Name1");
        setStatement(unsorted());
    } else {
        m_name1Caption = QStringLiteral("Unsortiert");
        setStatement(sortedByName1());
    }
    emit sortChanged();
}

void PersonsController::listReset()
{
    // Only the captions are reset here. The statement is left to the caller.
    m_name2Caption = kName2Initial;
    m_name1Caption = kName1Initial;
    emit sortChanged();
}

void PersonsController::resetSort()
{
    // The captions are reset and announced first, then setStatement reads the list again in the
    // "Name 2" order.
    listReset();
    setStatement(sortedByName2());
}
