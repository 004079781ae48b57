#pragma once

#include "masterdata/MasterDataController.h"

// Tab "Beigeordnet": persons, departments and objects (table Namen). A department is told
// apart only by a leading blank in "Name 2", which sorts it ahead of the persons.
class PersonsController final : public MasterDataController {
    Q_OBJECT
public:
    enum FieldIndex { Name1 = 0, Name2 = 1, Number = 2 };

    PersonsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // "Name 2" holds 20 characters; a department's name takes one of them for its leading blank.
    static constexpr int kName2Width = 20;
    static QString departmentQuestion(const QString &name2);
    // Said instead of storing when a department's name leaves no room for its blank.
    static QString departmentTooLongMessage(const QString &name2);

    // The two sort toggles; each caption names what its next click does.
    QString name2Caption() const { return m_name2Caption; }
    QString name1Caption() const { return m_name1Caption; }
    void toggleName2(); // "Unsortiert"
    void toggleName1(); // "Unsortiert "
    // Entering the holder look-up of the instrument page: both toggles and the list go back
    // to their first state (sorted by Name 2).
    void resetSort();

    static QString sortedByName2();
    static QString sortedByName1();
    static QString unsorted();

signals:
    void sortChanged();

protected:
    bool confirmTexts(QStringList &texts) override;
    void listReset() override;

private:
    QString m_name2Caption;
    QString m_name1Caption;
};
