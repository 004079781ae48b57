#pragma once

#include "testmodule/TestModuleFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSqlTableModel;

// What page "Prüfmodulverwaltung" reads and writes in a module file apart from the bench: the
// client's address, deleting a calibration record, the reference list's model, and the rows
// imported from another module.
class ModuleStore final {
public:
    // The client's address (the first row of Adresse) and its telephone number; nothing when it
    // cannot be read.
    static std::optional<TestModuleFile::Address> address(QSqlDatabase module, QString *telephone = nullptr);
    // Writes the client's address over the first row of Adresse, texts cut to their columns;
    // false when the engine refuses.
    static bool setAddress(QSqlDatabase module, const TestModuleFile::Address &address);
    // Deletes the calibration record with this IDKB; false when the engine refuses.
    static bool removeRecord(QSqlDatabase module, int id);

    // The reference list as an editable model that stores a changed row when the user leaves it.
    static std::unique_ptr<QSqlTableModel> referenceModel(QSqlDatabase module);
    // Reads the reference list into its model, ordered by Satz Nr when `sorted` (and the column
    // is there), in stored order otherwise; false (the failure logged) when it cannot be read.
    static bool readReferences(QSqlTableModel &references, bool sorted);
    // Stores the edits of the grid not stored yet; false with a German *error when refused.
    static bool storeReferenceEdits(QSqlTableModel &references, QString *error);

    // Number of calibration records of another module that rows are imported from; 0 when they
    // cannot be counted.
    static int sourceRecordCount(QSqlDatabase source);
    // Copies the rows of `table` from `source` into `module` by column name, in one transaction:
    // every row arrives or none. Columns the source lacks stay empty; `skip` is left to the
    // engine. A source without the table, or a text too long for its column, ends the copy with
    // a German *error and nothing copied.
    static bool copyRows(QSqlDatabase source, QSqlDatabase module, const QString &table, const QStringList &columns,
                         const QString &skip, QString *error, int *copied);
};
