// The processor work of get-swaps on one 10 MiB answer, without the network: the envelope read,
// then the swaps read one by one and rendered; or all of it as the answer arrives.
#include "api/records.h"
#include "api/schemas.h"
#include "api/swap_stream.h"
#include "jsonrpc/answer.h"
#include "jsonrpc/streamed_answer.h"
#include "swaps_text.h"

#include <benchmark/benchmark.h>

namespace {

const std::string& answer_body() {
    static const std::string body =
        R"({"jsonrpc":"2.0","id":0,"result":)" + make_swaps_text(10 * 1024 * 1024 - 128) + "}";
    return body;
}

void read_envelope(benchmark::State& state,
                   error::Result<jsonrpc::Answer> (*read)(std::string_view body)) {
    const std::string& body = answer_body();
    for (auto _ : state) {
        auto answer = read(body);
        if (!answer) {
            state.SkipWithError(answer.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(answer->result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// The envelope with the result checked throughout, as for a reader that checks nothing itself.
void envelope_checked(benchmark::State& state) {
    read_envelope(state, jsonrpc::read_answer);
}
BENCHMARK(envelope_checked)->Unit(benchmark::kMillisecond);

// The envelope with the result only delimited, as get-swaps reads it.
void envelope_unchecked(benchmark::State& state) {
    read_envelope(state, jsonrpc::read_answer_unchecked);
}
BENCHMARK(envelope_unchecked)->Unit(benchmark::kMillisecond);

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

// The whole answer in pieces of the size given, each swap rendered as it is taken.
void answer_streamed(benchmark::State& state) {
    struct Lines final : api::SwapSink {
        std::string text;
        std::size_t started_with = 0; // the announced length, unless the result was read whole
        void start(std::size_t length) override {
            started_with = length;
            text.reserve(length);
        }
        void add(api::SwapView swap) override {
            text += swap.id;
            text += ": ";
            text += swap.state;
            text += '\n';
        }
    };
    std::string_view body = answer_body();
    const auto piece = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Lines lines;
        api::SwapStream stream(lines);
        jsonrpc::StreamedAnswer answer(0, stream);
        answer.announced(body.size());
        for (std::size_t at = 0; at < body.size(); at += piece)
            benchmark::DoNotOptimize(answer.take(body.substr(at, piece)));
        auto settled = answer.settle();
        if (!settled) {
            state.SkipWithError(settled.error().message.c_str());
            return;
        }
        if (lines.started_with != body.size()) {
            state.SkipWithError("the answer was read whole");
            return;
        }
        benchmark::DoNotOptimize(lines.text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(answer_streamed)->Arg(16 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
