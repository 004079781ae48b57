#pragma once

#include "print/ReportPageStore.h"

#include <QTemporaryFile>
#include <vector>

// "Tempdatei": each finished page is written to a temporary file at once and read back when it
// is painted, so memory holds one page at a time. The file goes when the store goes.
class TempFilePageStore final : public ReportPageStore {
public:
    bool append(ReportPage &&page, QString *error) override;
    int count() const override { return static_cast<int>(m_offsets.size()); }
    bool page(int index, ReportPage *page, QString *error) const override;

private:
    bool openFile(QString *error);

    mutable QTemporaryFile m_file;
    bool m_open = false;
    std::vector<qint64> m_offsets;
};
