#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace unicode {

struct Utf8Char {
    std::size_t length; // 1 to 4 bytes
    char32_t code_point;
};

// Where the bytes at the start of a text stop being a UTF-8 character: the offset of the first
// byte that cannot belong to it. 0 when the first byte starts no character, the size of the
// text when the text ends inside one. The bytes before it (at least one) are the maximal
// ill-formed subsequence that becomes a single U+FFFD.
struct Utf8Error {
    std::size_t broken_at;
};

// The character encoded at the start of `text`. Overlong forms, surrogates and values past
// U+10FFFF are not characters; each breaks at the first byte that makes it one of them. An
// empty text breaks at 0.
constexpr std::expected<Utf8Char, Utf8Error> decode_utf8(std::string_view text);

bool valid_utf8(std::string_view text);

// `text` fit to be shown: each maximal ill-formed subsequence becomes U+FFFD.
std::string lossy_utf8(std::string_view text);

// Defined here so that it inlines: the JSON reader decodes every non-ASCII character with it.
namespace detail {

// What a lead byte starts: how many continuation bytes follow, and the range allowed for the
// first of them, which rules out overlong forms, surrogates and values past U+10FFFF. Later
// continuations are any of 80..BF.
struct Utf8Lead {
    std::uint8_t first, last; // the lead bytes alike
    std::uint8_t continuations;
    std::uint8_t second_min, second_max;
};

inline constexpr Utf8Lead utf8_leads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

} // namespace detail

constexpr std::expected<Utf8Char, Utf8Error> decode_utf8(std::string_view text) {
    if (text.empty())
        return std::unexpected(Utf8Error{0});
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    if (byte(0) < 0x80)
        return Utf8Char{1, byte(0)};
    // A search of a few ranges, not a table of 256 leads: unrolled, it gives each kind of lead
    // its length as a constant rather than as a load the next character would wait for.
    const detail::Utf8Lead* lead = nullptr;
    for (const detail::Utf8Lead& candidate : detail::utf8_leads) {
        if (byte(0) >= candidate.first && byte(0) <= candidate.last) {
            lead = &candidate;
            break;
        }
    }
    if (!lead)
        return std::unexpected(Utf8Error{0});
    const std::size_t length = lead->continuations + std::size_t{1};
    if (text.size() < 2 || byte(1) < lead->second_min || byte(1) > lead->second_max)
        return std::unexpected(Utf8Error{1});
    char32_t code_point = (byte(0) & (0x3Fu >> lead->continuations)) << 6 | (byte(1) & 0x3Fu);
    for (std::size_t i = 2; i < length; ++i) {
        if (i == text.size() || (byte(i) & 0xC0u) != 0x80)
            return std::unexpected(Utf8Error{i});
        code_point = code_point << 6 | (byte(i) & 0x3Fu);
    }
    return Utf8Char{length, code_point};
}

} // namespace unicode
