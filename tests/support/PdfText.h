#pragma once

#include <QString>

// The text of a PDF file as pdftotext reads it (-layout), ligatures split again; empty
// when pdftotext cannot read the file.
QString pdfText(const QString &path);
