#pragma once

#include <QString>
#include <optional>

// Every message box, chooser and input box of the program goes through here, so the
// algorithms behind the pages can be run without a window and their texts checked.
class Prompter {
public:
    enum class Kind { Information, Warning, Error, Confirmation, Plain };
    enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel, Cancel, YesOk, YesAbort };
    enum class Answer { Ok, Yes, No, Cancel, Abort, Closed };

    virtual ~Prompter() = default;
    virtual Answer message(Kind kind, const QString &text, Buttons buttons = Buttons::Ok) = 0;
    virtual std::optional<QString> openFile(const QString &title, const QString &filters,
                                            const QString &start = {}) = 0;
    // A file to write; `start` proposes a folder or a file name.
    virtual std::optional<QString> saveFile(const QString &title, const QString &filters, const QString &start = {}) = 0;
    virtual std::optional<QString> chooseFolder(const QString &title, const QString &start = {}) = 0;
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt) = 0;
    virtual void beep() = 0;
};
