#include "memory/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace memory {

void advise_huge_pages(void* data, std::size_t size) {
    constexpr std::uintptr_t huge = 2 << 20;
    auto start = reinterpret_cast<std::uintptr_t>(data);
    std::uintptr_t begin = (start + huge - 1) & ~(huge - 1);
    std::uintptr_t end = (start + size) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace memory
