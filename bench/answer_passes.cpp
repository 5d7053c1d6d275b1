// The processor work of get-swaps on one 10 MiB answer, without the network: the envelope
// read (which checks the whole result), then the swaps read one by one and rendered.
#include "api/records.h"
#include "api/schemas.h"
#include "jsonrpc/answer.h"
#include "swaps_text.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& answer_body() {
    static const std::string body = R"({"jsonrpc":"2.0","id":0,"result":)" +
                                    make_swaps_text(10 * 1024 * 1024 - 128) + "}";
    return body;
}

void envelope(benchmark::State& state) {
    const std::string& body = answer_body();
    for (auto _ : state) {
        auto answer = jsonrpc::read_answer(body);
        if (!answer) {
            state.SkipWithError(answer.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(answer->result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(envelope)->Unit(benchmark::kMillisecond);

void swaps_rendered(benchmark::State& state) {
    std::string_view result = jsonrpc::read_answer(answer_body()).value().result;
    for (auto _ : state) {
        std::string lines;
        lines.reserve(result.size());
        auto read = json::read_each<api::Swap>(result, [&](const api::Swap& swap) {
            lines += swap.id;
            lines += ": ";
            lines += swap.state;
            lines += '\n';
        });
        if (!read) {
            state.SkipWithError(read.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * result.size()));
}
BENCHMARK(swaps_rendered)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
