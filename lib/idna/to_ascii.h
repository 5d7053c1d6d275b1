#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace idna {

enum class Fault {
    invalid_utf8,   // the text is not UTF-8
    disallowed,     // it holds a code point the mapping refuses
    bad_punycode,   // an "xn--" label is not Punycode, or stands for nothing but ASCII
    bad_ace_label,  // an "xn--" label stands for text that mapping or NFC would change
    leading_mark,   // a label begins with a combining mark
    joiner,         // a zero width joiner or non-joiner outside the contexts allowing it
    bidi,           // a domain name with a right-to-left label breaks the bidi rule
    label_too_long, // a label is too long to encode (see below)
};

// UTS #46 ToASCII of the UTF-8 `domain`, non-transitional, with CheckBidi and CheckJoiners,
// without the STD3 rules, CheckHyphens or VerifyDnsLength: map, normalize to NFC, split at
// full stops and check each label, then write a label holding non-ASCII as "xn--" and its
// Punycode. Labels are lower-case ASCII afterwards; empty ones stay (the result may be empty).
//
// Beyond the standard, as the ICU implementation it stands in for has it: a label to encode
// may hold at most 1000 UTF-16 code units, and an "xn--" label at most 2000 characters after
// its prefix.
std::expected<std::string, Fault> to_ascii(std::string_view domain);

} // namespace idna
