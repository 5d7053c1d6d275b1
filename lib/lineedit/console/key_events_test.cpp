/*
 * Checks which editor keys KeyEvents makes of console key events, with events built by hand, so no
 * console is needed. The table test gives each case a KeyEvents of its own, so that half a
 * surrogate pair cannot carry over from one case to the next, and it compares keys in their
 * normalised form. The surrogate test keeps a single object throughout, because what that object
 * remembers between events is the thing under test.
 */
#include "lineedit/console/key_events.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace lineedit {
namespace {

constexpr std::uint32_t ctrl = LEFT_CTRL_PRESSED;
constexpr std::uint32_t alt = LEFT_ALT_PRESSED;
constexpr std::uint32_t altgr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// A press that counts once. Cases with a release or a repeat count write out all five fields
// instead.
KeyEvent down(std::uint16_t virtual_key, char16_t unit, std::uint32_t state = 0) {
    return {true, 1, virtual_key, unit, state};
}

// translate passes a control character on as it came, so Ctrl-A is U+0001 without the ctrl flag,
// and Alt-B keeps its capital. normalised brings these to Ctrl with a and Alt with b. The expected
// keys do not go through it, so the table has to spell them in that form.
std::vector<Key> normalised_keys(std::vector<Key> keys) {
    for (Key& key : keys)
        key = normalised(key);
    return keys;
}

// Key events as the console reports them (the virtual keys and characters measured under
// Wine's console), and the keys the bindings then see.
TEST(KeyEvents, TranslatesWhatTheConsoleReports) {
    struct Case {
        const char* name;
        KeyEvent event;
        std::vector<Key> keys;
    };
    // Named keys are looked up by virtual key before the character counts: Ctrl-Backspace comes
    // with U+007F and is still Backspace with ctrl. When Alt is held as well, ctrl is dropped and
    // only alt stays. Ctrl-R without a character gets its letter from the virtual key, 'R' in
    // lower case.
    const Case cases[] = {
        {"a letter", down('A', u'a'), {Key::character(U'a')}},
        {"Shift with a letter", down('A', u'A', SHIFT_PRESSED), {Key::character(U'A')}},
        {"Ctrl-A as its control character", down('A', u'\x01', ctrl), {Key::with_ctrl(U'a')}},
        {"Ctrl with a letter but no character", down('R', 0, ctrl), {Key::with_ctrl(U'r')}},
        {"Ctrl-C as the handler writes it", down('C', u'\x03', ctrl), {Key::with_ctrl(U'c')}},
        {"Ctrl-_ as Ctrl, Shift and minus",
         down(VK_OEM_MINUS, u'\x1f', ctrl | SHIFT_PRESSED),
         {Key::with_ctrl(U'_')}},
        {"Ctrl with minus, no character", down(VK_OEM_MINUS, 0, ctrl), {Key::with_ctrl(U'_')}},
        {"Ctrl-V", down('V', u'\x16', ctrl), {Key::with_ctrl(U'v')}},
        {"Ctrl-Q", down('Q', u'\x11', ctrl), {Key::with_ctrl(U'q')}},
        {"Alt-< as Alt, Shift and comma",
         down(VK_OEM_COMMA, u'<', alt | SHIFT_PRESSED),
         {Key::with_alt(U'<')}},
        {"Alt->", down(VK_OEM_PERIOD, u'>', alt | SHIFT_PRESSED), {Key::with_alt(U'>')}},
        {"Alt-b", down('B', u'b', alt), {Key::with_alt(U'b')}},
        {"Alt-B is Alt-b", down('B', u'B', alt | SHIFT_PRESSED), {Key::with_alt(U'b')}},
        {"AltGr types text", down('Q', u'@', altgr), {Key::character(U'@')}},
        {"AltGr with right Ctrl too",
         down('E', u'\u20ac', altgr | RIGHT_CTRL_PRESSED),
         {Key::character(U'\u20ac')}},
        {"Enter", down(VK_RETURN, u'\r'), {Key::named(KeyName::Enter)}},
        {"Backspace", down(VK_BACK, u'\b'), {Key::named(KeyName::Backspace)}},
        {"Ctrl-Backspace", down(VK_BACK, u'\x7f', ctrl), {Key{KeyName::Backspace, true}}},
        {"Alt-Backspace", down(VK_BACK, u'\b', alt), {Key{KeyName::Backspace, false, true}}},
        {"Alt-Backspace as Wine reports ESC DEL",
         down(VK_BACK, u'\x7f', alt | ctrl),
         {Key{KeyName::Backspace, false, true}}},
        {"AltGr with Left",
         down(VK_LEFT, 0, altgr | ENHANCED_KEY),
         {Key{KeyName::Left, false, true}}},
        {"Tab", down(VK_TAB, u'\t'), {Key::named(KeyName::Tab)}},
        {"Home without a character", down(VK_HOME, 0), {Key::named(KeyName::Home)}},
        {"Ctrl-Left", down(VK_LEFT, 0, ctrl | ENHANCED_KEY), {Key{KeyName::Left, true}}},
        {"Escape", down(VK_ESCAPE, u'\x1b'), {Key::named(KeyName::Escape)}},
        {"Shift alone", down(VK_SHIFT, 0, SHIFT_PRESSED), {}},
        {"Ctrl alone", down(VK_CONTROL, 0, ctrl), {}},
        {"a function key", down(VK_F5, 0), {}},
        {"a key with no virtual key or character", down(0, 0), {}},
        {"a release", {false, 1, 'A', u'a', 0}, {}},
        {"a character of Alt and keypad digits, on Alt's release",
         {false, 1, VK_MENU, u'\u00e9', 0},
         {Key::character(U'\u00e9')}},
        {"a repeated key",
         {true, 3, 'X', u'x', 0},
         {Key::character(U'x'), Key::character(U'x'), Key::character(U'x')}},
        {"a pasted character without a virtual key",
         down(0, u'\u00e9'),
         {Key::character(U'\u00e9')}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure's message, since all cases share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        KeyEvents events;
        EXPECT_EQ(normalised_keys(events.translate(c.event)), c.keys);
    }
}

TEST(KeyEvents, JoinsSurrogatePairsAcrossEvents) {
    KeyEvents events;
    // The high half gives no key yet; the joiner holds it for the next press.
    EXPECT_TRUE(events.translate(down(0, u'\xd83d')).empty());
    // A release returns before the joiner is fed. Were it fed, the second high half would break up
    // the pair that is still open.
    EXPECT_TRUE(events.translate({false, 1, 0, u'\xd83d', 0}).empty()); // its release
    // The low half completes the pair: 0x10000 + (0x3D << 10) + 0x200 is 0x1F600, and one key
    // comes out for the two presses.
    EXPECT_EQ(events.translate(down(0, u'\xde00')), std::vector{Key::character(U'\U0001F600')});
    // A high surrogate that no low one follows stands for a replacement character.
    EXPECT_TRUE(events.translate(down(0, u'\xd83d')).empty());
    // One press gives two keys here: the a shows that the held half has no partner, so its
    // replacement comes out first and the a after it, in the order typed.
    EXPECT_EQ(events.translate(down('A', u'a')),
              (std::vector{Key::character(U'\ufffd'), Key::character(U'a')}));
}

} // namespace
} // namespace lineedit
