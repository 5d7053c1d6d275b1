#pragma once

// What the runners of the side-by-side benchmark share: one run's figures, the counts on their
// command lines, and the line each writes per command.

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

// Median wall milliseconds, median peak resident KiB, fastest milliseconds, runs.
inline void print_summary(const std::vector<Sample>& samples, int runs) {
    std::vector<double> ms;
    std::vector<long> kib;
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        kib.push_back(s.peak_kib);
    }
    std::printf("%.3f\t%ld\t%.3f\t%d\n", median(ms), median(kib), *std::ranges::min_element(ms),
                runs);
}

} // namespace bench
