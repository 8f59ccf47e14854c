#include "platform/processes/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace HugePages {

void advise(void* begin, size_t bytes)
{
    constexpr uintptr_t hugePage = uintptr_t(2) << 20;
    if (bytes < 2 * hugePage)
        return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(begin) + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(hugePage - 1);
    if (end > start)
        (void)::madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_HUGEPAGE);
}

} // namespace HugePages
