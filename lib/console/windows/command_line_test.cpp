/*
 * Holds the command line splitter and the argument masking to tables of lines and expected
 * results. The table at namespace level feeds two tests, one against the written-out arguments
 * and, on Windows, one against CommandLineToArgvW, so both pass only where the expectations and
 * the system agree. The masking test has a table of its own and splits each line before and after,
 * since masking must leave the other arguments as they were.
 */
#include "console/windows/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace console {
namespace {

struct Case {
    std::u16string_view line;
    std::vector<std::u16string> arguments;
};

// C++ escapes lie over the command line's own here. The row that gives a\"b holds three
// backslashes and a quote: the first pair gives one backslash, the third escapes the quote. A line
// with a NUL inside has no place in this table, as CommandLineToArgvW would stop there.
const Case cases[] = {
    {u"prog", {u"prog"}},
    {u"C:\\dir\\prog.exe --url http://127.0.0.1:9944 peer-id",
     {u"C:\\dir\\prog.exe", u"--url", u"http://127.0.0.1:9944", u"peer-id"}},
    {u"prog\ta \t b  ", {u"prog", u"a", u"b"}},
    // the program's name: quotes delimit it, backslashes are plain
    {u"\"C:\\Program Files\\t\\prog.exe\" peer-id",
     {u"C:\\Program Files\\t\\prog.exe", u"peer-id"}},
    {u"\"prog\"x y", {u"prog", u"x", u"y"}},
    {u"\"C:\\a b\\\" c", {u"C:\\a b\\", u"c"}},
    {u"\"unclosed name", {u"unclosed name"}},
    {u"pro\"g a\" b", {u"pro\"g", u"a b"}},
    {u" prog", {u"", u"prog"}},
    // backslashes
    {u"prog a\\\\b c\\d a\\", {u"prog", u"a\\\\b", u"c\\d", u"a\\"}},
    {u"prog a\\\"b", {u"prog", u"a\"b"}},
    {u"prog a\\\\\"b c\"", {u"prog", u"a\\b c"}},
    {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},
    {u"prog \\\\\\\\\"", {u"prog", u"\\\\"}},
    {u"prog \"a\\\"b\"", {u"prog", u"a\"b"}},
    // quotes
    {u"prog \"a b\" c", {u"prog", u"a b", u"c"}},
    {u"prog a\"b\"c", {u"prog", u"abc"}},
    {u"prog \"a b", {u"prog", u"a b"}},
    {u"prog \"\" \"\"", {u"prog", u"", u""}},
    {u"prog \"a\"\" b\"", {u"prog", u"a\"", u"b"}},
    {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},
    {u"prog \"\"\"", {u"prog", u"\""}},
    {u"prog \"\"\"\"", {u"prog", u"\""}},
    {u"prog \"\"\"\"\" x", {u"prog", u"\"", u"x"}},
    {u"prog \"\"\"a b\"\"\"", {u"prog", u"\"a", u"b\""}},
    {u"prog a\\\"\"\" b", {u"prog", u"a\"", u"b"}},
    {u"prog \"a\\\"\"\" b\"", {u"prog", u"a\"\"", u"b"}},
    // units are not checked
    {u"prog \xD800x \xDC00", {u"prog", u"\xD800x", u"\xDC00"}},
    {u"prog gr\u00FC\u00DF \U0001F600", {u"prog", u"gr\u00FC\u00DF", u"\U0001F600"}},
};

TEST(SplitCommandLine, FollowsTheShellRule) {
    for (const Case& c : cases)
        EXPECT_EQ(split_command_line(c.line), c.arguments)
            << testing::PrintToString(std::u16string(c.line));
}

// This line cannot join the shared table: CommandLineToArgvW answers an empty string with the path
// of the running executable.
TEST(SplitCommandLine, AnEmptyLineHasAnEmptyProgramName) {
    EXPECT_EQ(split_command_line(u""), std::vector<std::u16string>{u""});
}

// Only the units that gave the masked bytes change: the line splits as before, the other
// arguments unchanged, and escaping backslashes go with what they escaped.
TEST(MaskArgumentUnits, ReplacesWhatGaveTheBytesAndKeepsTheSplit) {
    // Hides the outer Case inside this test. `first` and `size` count UTF-8 bytes of the split
    // argument, not units of the line.
    struct Case {
        std::u16string_view line;
        std::size_t index, first, size;
        std::u16string_view masked;
    };
    const Case cases[] = {
        {u"prog\t--url  http://u:pw@h\tpeer-id", 2, 9, 2, u"prog\t--url  http://u:**@h\tpeer-id"},
        {u"prog \"--url=http://u:p w@h\"", 1, 15, 3, u"prog \"--url=http://u:***@h\""},
        {u"prog --url=\"http://u:p w@h\"", 1, 15, 3, u"prog --url=\"http://u:***@h\""},
        // an escaped quote, a backslash pair before a closing quote, a doubled quote
        {u"prog http://u:a\\\"b@h", 1, 9, 3, u"prog http://u:****@h"},
        {u"prog \"http://u:a\\\\\"@h", 1, 9, 2, u"prog \"http://u:***\"@h"},
        {u"prog \"http://u:a\"\"b@h\"", 1, 9, 3, u"prog \"http://u:*\"**@h\""},
        {u"prog http://u:a\\\\b@h", 1, 9, 4, u"prog http://u:****@h"},
        // UTF-8 bytes of one character are its units, a pair's two included
        {u"prog http://u:\u00E4\U0001F600x@h", 1, 9, 7, u"prog http://u:****@h"},
        {u"prog http://u:\u00E4\U0001F600x@h", 1, 10, 1, u"prog http://u:*\U0001F600x@h"},
        {u"prog http://u:\u00E4\U0001F600x@h", 1, 11, 4, u"prog http://u:\u00E4**x@h"},
        {u"prog a\xD800"
         u"b",
         1, 1, 3, u"prog a*b"},
        // nothing to mask
        {u"prog a", 2, 0, 1, u"prog a"},
        {u"prog a", 1, 1, 5, u"prog a"},
    };
    for (const Case& c : cases) {
        // Masking writes in place, and `c.line` views a literal that must not be written to.
        std::u16string line(c.line);
        mask_argument_units(line, c.index, c.first, c.size);
        EXPECT_EQ(line, c.masked) << testing::PrintToString(std::u16string(c.line));
        const auto before = split_command_line(c.line);
        const auto after = split_command_line(line);
        // Ends the test on a mismatch, because the loop indexes `after` by the size of `before`.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (i != c.index) {
                EXPECT_EQ(after[i], before[i]);
            }
        }
    }
}

#ifdef _WIN32
// The rule is the system's own; the program itself does without SHELL32.
TEST(SplitCommandLine, AgreesWithCommandLineToArgvW) {
    for (const Case& c : cases) {
        // wchar_t has 16 bits on Windows, so each unit is carried over as it is, lone surrogates
        // included.
        const std::wstring line(c.line.begin(), c.line.end());
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        std::vector<std::u16string> system;
        for (int i = 0; i < count; ++i) {
            // Copied out before LocalFree, which releases the pointer array and the strings
            // together.
            std::wstring_view argument(split[i]);
            system.emplace_back(argument.begin(), argument.end());
        }
        ::LocalFree(split);
        EXPECT_EQ(split_command_line(c.line), system)
            << testing::PrintToString(std::u16string(c.line));
    }
}
#endif

} // namespace
} // namespace console
