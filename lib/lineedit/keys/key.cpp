#include "lineedit/keys/key.h"

#include "text/ascii_case.h"

namespace lineedit {
namespace {

struct ControlKey {
    char32_t character;
    Key key;
};

// Control characters that a console reports for keys of their own rather than as Ctrl with
// a letter.
constexpr ControlKey control_keys[] = {
    {U'\b', Key::named(KeyName::Backspace)}, {U'\t', Key::named(KeyName::Tab)},
    {U'\r', Key::named(KeyName::Enter)},     {U'\n', Key::named(KeyName::Enter)},
    {U'\x1b', Key::named(KeyName::Escape)},  {U'\x7f', Key::named(KeyName::Backspace)},
};

} // namespace

Key normalised(Key key) {
    const char32_t* c = std::get_if<char32_t>(&key.what);
    if (!c)
        return key;
    if (!key.ctrl) {
        for (const ControlKey& control : control_keys)
            if (control.character == *c)
                return {control.key.what, false, key.alt};
        if (*c >= 1 && *c <= 0x1f)
            return {text::ascii_lower(char32_t(*c + 0x40)), true, key.alt};
    }
    if (key.ctrl || key.alt)
        key.what = text::ascii_lower(*c);
    return key;
}

} // namespace lineedit
