/*
 * Finds a declared column by name without regard to case; the first match in list order wins.
 */
#include "print/ReportFeed.h"

int ReportFeed::indexOf(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
