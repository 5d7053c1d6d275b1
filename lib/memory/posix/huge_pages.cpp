#include "memory/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace memory {

namespace {

constexpr std::uintptr_t huge = 2 << 20;

} // namespace

// A large allocation begins a few bytes into a mapping that the system may have placed on a
// huge-page boundary, so the advice begins at the page that holds the first byte (that page is
// mapped). The allocator has written its bookkeeping into that page already, which keeps the
// first 2 MiB in small pages until the system collapses them in its own time: making the huge
// page at once (MADV_COLLAPSE) costs more time than the faults it saves.
void advise_huge_pages(void* data, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto start = reinterpret_cast<std::uintptr_t>(data);
    std::uintptr_t begin = ((start & ~(page - 1)) + huge - 1) & ~(huge - 1);
    std::uintptr_t end = (start + size) & ~(huge - 1);
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace memory
