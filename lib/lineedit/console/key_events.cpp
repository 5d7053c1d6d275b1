#include "lineedit/console/key_events.h"

#include "text/ascii_case.h"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace lineedit {
namespace {

struct NamedKey {
    std::uint16_t virtual_key;
    KeyName name;
};

// Keys that are known by their virtual key whatever character, if any, comes with them.
constexpr NamedKey named_keys[] = {
    {VK_RETURN, KeyName::Enter},  {VK_TAB, KeyName::Tab},       {VK_BACK, KeyName::Backspace},
    {VK_DELETE, KeyName::Delete}, {VK_HOME, KeyName::Home},     {VK_END, KeyName::End},
    {VK_LEFT, KeyName::Left},     {VK_RIGHT, KeyName::Right},   {VK_UP, KeyName::Up},
    {VK_DOWN, KeyName::Down},     {VK_ESCAPE, KeyName::Escape},
};

std::optional<KeyName> named(std::uint16_t virtual_key) {
    for (const NamedKey& key : named_keys)
        if (key.virtual_key == virtual_key)
            return key.name;
    return std::nullopt;
}

constexpr bool is_control(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::vector<Key> KeyEvents::translate(const KeyEvent& event) {
    const bool ctrl = event.control_state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
    const bool alt = event.control_state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
    // A character typed as Alt and digits on the keypad comes when Alt is let go.
    const bool alt_code = !event.down && event.virtual_key == VK_MENU && event.unit != 0;
    if (!event.down && !alt_code)
        return {};

    std::vector<Key> once;
    if (auto name = named(event.virtual_key)) {
        // Ctrl with Alt (AltGr, or Wine's Alt-Backspace from ESC DEL) acts as Alt: the
        // bindings know no key with both, and would take it for the key alone.
        once.push_back(Key{*name, ctrl && !alt, alt});
    } else if (event.unit == 0) {
        // Some layouts give Ctrl with a letter no character; Ctrl with minus types none
        // without Shift, and is Ctrl-_ as terminals send it.
        if (ctrl && event.virtual_key >= 'A' && event.virtual_key <= 'Z')
            once.push_back(Key::with_ctrl(text::ascii_lower(char32_t(event.virtual_key))));
        else if (ctrl && event.virtual_key == VK_OEM_MINUS)
            once.push_back(Key::with_ctrl(U'_'));
    } else {
        for (char32_t c : joiner_.feed(event.unit)) {
            if (is_control(c))
                once.push_back(Key{c, false, alt}); // the control character names its key
            else if (alt_code || (ctrl && alt))
                once.push_back(Key::character(c));
            else
                once.push_back(Key{c, ctrl, alt});
        }
    }

    std::vector<Key> keys;
    for (std::uint16_t i = 0; i < std::max<std::uint16_t>(event.repeat, 1); ++i)
        keys.insert(keys.end(), once.begin(), once.end());
    return keys;
}

} // namespace lineedit
