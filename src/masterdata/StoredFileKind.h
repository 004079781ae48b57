#pragma once

#include "common/Prompter.h"
#include "register/IdCounter.h"

#include <QString>
#include <functional>

// A kind of file kept in the register byte for byte, with a description and the name of the
// file it came from: the pictures of table Bilder and the documents of table Dokumente. It says
// where its table keeps what, and the words and ways of its panel on page "Info"; one store
// (StoredFileStore), one controller (StoredFilesController) and one panel serve every kind.
struct StoredFileKind {
    // A failed action's message, made from the engine's reason.
    struct Failure {
        Prompter::Kind kind = Prompter::Kind::Error;
        std::function<QString(const QString &reason)> text;
    };
    // The panel's captions.
    struct Captions {
        QString panel;                    // the panel's title
        QString list;                     // what the list is called for screen readers
        QString create, change, remove;   // the buttons
        QString createPanel, changePanel; // the sub-panel's title
        QString fileName;                 // the file-name field's label
    };

    // The table: the identifier, the description, the file name and the file's bytes.
    QString table, key, name, fileName, bytes;
    IdCounter::Counter counter;
    QString order; // of the list, after ORDER BY
    // The row of this description stands for "no file": it is never shown, changed or deleted.
    // Empty: every row may be.
    QString placeholder = {};
    QString gone; // the row is gone (or is the placeholder)
    // What the statements are called in the log: reading the list, reading a row's file,
    // storing a new row, changing one, deleting one.
    const char *listing, *reading, *creating, *changing, *deleting;

    Captions captions;
    QString chooserTitle; // of the file dialog
    QString fileFilter;
    int descriptionLimit = 0;
    // Characters kept of a typed file name; 0: the file name is never typed, it is always the
    // chosen file's.
    int fileNameLimit = 0;
    // "Ändern" replaces the file: it asks for the new file first, prepares and shows it, and the
    // list waits until the replacement is stored or cancelled; a replacement that fails leaves the
    // list as it was; a new row's chosen file shows at once too. Otherwise "Ändern" opens the
    // row's texts, a new file is optional (chooseFile), and the view keeps showing the current row
    // while a new row is typed.
    bool changeReplacesFile = false;
    // Opening the panel, and the end of a sub-panel or a deletion, show a row's file only when the
    // row names the file it came from (moving in the list shows it either way).
    bool showsNamedFilesOnly = false;
    // A new row whose file cannot be prepared at "O K" closes its sub-panel.
    bool unpreparedCreateCloses = false;

    QString deleteQuestion;
    QString changeQuestion = {}; // asked before a change is stored; empty: none
    // Said after the preparation's own message when a change's file cannot be prepared at "O K";
    // empty: nothing more.
    QString unpreparedChange = {};
    Failure createFailed, changeFailed, deleteFailed;

    static const StoredFileKind &pictures();
    static const StoredFileKind &documents();
};
