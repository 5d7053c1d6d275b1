#pragma once

#include "lineedit/keys/key.h"
#include "unicode/utf16_joiner.h"

#include <cstdint>
#include <vector>

namespace lineedit {

// The fields of a console's key event (KEY_EVENT_RECORD) that say which key it was.
struct KeyEvent {
    bool down = true;
    std::uint16_t repeat = 1;
    std::uint16_t virtual_key = 0;
    char16_t unit = 0; // the UTF-16 unit the key types, or 0
    std::uint32_t control_state = 0;
};

// Turns a console's key events into the keys the editor binds. Ctrl and Alt come from the
// control state; AltGr, which the console reports as right Alt with left Ctrl, types text.
// A character outside the Basic Multilingual Plane arrives as two events, one per surrogate.
class KeyEvents {
public:
    // The keys this event stands for, its repeat count included: none for a key that types
    // nothing (Shift alone, a function key) or the first half of a surrogate pair.
    std::vector<Key> translate(const KeyEvent& event);

private:
    unicode::Utf16Joiner joiner_;
};

} // namespace lineedit
