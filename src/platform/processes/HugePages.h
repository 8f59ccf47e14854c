#pragma once

#include <cstddef>

// Large buffers that are about to be filled: asks the kernel to back the
// whole 2 MiB pages inside [begin, begin + bytes) with transparent huge
// pages, so that filling them takes one page fault per 2 MiB instead of one
// per 4 KiB. Only a hint (madvise(MADV_HUGEPAGE)); buffers under 4 MiB and
// systems without transparent huge pages are left alone.
namespace HugePages {

void advise(void* begin, size_t bytes);

} // namespace HugePages
