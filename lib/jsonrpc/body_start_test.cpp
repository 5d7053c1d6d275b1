#include "jsonrpc/body_start.h"

#include <gtest/gtest.h>

namespace {

TEST(BodyStart, DropsBlanksBeforeAnObjectOrArray) {
    struct Case {
        std::string piece;
        std::size_t dropped;
    };
    const Case cases[] = {
        {"{}", 0},
        {"[1]", 0},
        {" \t\n\f\r{", 5},
        {std::string(127, ' ') + "[", 127},
        {"{" + std::string(500, 'x'), 0},
    };
    for (const auto& c : cases) {
        auto got = jsonrpc::check_body_start(c.piece);
        ASSERT_TRUE(got) << c.piece;
        EXPECT_EQ(*got, c.dropped);
    }
}

TEST(BodyStart, RefusesAnythingElse) {
    const std::string pieces[] = {
        "hello",
        "\"text\"",
        "42",
        " \v{",                      // a vertical tab is not a blank here
        std::string(128, ' ') + "{", // nothing but blanks in the first 128 bytes
        "   ",                       // a short piece of blanks only
        std::string("\0{", 2),
    };
    for (const auto& piece : pieces)
        EXPECT_EQ(jsonrpc::check_body_start(piece), error::fail("Malformed request")) << piece;
}

} // namespace
