/*
 * Times two passes over the same generated text of about 10 MiB: one decodes it into a vector of
 * swaps, the other only walks it, so the gap between them is roughly what decoding and storing
 * cost.
 */
#include "api/records.h"
#include "api/schemas.h"
#include "swaps_text.h"

#include <benchmark/benchmark.h>

namespace {

// Built on the first call and then kept; both benchmarks fetch it before their loops, so
// generating it is not timed.
const std::string& swaps_text() {
    static const std::string text = make_swaps_text(10 * 1024 * 1024);
    return text;
}

void read_swaps(benchmark::State& state) {
    const std::string& text = swaps_text();
    std::size_t swaps = 0;
    for (auto _ : state) {
        auto read = json::read<std::vector<api::Swap>>(text);
        if (!read) {
            state.SkipWithError(read.error().message.c_str());
            return;
        }
        // Each pass reads the same text, so the last count stands for the whole run.
        swaps = read->size();
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["swaps"] = static_cast<double>(swaps);
}
BENCHMARK(read_swaps)->Unit(benchmark::kMillisecond);

// The reader alone: every byte checked, nothing decoded or stored.
void check_swaps(benchmark::State& state) {
    const std::string& text = swaps_text();
    for (auto _ : state) {
        json::Reader reader(text);
        auto checked = reader.skip_value();
        // finish() is reached only once skip_value() has succeeded.
        if (!checked || !reader.finish()) {
            state.SkipWithError("the text was refused");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(check_swaps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
