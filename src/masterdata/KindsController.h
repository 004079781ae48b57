#pragma once

#include "masterdata/MasterDataController.h"

// Tab "Werkzeuge": the kinds of instrument (table Werkzeug). The kind code ("MS") begins every
// identifier of its kind and serves as a filter, so it must be unique; the name should be.
class KindsController final : public MasterDataController {
    Q_OBJECT
public:
    enum FieldIndex { Name = 0, Code = 1, Group = 2 };

    KindsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // The button "?" beside the kind code shows only while a new kind is typed.
    bool codeCheckVisible() const { return panel().mode == Mode::Create; }
    // "?": tells whether the typed code is taken.
    void checkCode();
    // The warning line of the panel.
    QString warningLine() const { return m_warningLine; }

    static QString codeTakenByCheck();
    static QString codeFreeHint();
    static QString codeTaken();
    static QString nameTakenQuestion();

protected:
    bool checkCreate(const QStringList &texts) override;
    void panelOpened(Mode mode) override;
    void panelClosed() override;

private:
    QString m_warningLine;
};
