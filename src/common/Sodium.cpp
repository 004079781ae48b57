/*
 * sodium_init runs in the static's initialiser on the first call; if it throws, the next call
 * tries again.
 */
#include "common/Sodium.h"

#include <sodium.h>
#include <stdexcept>

void Sodium::ensureInitialised()
{
    static const bool initialised = [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot be initialised");
        return true;
    }();
    (void)initialised;
}
