#pragma once

#include "common/Prompter.h"

#include <QString>
#include <QStringList>
#include <functional>

// "Programm mit  .czw  verknüpfen  >>": makes the desktop open register files (.czw) with this
// program, for the current user.
//
// On Linux the freedesktop way: a MIME type "application/x-kalidor-register" (glob *.czw,
// comment "Pelkamo") in $XDG_DATA_HOME/mime/packages/, a desktop entry for the program in
// $XDG_DATA_HOME/applications/, the desktop's caches updated where their tools are installed,
// and the program made the type's default (xdg-mime, or the user's mimeapps.list). On Windows
// the file type "czw-Pelkamo" under the current user's Software\Classes.
//
// Where Kalidor's package is installed, the package has made the association for every user
// (its MIME package and desktop entry in a system data folder): then nothing is written here.
class FileAssociation final {
public:
    static inline const QString MimeType = QStringLiteral("application/x-kalidor-register");
    static inline const QString DesktopFile = QStringLiteral("kalidor.desktop");
    // The package's files, below a system data folder.
    static const QString PackageMimeFile;    // "mime/packages/kalidor.xml"
    static const QString PackageDesktopFile; // "applications/<application id>.desktop"

    explicit FileAssociation(Prompter &prompter);

    // The program the files open with (this program unless a test sets another).
    void setProgramPath(const QString &path) { m_program = path; }
    // Finds a helper tool (update-mime-database, xdg-mime, …) by name; empty when it is not
    // installed. Searches the PATH unless a test sets another look-up.
    void setToolLookup(std::function<QString(const QString &name)> lookup) { m_lookup = std::move(lookup); }

    // The system data folders searched for the package's association ($XDG_DATA_DIRS, by default
    // /usr/local/share and /usr/share, unless a test sets others).
    void setSystemDataFolders(const QStringList &folders) { m_systemFolders = folders; }
    QStringList systemDataFolders() const { return m_systemFolders; }
    // True when one of them holds both the package's MIME package and its desktop entry.
    bool systemWide() const;

    // Writes the entries and says whether that worked; with the package's association in place
    // it says so and writes nothing.
    bool associate();
    // Writes the entries; false (with the reason) when one cannot be written.
    bool write(QString *error) const;

    // The Exec line's program part: the path in double quotes, escaped as desktop entries need.
    static QString quotedForDesktopEntry(const QString &program);

private:
    Prompter &m_prompter;
    QString m_program;
    QStringList m_systemFolders;
    std::function<QString(const QString &)> m_lookup;
};
