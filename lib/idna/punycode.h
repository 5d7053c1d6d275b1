#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace idna::punycode {

enum class Fault {
    invalid_input, // a byte that is neither a basic code point nor a digit where one must be,
                   // an encoding that stops inside a number, or a code point that is no scalar
                   // value
    overflow,      // a state past 31 bits: no string of scalar values encodes to this
};

// RFC 3492 Punycode of `text`: its basic (ASCII) code points as they are, a hyphen when there
// are any, then the rest as lower-case base-36 digits. No "xn--" prefix is added.
std::expected<std::string, Fault> encode(std::u32string_view text);

// The code points `encoded` stands for; basic code points keep their case, digits are taken in
// either case.
std::expected<std::u32string, Fault> decode(std::string_view encoded);

} // namespace idna::punycode
