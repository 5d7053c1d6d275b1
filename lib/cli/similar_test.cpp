/*
 * Checks which slips most_similar() turns into a suggestion and which words get none.
 */
#include "cli/similar.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(MostSimilar, SuggestsNearMissesOnly) {
    const std::string_view names[] = {"peer-id", "get-swaps", "monero-seed", "monero-balance",
                                      "help"};
    struct Case {
        std::string_view word;
        std::optional<std::string_view> suggestion;
    };
    // "monero-sed" must prefer "monero-seed" to "monero-balance", which shares its prefix. "xyz"
    // has no letter in common with the names and scores 0, as does the empty word.
    const Case cases[] = {
        {"peer-i", "peer-id"},
        {"peerid", "peer-id"},
        {"get-swap", "get-swaps"},
        {"monero-sed", "monero-seed"},
        {"hepl", "help"},
        {"xyz", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(most_similar(c.word, names), c.suggestion) << c.word;
}

} // namespace
} // namespace cli
