#pragma once

// What the runners of the side-by-side benchmark share: their command line, one run's
// figures, the runs in turn, and the line each writes per command.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace bench {

struct Sample {
    double ms = 0;
    long peak_kib = 0;
};

template <class T>
T median(std::vector<T> values) {
    std::ranges::sort(values);
    std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

inline std::optional<int> count_from(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// [--runs N] [--warmup N] and one or two operands; nothing when they are not that.
struct Options {
    int runs = 10;
    int warmup = 2;
    std::vector<std::string_view> operands;
};

inline std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if ((arg == "--runs" || arg == "--warmup") && i + 1 < argc) {
            auto count = count_from(argv[++i]);
            if (!count)
                return std::nullopt;
            (arg == "--runs" ? options.runs : options.warmup) = *count;
        } else {
            options.operands.push_back(arg);
        }
    }
    if (options.operands.empty() || options.operands.size() > 2 || options.runs < 1)
        return std::nullopt;
    return options;
}

// Runs each of `what` in turn (A B A B ...), the warm-up rounds unmeasured, and writes for
// each: median wall milliseconds, median peak resident KiB, fastest milliseconds, runs. 1 when
// a run failed, which stops everything.
template <class Operand, class RunOnce>
int measure_in_turn(const std::vector<Operand>& what, const Options& options, RunOnce run_once) {
    std::vector<std::vector<Sample>> samples(what.size());
    for (int round = 0; round < options.warmup + options.runs; ++round) {
        for (std::size_t i = 0; i < what.size(); ++i) {
            std::optional<Sample> sample = run_once(what[i]);
            if (!sample)
                return 1;
            if (round >= options.warmup)
                samples[i].push_back(*sample);
        }
    }
    for (const std::vector<Sample>& of_one : samples) {
        std::vector<double> ms;
        std::vector<long> kib;
        for (const Sample& s : of_one) {
            ms.push_back(s.ms);
            kib.push_back(s.peak_kib);
        }
        std::printf("%.3f\t%ld\t%.3f\t%d\n", median(ms), median(kib), *std::ranges::min_element(ms),
                    options.runs);
    }
    return 0;
}

} // namespace bench
