#pragma once

#include "instruments/InstrumentHistory.h"
#include "print/ReportRunner.h"

#include <QStringList>
#include <functional>

class ReportOutput;

// The printed "Verlauf" of one instrument on the report engine: the instrument with its advice,
// the table of its calibrations and the chart of each test point.
class HistoryReport final {
public:
    // The project of the report (built in).
    static QString folder() { return QStringLiteral(":/reports/history"); }

    // Lays the report out and gives it to the output.
    static ReportRunner::Result print(ReportOutput &output, const InstrumentHistory &history,
                                      const IntervalAdvice::Advice &advice, QString *error);

    // --report Verlauf --instrument KENNUNG --pdf OUT.pdf [FILE.czw]
    static bool wanted(const QStringList &arguments);
    static int run(const QStringList &arguments, const std::function<void(const QString &)> &say);
};
