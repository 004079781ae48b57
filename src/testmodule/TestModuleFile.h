#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Creating and copying test-module files.
class TestModuleFile final {
public:
    // The client address written into a new module (from the register's address list).
    struct Address {
        QString salutation, firstName, name, town, street;
    };

    // Creates a new module file with its three tables, the installation's password check and the
    // client's address row. The file must not exist; it appears only when complete (it is written
    // under a temporary name first). Returns an error text, empty on success.
    static QString create(const QString &path, const QString &password, const Address &address);

    // "abc" -> "abc.kbb"; "abc.kbb" and "abc.KBB" stay; "abc.txt" -> "abc.txt.kbb".
    static QString withSuffix(const QString &name);

    // The name of a dated copy: "14.12.2012_Prüfbericht 2012.kbb".
    static QString copyName(const QString &moduleFile, const QDate &date);
    // Copies a file byte for byte through a temporary file in the target folder and renames it
    // over the target at the end, so a failed copy never destroys an earlier one.
    static bool copy(const QString &source, const QString &target, QString *error = nullptr);
};
