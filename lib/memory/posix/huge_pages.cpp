#include "memory/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace memory {

namespace {

constexpr std::uintptr_t huge = 2 << 20;
// Not yet named by every C library's headers; older kernels refuse it, which is harmless.
constexpr int collapse = 25; // MADV_COLLAPSE

} // namespace

// A large allocation begins a few bytes into a mapping that the system may have placed on a
// huge-page boundary, and the allocator has already written its bookkeeping into the first
// page. So the advice begins at the page that holds the first byte (that page is mapped), and
// the huge page that holds it is made at once: once one small page is in, the rest of that
// 2 MiB would otherwise be faulted in 4 KiB at a time.
void advise_huge_pages(void* data, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    auto start = reinterpret_cast<std::uintptr_t>(data);
    std::uintptr_t begin = ((start & ~(page - 1)) + huge - 1) & ~(huge - 1);
    std::uintptr_t end = (start + size) & ~(huge - 1);
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    if (begin <= start)
        ::madvise(reinterpret_cast<void*>(begin), huge, collapse);
}

} // namespace memory
