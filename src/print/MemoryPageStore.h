#pragma once

#include "print/ReportPageStore.h"

#include <vector>

// "RAM": every page stays in memory until the run ends.
class MemoryPageStore final : public ReportPageStore {
public:
    bool append(ReportPage &&page, QString *error) override;
    int count() const override { return static_cast<int>(m_pages.size()); }
    bool page(int index, ReportPage *page, QString *error) const override;

private:
    std::vector<ReportPage> m_pages;
};
