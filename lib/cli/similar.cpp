/*
 * Finds the candidate closest to a mistyped word: most_similar() scores each with jaro() and keeps
 * the best above a fixed threshold. Bytes are compared exactly, so case counts as a difference.
 */
#include "cli/similar.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// Jaro similarity: 1 for equal texts, 0 for nothing in common. Short command words make
// transpositions and dropped letters the typical slips, which this measure rewards.
double jaro(std::string_view a, std::string_view b) {
    if (a.empty() && b.empty())
        return 1.0;
    if (a.empty() || b.empty())
        return 0.0;
    size_t window = std::max(a.size(), b.size()) / 2;
    // Lengths 6 and 7 give 7 / 2 - 1 = 2. The check stops the unsigned value wrapping when neither
    // text exceeds one byte.
    window = window > 0 ? window - 1 : 0;
    std::vector<bool> a_matched(a.size()), b_matched(b.size());
    size_t matches = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        size_t lo = i > window ? i - window : 0;
        size_t hi = std::min(b.size(), i + window + 1);
        for (size_t j = lo; j < hi; ++j) {
            if (!b_matched[j] && a[i] == b[j]) {
                a_matched[i] = b_matched[j] = true;
                ++matches;
                break;
            }
        }
    }
    if (matches == 0)
        return 0.0;
    // Counts matched bytes that are out of order: "hepl" and "help" have two, so the score is (1 +
    // 1 + 3/4) / 3, about 0.917.
    size_t transpositions = 0;
    for (size_t i = 0, j = 0; i < a.size(); ++i) {
        if (!a_matched[i])
            continue;
        // Needs no bound, as both vectors hold equally many flags.
        while (!b_matched[j])
            ++j;
        if (a[i] != b[j])
            ++transpositions;
        ++j;
    }
    double m = static_cast<double>(matches);
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
            (m - static_cast<double>(transpositions) / 2.0) / m) /
           3.0;
}

constexpr double suggestion_threshold = 0.7;

} // namespace

std::optional<std::string_view> most_similar(std::string_view word,
                                             std::span<const std::string_view> candidates) {
    std::optional<std::string_view> best;
    double best_score = suggestion_threshold;
    for (std::string_view candidate : candidates) {
        double score = jaro(word, candidate);
        // On a tie the earlier candidate stays.
        if (score > best_score) {
            best_score = score;
            best = candidate;
        }
    }
    return best;
}

} // namespace cli
