/*
 * Pins the completer's word list and its answers for given lines and cursor positions, including
 * those where it must offer nothing.
 */
#include "repl/completer.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// Eleven commands, the help word and three exit words make fifteen. The colon's byte value is
// below that of the letters, so ":q" comes first.
TEST(CommandCompleter, HoldsTheFifteenWordsInByteOrder) {
    const std::vector<std::string> expected = {":q",
                                               "active-connections",
                                               "bitcoin-balance",
                                               "bitcoin-seed",
                                               "check-connection",
                                               "exit",
                                               "get-swaps",
                                               "help",
                                               "monero-address",
                                               "monero-balance",
                                               "monero-seed",
                                               "multiaddresses",
                                               "peer-id",
                                               "quit",
                                               "registration-status"};
    EXPECT_EQ(CommandCompleter().commands(), expected);
}

TEST(CommandCompleter, CompletesTheWordBeforeTheCursor) {
    CommandCompleter completer;
    struct Case {
        std::string_view line;
        size_t cursor;
        size_t start;
        Words candidates;
    };
    // In "monXYZ" with the cursor at 3 the text after the cursor is ignored, and "get-swaps" at 4
    // is matched by "get-" and offered whole. "MON" finds nothing because matching respects case,
    // and the tab in "\tmon" counts as part of the word. "peer-id " already has a finished word
    // before the cursor.
    const Case cases[] = {
        {"mon", 3, 0, {"monero-address", "monero-balance", "monero-seed"}},
        {"m", 1, 0, {"monero-address", "monero-balance", "monero-seed", "multiaddresses"}},
        {"he", 2, 0, {"help"}},
        {"q", 1, 0, {"quit"}},
        {"e", 1, 0, {"exit"}},
        {":", 1, 0, {":q"}},
        {"   pe", 5, 3, {"peer-id"}},
        {"MON", 3, 0, {}},
        {"peer-id ", 8, 8, {}},
        {"peer-id x", 9, 8, {}},
        {"\tmon", 4, 0, {}},
        {"monXYZ", 3, 0, {"monero-address", "monero-balance", "monero-seed"}},
        {"get-swaps", 4, 0, {"get-swaps"}},
    };
    for (const Case& c : cases) {
        auto completion = completer.complete(c.line, c.cursor);
        EXPECT_EQ(completion.candidates, c.candidates) << c.line;
        // Without candidates there is nothing to insert, so the start column of those rows is not
        // compared.
        if (!c.candidates.empty()) {
            EXPECT_EQ(completion.start, c.start) << c.line;
        }
    }
    // An empty prefix matches every word, so an empty line offers the full list in its sorted
    // order.
    EXPECT_EQ(completer.complete("", 0).candidates.size(), 15u);
    EXPECT_EQ(completer.complete("", 0).candidates.front(), ":q");
}

} // namespace
