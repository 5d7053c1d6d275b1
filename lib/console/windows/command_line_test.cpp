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

TEST(SplitCommandLine, AnEmptyLineHasAnEmptyProgramName) {
    EXPECT_EQ(split_command_line(u""), std::vector<std::u16string>{u""});
}

#ifdef _WIN32
// The rule is the system's own; the program itself does without SHELL32.
TEST(SplitCommandLine, AgreesWithCommandLineToArgvW) {
    for (const Case& c : cases) {
        const std::wstring line(c.line.begin(), c.line.end());
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        std::vector<std::u16string> system;
        for (int i = 0; i < count; ++i) {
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
