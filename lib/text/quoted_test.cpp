#include "text/quoted.h"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

TEST(Quoted, EscapesWhatWouldBreakOrHideInALine) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"Method not found", R"("Method not found")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"a\tb\rc\nd\0e"s, R"("a\tb\rc\nd\0e")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\xc2\x85 \xe2\x80\x8b \xef\xbb\xbf", R"("\u{85} \u{200b} \u{feff}")"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"bad \xff byte", R"("bad \x{ff} byte")"},
        // every byte of what is not a character, lead bytes of five and more bytes included
        {"\xf8\x90\x80\x80 \xc0\xaf \xed\xa0\x80 \xe2\x82",
         R"("\x{f8}\x{90}\x{80}\x{80} \x{c0}\x{af} \x{ed}\x{a0}\x{80} \x{e2}\x{82}")"},
        {"", R"("")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::quoted(c.text), c.quoted);
}

// Without quotes of its own, a message shows printable text as it is.
TEST(Quoted, EscapedKeepsPrintableTextAsItIs) {
    const std::pair<std::string, std::string> cases[] = {
        {R"(say "hi" \ `bye`)", R"(say "hi" \ `bye`)"},
        {"\x1b[2J\xc2\x9b\xe2\x80\xae\t\0"s, R"(\u{1b}[2J\u{9b}\u{202e}\t\0)"},
        {"\xc3\xa9 \xff", "\xc3\xa9 \\x{ff}"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(text::escaped(text), escaped);
}

// Whatever does not show as itself, by its general category rather than by a list.
TEST(Quoted, EscapesEveryCharacterThatIsNotPrintable) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"\u2066abc\u2069 \u2067\u2068", R"("\u{2066}abc\u{2069} \u{2067}\u{2068}")"},
        {"\u202e\u061c\u180e\u206a\u206f", R"("\u{202e}\u{61c}\u{180e}\u{206a}\u{206f}")"},
        {"\ufff9\ufffa\ufffb", R"("\u{fff9}\u{fffa}\u{fffb}")"},
        {"ok\U000e0001\U000e0065\U000e006e\U000e007f",
         R"("ok\u{e0001}\u{e0065}\u{e006e}\u{e007f}")"},
        {"\ue000\U000f0000\U0010fffd", R"("\u{e000}\u{f0000}\u{10fffd}")"},
        // unassigned, the noncharacters among them
        {"\u0378\uffff\U0010ffff\U000e0080", R"("\u{378}\u{ffff}\u{10ffff}\u{e0080}")"},
        {"a\u00a0b\u3000c\u202fd\u2028e\u2029f",
         R"("a\u{a0}b\u{3000}c\u{202f}d\u{2028}e\u{2029}f")"},
        // combining marks and variation selectors show with the character before them
        {"e\u0301 \u2764\ufe0f \u4e2d\u6587 \U00020000",
         "\"e\u0301 \u2764\ufe0f \u4e2d\u6587 \U00020000\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::quoted(c.text), c.quoted);
}

} // namespace
