#include "lineedit/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineedit {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const Key& key, std::ostream* os) {
    if (const char32_t* c = std::get_if<char32_t>(&key.what))
        *os << "U+" << std::hex << std::uint32_t(*c) << std::dec;
    else
        *os << "key " << int(std::get<KeyName>(key.what));
    *os << (key.ctrl ? " ctrl" : "") << (key.alt ? " alt" : "");
}

namespace {

constexpr Key named(KeyName name, bool ctrl = false, bool alt = false) {
    return {name, ctrl, alt};
}

// The keys the bindings see for `bytes`, fed in pieces of `piece` bytes; what is still held
// at the end stands for itself, as after the wait.
std::vector<Key> decoded(std::string_view bytes, std::size_t piece = std::string_view::npos) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        decoder.feed(bytes.substr(at, piece), keys);
    if (decoder.wait())
        decoder.expire(keys);
    EXPECT_FALSE(decoder.wait());
    for (Key& key : keys)
        key = normalised(key);
    return keys;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

// What terminals send (xterm, VTE, rxvt, the Linux console, tmux and screen), each case also
// split into single bytes, as a slow link may deliver it.
TEST(KeyDecoder, TakesWhatTerminalsSend) {
    const Case cases[] = {
        {"text", "ab", {Key::character(U'a'), Key::character(U'b')}},
        {"UTF-8",
         "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e",
         {Key::character(U'\u00e9'), Key::character(U'\u20ac'), Key::character(U'\U0001D11E')}},
        {"Enter as the terminal sends it, and a line feed",
         "\r\n",
         {named(KeyName::Enter), named(KeyName::Enter)}},
        {"Tab", "\t", {named(KeyName::Tab)}},
        {"Backspace as DEL and as Ctrl-H",
         "\x7f\x08",
         {named(KeyName::Backspace), named(KeyName::Backspace)}},
        {"Ctrl-A, Ctrl-C, Ctrl-D, Ctrl-Z",
         "\x01\x03\x04\x1a",
         {Key::with_ctrl(U'a'), Key::with_ctrl(U'c'), Key::with_ctrl(U'd'), Key::with_ctrl(U'z')}},
        {"Ctrl-_ and Ctrl-V, Ctrl-Q",
         "\x1f\x16\x11",
         {Key::with_ctrl(U'_'), Key::with_ctrl(U'v'), Key::with_ctrl(U'q')}},
        {"arrows, normal and application mode",
         "\x1b[A\x1b[B\x1bOC\x1bOD",
         {named(KeyName::Up), named(KeyName::Down), named(KeyName::Right), named(KeyName::Left)}},
        {"Home in every form",
         "\x1b[H\x1bOH\x1b[1~\x1b[7~",
         {named(KeyName::Home), named(KeyName::Home), named(KeyName::Home), named(KeyName::Home)}},
        {"End in every form",
         "\x1b[F\x1bOF\x1b[4~\x1b[8~",
         {named(KeyName::End), named(KeyName::End), named(KeyName::End), named(KeyName::End)}},
        {"Insert, Delete, Page Up and Down",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {named(KeyName::Insert), named(KeyName::Delete), named(KeyName::PageUp),
          named(KeyName::PageDown)}},
        {"Ctrl-Right, Alt-Left, Ctrl-Alt-Left",
         "\x1b[1;5C\x1b[1;3D\x1b[1;7D",
         {named(KeyName::Right, true), named(KeyName::Left, false, true),
          named(KeyName::Left, true, true)}},
        {"Shift does not count",
         "\x1b[1;2C\x1b[1;2H",
         {named(KeyName::Right), named(KeyName::Home)}},
        {"Ctrl-Delete, Alt-Delete",
         "\x1b[3;5~\x1b[3;3~",
         {named(KeyName::Delete, true), named(KeyName::Delete, false, true)}},
        {"rxvt: Ctrl-arrows, Shift-arrows, Ctrl-Delete, Shift-Home",
         "\x1bOd\x1b[c\x1b[3^\x1b[7$",
         {named(KeyName::Left, true), named(KeyName::Right), named(KeyName::Delete, true),
          named(KeyName::Home)}},
        {"older xterm: SS3 with a modifier", "\x1bO5C", {named(KeyName::Right, true)}},
        {"Alt as an ESC prefix",
         "\x1b"
         "b\x1b"
         "F\x1b\x7f\x1b\r",
         {Key::with_alt(U'b'), Key::with_alt(U'f'), named(KeyName::Backspace, false, true),
          named(KeyName::Enter, false, true)}},
        {"Alt with a sequence (rxvt)", "\x1b\x1b[D", {named(KeyName::Left, false, true)}},
        {"Alt with a character of several bytes", "\x1b\xc3\xa9", {Key{U'\u00e9', false, true}}},
        {"a lone Escape", "\x1b", {named(KeyName::Escape)}},
        {"ESC [ alone is Alt-[", "\x1b[", {Key::with_alt(U'[')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.bytes), c.keys);
        EXPECT_EQ(decoded(c.bytes, 1), c.keys);
    }
}

// A sequence it does not know leaves nothing behind: neither a key nor text.
TEST(KeyDecoder, DropsUnknownSequencesWhole) {
    const std::string unknown[] = {
        "\x1b[15~",                           // F5
        "\x1bOP",                             // F1
        "\x1b[[A",                            // F1 on the Linux console
        "\x1b[1;5P",                          // Ctrl-F1
        "\x1b[200~",                          // the start of a bracketed paste
        "\x1b[?1;2c",                         // a device's answer
        "\x1b[9;9;9A",                        // too many parameters
        "\x1b[5A",                            // a cursor movement, not a key
        "\x1b[" + std::string(40, '1') + "~", // longer than any key's
        "\x1b[Z",                             // Shift-Tab
    };
    for (const std::string& sequence : unknown) {
        SCOPED_TRACE(sequence.substr(1));
        EXPECT_EQ(decoded(sequence + "x"), std::vector<Key>{Key::character(U'x')});
        EXPECT_EQ(decoded(sequence + "x", 1), std::vector<Key>{Key::character(U'x')});
    }
}

TEST(KeyDecoder, BrokenTextBecomesReplacementCharacters) {
    const Case cases[] = {
        {"a continuation byte alone",
         "\x80"
         "a",
         {Key::character(U'\uFFFD'), Key::character(U'a')}},
        {"a character cut short by text",
         "\xe2\x82"
         "a",
         {Key::character(U'\uFFFD'), Key::character(U'a')}},
        {"an overlong form", "\xc0\xaf", {Key::character(U'\uFFFD'), Key::character(U'\uFFFD')}},
        {"a character left unfinished", "\xe2\x82", {Key::character(U'\uFFFD')}},
        {"a sequence cut short by a control", "\x1b[1;\x03", {Key::with_ctrl(U'c')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.bytes), c.keys);
        EXPECT_EQ(decoded(c.bytes, 1), c.keys);
    }
}

// Bytes that could begin a sequence are held, and asked to be waited for: briefly after a lone
// ESC, longer inside a sequence or character. What follows in time completes them.
TEST(KeyDecoder, HoldsWhatMayGoOn) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    EXPECT_FALSE(decoder.wait());
    decoder.feed("\x1b", keys);
    ASSERT_TRUE(decoder.wait());
    const auto after_escape = *decoder.wait();
    decoder.feed("[1;", keys);
    ASSERT_TRUE(decoder.wait());
    EXPECT_GT(*decoder.wait(), after_escape);
    decoder.feed("5D\xe2", keys);
    EXPECT_EQ(keys, std::vector<Key>{named(KeyName::Left, true)});
    ASSERT_TRUE(decoder.wait());
    decoder.feed("\x82\xac", keys);
    EXPECT_FALSE(decoder.wait());
    EXPECT_EQ(keys.back(), Key::character(U'\u20ac'));
}

} // namespace
} // namespace lineedit
