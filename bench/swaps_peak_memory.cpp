// Reads one 10 MiB get_swaps result and tells how much resident memory the reading added
// beyond the text, next to what the result itself holds.
#include "api/records.h"
#include "api/schemas.h"
#include "swaps_text.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main() {
    std::string text = make_swaps_text(10 * 1024 * 1024);
    long before = peak_kib();
    auto swaps = json::read<std::vector<api::Swap>>(text);
    long after = peak_kib();
    if (!swaps) {
        std::fprintf(stderr, "%s\n", swaps.error().message.c_str());
        return 1;
    }
    std::size_t string_bytes = 0;
    for (const api::Swap& swap : *swaps)
        string_bytes += swap.id.capacity() + 1 + swap.state.capacity() + 1;
    std::printf("text %zu KiB, %zu swaps\n", text.size() / 1024, swaps->size());
    std::printf("result: %zu KiB of records (capacity), %zu KiB of string contents\n",
                swaps->capacity() * sizeof(api::Swap) / 1024, string_bytes / 1024);
    std::printf("peak RSS: %ld KiB with the text, %ld KiB after reading (+%ld KiB)\n", before,
                after, after - before);
}
