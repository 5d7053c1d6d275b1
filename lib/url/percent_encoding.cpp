/*
 * Percent-encodes single bytes and decodes whole texts. A 128-entry table built at compile time
 * holds, for each ASCII byte, one bit per encode set that escapes it; encoding tests a single bit
 * there. Decoding ignores the sets and accepts escapes in either hex case.
 */
#include "url/percent_encoding.h"

#include "text/hex_digit.h"

#include <array>

namespace url {
namespace {

constexpr std::uint8_t bit(EncodeSet set) {
    return static_cast<std::uint8_t>(set);
}

// Each set is a superset of the one it is built on, as the standard defines them.
constexpr std::array<std::uint8_t, 128> make_table() {
    std::array<std::uint8_t, 128> table{};
    auto add = [&](std::string_view chars, std::uint8_t bits) {
        for (char c : chars)
            table[static_cast<unsigned char>(c)] |= bits;
    };
    const std::uint8_t all = bit(EncodeSet::c0_control) | bit(EncodeSet::fragment) |
                             bit(EncodeSet::query) | bit(EncodeSet::special_query) |
                             bit(EncodeSet::path) | bit(EncodeSet::userinfo);
    for (int c = 0; c < 0x20; ++c)
        table[c] = all;
    table[0x7F] = all;
    add(" \"<>`", bit(EncodeSet::fragment));
    const std::uint8_t from_query = bit(EncodeSet::query) | bit(EncodeSet::special_query) |
                                    bit(EncodeSet::path) | bit(EncodeSet::userinfo);
    // '#' is left out of the fragment set, and '%' is in no set at all, so a "%41" already in the
    // text passes through the encoder unchanged.
    add(" \"#<>", from_query);
    add("'", bit(EncodeSet::special_query));
    add("?^`{}", bit(EncodeSet::path) | bit(EncodeSet::userinfo));
    add("/:;=@[\\]|", bit(EncodeSet::userinfo));
    return table;
}

constexpr std::array<std::uint8_t, 128> encode_table = make_table();

constexpr char hex_digits[] = "0123456789ABCDEF";

} // namespace

void percent_encode(char byte, EncodeSet set, std::string& out) {
    const auto b = static_cast<unsigned char>(byte);
    // The range test must come first: the table ends at 0x7F. Byte 0xE9 skips the lookup and
    // becomes "%E9" in every set.
    if (b < 0x80 && !(encode_table[b] & bit(set))) {
        out += byte;
        return;
    }
    out += '%';
    out += hex_digits[b >> 4];
    out += hex_digits[b & 0xF];
}

// Goes through the text once and never rescans its output, so "%2541" becomes "%41", not "A". A
// cut-off "%4" at the end is copied as it stands.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && text::hex_digit_value(text[i + 1]) >= 0 &&
            text::hex_digit_value(text[i + 2]) >= 0) {
            out += static_cast<char>(text::hex_digit_value(text[i + 1]) * 16 +
                                     text::hex_digit_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace url
