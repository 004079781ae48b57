#pragma once

#include <QString>

// A synthetic register for measuring: N instruments with realistic master data (the template's
// kinds and ranges, 2,000 persons, 500 storage places, last inspections spread over five years,
// some states not in order) and a test module with calibration records. The same seed gives
// the same files.
class SyntheticRegister final {
public:
    struct Options {
        int instruments = 100000;
        int persons = 2000;
        int places = 500;
        int moduleRecords = 10000;
        unsigned seed = 20261215;
    };
    // Writes `registerPath` and `modulePath`; returns an error text, empty on success.
    static QString generate(const QString &registerPath, const QString &modulePath, const QString &password,
                            const Options &options);
};
