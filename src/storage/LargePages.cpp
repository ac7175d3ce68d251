/*
 * Rounds a buffer inward to 2 MB boundaries and advises large pages for that range.
 */
#include "storage/LargePages.h"

#include <sys/mman.h>

void askForLargePages(void *p, qsizetype size)
{
    constexpr quintptr Huge = quintptr(2) << 20;
    if (size < qsizetype(Huge))
        return;
    const quintptr from = (reinterpret_cast<quintptr>(p) + Huge - 1) & ~(Huge - 1);
    const quintptr to = (reinterpret_cast<quintptr>(p) + quintptr(size)) & ~(Huge - 1);
    // An unaligned buffer of exactly 2 MB holds no whole page.
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}
