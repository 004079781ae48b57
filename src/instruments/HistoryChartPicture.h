#pragma once

#include "instruments/InstrumentHistory.h"

#include <QByteArray>
#include <QSize>

// The chart of one test point drawn without widgets, for the printed "Verlauf": the deviation
// over time, the band of ± permitted deviation, failed points marked red and the advised next
// date as a green line. Returns a PNG picture.
class HistoryChartPicture final {
public:
    static QByteArray png(const InstrumentHistory::Series &series, const std::optional<QDate> &nextDate, const QSize &size);
};
