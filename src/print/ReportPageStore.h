#pragma once

#include "print/ReportPage.h"

#include <QString>
#include <memory>

// Where a report's laid-out pages wait until they are painted: in memory ("RAM") or spooled to
// a temporary file ("Tempdatei", for machines short of memory). Both give back the same pages.
class ReportPageStore {
public:
    enum class Kind { Memory, TempFile };

    virtual ~ReportPageStore() = default;
    // Takes a finished page; false (with the reason) when it cannot be kept.
    virtual bool append(ReportPage &&page, QString *error) = 0;
    virtual int count() const = 0;
    // Page `index` (from 0); false when it cannot be read back.
    virtual bool page(int index, ReportPage *page, QString *error) const = 0;

    static std::unique_ptr<ReportPageStore> create(Kind kind);
};
