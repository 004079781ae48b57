#pragma once

#include <QString>

// The demo register in the user's data folder, made from the template on first use.
class DemoRegister final {
public:
    static QString path();
    // Returns the path, writing the file first when it does not exist; empty on failure.
    static QString ensure(const QString &password, QString *error = nullptr);
};
