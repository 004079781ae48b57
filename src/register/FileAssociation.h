#pragma once

#include "common/Prompter.h"

#include <QString>
#include <functional>

// "Programm mit  .czw  verknüpfen  >>": makes the desktop open register files (.czw) with this
// program, for the current user.
//
// On Linux the freedesktop way: a MIME type "application/x-kalidor-register" (glob *.czw,
// comment "Pelkamo") in $XDG_DATA_HOME/mime/packages/, a desktop entry for the program in
// $XDG_DATA_HOME/applications/, the desktop's caches updated where their tools are installed,
// and the program made the type's default (xdg-mime, or the user's mimeapps.list). On Windows
// the file type "czw-Pelkamo" under the current user's Software\Classes.
class FileAssociation final {
public:
    static inline const QString MimeType = QStringLiteral("application/x-kalidor-register");
    static inline const QString DesktopFile = QStringLiteral("kalidor.desktop");

    explicit FileAssociation(Prompter &prompter);

    // The program the files open with (this program unless a test sets another).
    void setProgramPath(const QString &path) { m_program = path; }
    // Finds a helper tool (update-mime-database, xdg-mime, …) by name; empty when it is not
    // installed. Searches the PATH unless a test sets another look-up.
    void setToolLookup(std::function<QString(const QString &name)> lookup) { m_lookup = std::move(lookup); }

    // Writes the entries and says whether that worked.
    bool associate();
    // Writes the entries; false (with the reason) when one cannot be written.
    bool write(QString *error) const;

    // The Exec line's program part: the path in double quotes, escaped as desktop entries need.
    static QString quotedForDesktopEntry(const QString &program);

private:
    Prompter &m_prompter;
    QString m_program;
    std::function<QString(const QString &)> m_lookup;
};
