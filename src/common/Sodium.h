#pragma once

// libsodium must be initialised once before its first use.
class Sodium final {
public:
    static void ensureInitialised();
};
