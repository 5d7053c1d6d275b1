/*
 * Checks the advice by what the kernel reports: each test maps fresh memory, forbids huge pages in
 * its first aligned 2 MiB, calls advise_huge_pages and looks for the "hg" flag in
 * /proc/self/smaps.
 */
#include "memory/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t huge = 2 << 20;

// A line of the mapping that begins at `at`, as /proc/self/smaps lists it ("VmFlags:", ...).
std::string field_of_mapping_at(std::uintptr_t at, std::string_view field) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t begin = 0;
        // A mapping's first line starts with "begin-end" in hexadecimal. The dash before the first
        // space tells it from a field such as "AnonHugePages:", whose "A" also reads as a number.
        if (std::istringstream(line) >> std::hex >> begin && line.find('-') != std::string::npos &&
            line.find(' ') > line.find('-'))
            inside = begin == at;
        else if (inside && line.starts_with(field))
            return line;
    }
    return {};
}

// A region whose start is on a 2 MiB boundary, as a large allocation's mapping may be; the
// allocation's own bytes begin a little after it.
struct AlignedRegion {
    AlignedRegion() {
        mapped =
            ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Rounding up skips less than 2 MiB of the 16, so at least 14 MiB remain from `start`,
        // more than either test uses.
        start = (reinterpret_cast<std::uintptr_t>(mapped) + huge - 1) & ~(huge - 1);
    }
    ~AlignedRegion() { ::munmap(mapped, length); }
    static constexpr std::size_t length = 8 * huge;
    void* mapped = nullptr;
    std::uintptr_t start = 0;
};

TEST(HugePages, AdviceCoversTheFirstWholePageOfABufferThatStartsInsideIt) {
    AlignedRegion region;
    ASSERT_NE(region.mapped, MAP_FAILED);
    // This also splits the mapping at `start`, where the lookup expects one to begin.
    if (::madvise(reinterpret_cast<void*>(region.start), huge, MADV_NOHUGEPAGE) != 0)
        GTEST_SKIP() << "this system has no transparent huge pages";
    // The 16 bytes are rounded away, so the advice runs from `start` over four huge pages and
    // replaces the ban on the first.
    memory::advise_huge_pages(reinterpret_cast<char*>(region.start) + 16, 4 * huge - 16);
    EXPECT_NE(field_of_mapping_at(region.start, "VmFlags:").find(" hg"), std::string::npos)
        << field_of_mapping_at(region.start, "VmFlags:");
}

TEST(HugePages, NoAdviceBeforeTheBuffersOwnPage) {
    AlignedRegion region;
    ASSERT_NE(region.mapped, MAP_FAILED);
    if (::madvise(reinterpret_cast<void*>(region.start), huge, MADV_NOHUGEPAGE) != 0)
        GTEST_SKIP() << "this system has no transparent huge pages";
    // With 4 KiB pages the buffer's page begins at `start` + 4096, which rounds up to `start` + 2
    // MiB: the first huge page keeps its ban.
    memory::advise_huge_pages(reinterpret_cast<char*>(region.start) + 4096 + 16, 4 * huge);
    EXPECT_EQ(field_of_mapping_at(region.start, "VmFlags:").find(" hg"), std::string::npos)
        << field_of_mapping_at(region.start, "VmFlags:");
}

} // namespace
