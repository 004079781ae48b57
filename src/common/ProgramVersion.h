#pragma once

#include <QString>

// The program's own version information: the version text is set once in CMake (four numbers)
// and shown in the About box, compared with the update server and printed by --version.
struct ProgramVersion {
    QString fileVersion;      // e.g. "3.0.3.1"
    QString productName;      // "Kalidor Prüfmodul"
    QString originalFilename; // names the version file and the new program on the update server
    QString internalName;     // names the new program for an update without version check
    QString copyright;

    static ProgramVersion current();
};
