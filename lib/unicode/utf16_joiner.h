#pragma once

#include <string>

namespace unicode {

// Joins the UTF-16 units that a console reports one key event at a time into code points:
// a surrogate pair arrives as two events. A surrogate without its partner becomes U+FFFD.
class Utf16Joiner {
public:
    // The code points this unit completes: none while a high surrogate awaits its partner,
    // two when a lone high surrogate is followed by something else.
    std::u32string feed(char16_t unit);

    // What a high surrogate left waiting becomes when no partner is coming.
    std::u32string flush();

private:
    char16_t pending_ = 0; // a high surrogate, or 0
};

} // namespace unicode
