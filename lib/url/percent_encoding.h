#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace url {

// The URL Standard's percent-encode sets. Every byte above 0x7E is in all of them, so UTF-8
// text can be encoded a byte at a time.
enum class EncodeSet : std::uint8_t {
    c0_control = 1,
    fragment = 2,
    query = 4,
    special_query = 8,
    path = 16,
    userinfo = 32,
};

// Appends `byte` to `out`, as "%XX" (upper-case hex) when it is in `set`.
void percent_encode(char byte, EncodeSet set, std::string& out);

// Replaces each "%XX" with the byte it stands for; a '%' without two hex digits stays as is.
std::string percent_decode(std::string_view text);

} // namespace url
