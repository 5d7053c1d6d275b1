#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace unicode {

// UTF-16 as UTF-8. A surrogate without its partner is written in the three-byte form its
// value would take (ED A0..BF 80..BF), which valid_utf8() refuses: text that was not valid
// UTF-16 does not become valid UTF-8 on the way.
std::string utf16_to_utf8(std::u16string_view text);

// The units of the first character of `text` as utf16_to_utf8() reads it: two for a high
// surrogate followed by a low one, one otherwise, none for an empty text.
std::size_t first_character_units(std::u16string_view text);

// UTF-8 as UTF-16; each maximal ill-formed subsequence becomes U+FFFD, as in lossy_utf8().
std::u16string utf8_to_utf16(std::string_view text);

// UTF-8 that arrives in pieces, as UTF-16: a character split between two pieces is converted
// whole once its last byte has come, rather than as two replacement characters.
class Utf8ToUtf16Stream {
public:
    // Appends the UTF-16 of every character that `bytes` completes; the first bytes of a
    // character that may still be completed wait for the next piece.
    void feed(std::string_view bytes, std::u16string& out);

    // The bytes still waiting, if any, become U+FFFD: no piece is coming to complete them.
    void finish(std::u16string& out);

    bool holding() const { return held_size_ != 0; }

private:
    char held_[3] = {};
    std::uint8_t held_size_ = 0;
};

} // namespace unicode
