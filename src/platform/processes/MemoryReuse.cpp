#include "platform/processes/MemoryReuse.h"

#include <malloc.h>

namespace MemoryReuse {

void keepFreedMemory()
{
    constexpr int mebibyte = 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, 64 * mebibyte);
    mallopt(M_TOP_PAD, 8 * mebibyte);
    mallopt(M_MMAP_THRESHOLD, 32 * mebibyte); // the largest the allocator takes on 64-bit systems
    mallopt(M_MXFAST, 0);
}

} // namespace MemoryReuse
