/*
 * Makes a run's page store: TempFile spools pages to a temporary file, and every other kind keeps
 * them in memory.
 */
#include "print/ReportPageStore.h"

#include "print/MemoryPageStore.h"
#include "print/TempFilePageStore.h"

std::unique_ptr<ReportPageStore> ReportPageStore::create(Kind kind)
{
    if (kind == Kind::TempFile)
        return std::make_unique<TempFilePageStore>();
    return std::make_unique<MemoryPageStore>();
}
