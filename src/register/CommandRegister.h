#pragma once

#include "db/Connection.h"

#include <QString>
#include <functional>
#include <optional>

class RegisterData;

// What the command-line printing shares: the register opened read-only with the reasons said on
// the command's output.
namespace CommandRegister {

using Say = std::function<void(const QString &)>;

// Connects `data` to the register at `file` (the start database of the user's settings when
// empty) in `mode`; false with the reason said.
bool open(RegisterData &data, const QString &file, Connection::Mode mode, const Say &say);

// Connects `data` read-only to the register at `file`; false with the reason said.
bool connect(RegisterData &data, const QString &file, const Say &say);

// Opens the data sets once the controllers that attach to them exist; false with the reason said.
bool openDataSets(RegisterData &data, const QString &file, const Say &say);

} // namespace CommandRegister
