/*
 * Fills the version record from the build's version macro and fixed names.
 */
#include "common/ProgramVersion.h"

ProgramVersion ProgramVersion::current()
{
    return {QStringLiteral(KALIDOR_VERSION), QStringLiteral("Kalidor Prüfmodul"), QStringLiteral("Kalidor"),
            QStringLiteral("Kalidor"), QStringLiteral("Copyright © Sarvik")};
}
