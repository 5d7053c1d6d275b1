#pragma once

#include <cstdint>
#include <variant>

namespace lineedit {

// The keys that have a name rather than a character.
enum class KeyName : std::uint8_t {
    Enter,
    Tab,
    Backspace,
    Delete,
    Home,
    End,
    Left,
    Right,
    Up,
    Down,
    Escape,
    Insert,
    PageUp,
    PageDown,
};

// One key press as the console or the terminal reports it: a character (a Unicode code point) or a
// named key, with the modifiers held. A character typed with AltGr carries neither Ctrl nor Alt,
// since it is text, not a command.
struct Key {
    std::variant<char32_t, KeyName> what;
    bool ctrl = false;
    bool alt = false;

    static constexpr Key character(char32_t c) { return {c}; }
    static constexpr Key named(KeyName name) { return {name}; }
    static constexpr Key with_ctrl(char32_t c) { return {c, true}; }
    static constexpr Key with_alt(char32_t c) { return {c, false, true}; }

    bool operator==(const Key&) const = default;
};

// The key in the one form the bindings know: a control character (U+0001 for Ctrl-A, U+007F
// for Backspace) becomes the key that types it, and a letter held with Ctrl or Alt is taken
// in lower case, so that Shift does not matter for them.
Key normalised(Key key);

} // namespace lineedit
