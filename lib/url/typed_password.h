#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace url {

// A run of bytes in a text: `size` bytes from `offset`.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// Where the password stands in `input` as it was typed, before the parser cleaned it up and
// percent-encoded it: the bytes between the first ':' of the user info and the '@' that ends
// it, found by the parser's own rules for the scheme, the slashes and the end of the
// authority (tabs and line breaks, which the parser drops, included). Absent when the URL
// holds no password or is no URL with an authority.
std::optional<TextSpan> typed_password(std::string_view input);

} // namespace url
