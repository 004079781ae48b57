#pragma once

#include "reports/CurrentSelection.h"

#include <QString>
#include <functional>
#include <optional>

class RegisterData;

// What the command-line printing shares: the selection named by --selection, and the register
// opened read-only with the reasons said on the command's output.
namespace CommandRegister {

using Say = std::function<void(const QString &)>;

// "Prüfliste" or "Lagerortliste" (any case); nothing, with the message said, for another name.
std::optional<CurrentSelection::Kind> selectionKind(const QString &name, const Say &say);

// Connects `data` read-only to the register at `file`; false with the reason said.
bool connect(RegisterData &data, const QString &file, const Say &say);

// Opens the data sets once the controllers that attach to them exist; false with the reason said.
bool openDataSets(RegisterData &data, const QString &file, const Say &say);

} // namespace CommandRegister
