#pragma once

// Every wait of the updater, in one place. Tests shorten the waits with --fast.
struct UpdaterTimings {
    int startDelayMs = 4000;       // before the work begins: the main program ends and frees its file
    int readTimeoutMs = 5000;      // no data for this long ends the download
    int afterDownloadMs = 3000;    // after the download, before the replacement
    int afterSuccessMs = 2000;     // the success text stays this long
    int beforeRestartMs = 2000;    // before the target is opened again
    int missingArgumentsMs = 5000; // the note on missing arguments stays this long

    static UpdaterTimings standard() { return {}; }
    // Every wait a hundredth as long; the read time-out stays, so a slow but working server
    // still delivers.
    static UpdaterTimings fast()
    {
        UpdaterTimings t;
        t.startDelayMs /= 100;
        t.afterDownloadMs /= 100;
        t.afterSuccessMs /= 100;
        t.beforeRestartMs /= 100;
        t.missingArgumentsMs /= 100;
        return t;
    }
};
