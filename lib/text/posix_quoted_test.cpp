#include "text/posix_quoted.h"

#include <gtest/gtest.h>

namespace {

TEST(PosixQuoted, EveryByteStaysLiteralInOneWord) {
    struct Case {
        std::string_view text;
        std::string_view quoted;
    };
    const Case cases[] = {
        {"peer-id", "'peer-id'"},
        {"", "''"},
        // a single quote closes the quotes, comes escaped and opens them again
        {"it's", R"('it'\''s')"},
        {"'x", R"(''\''x')"},
        {"''", R"(''\'''\''')"},
        // nothing else is special within them
        {R"(a\b $HOME `x` "q")", R"('a\b $HOME `x` "q"')"},
        {"two\nlines", "'two\nlines'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::posix_quoted(c.text), c.quoted) << c.text;
}

} // namespace
