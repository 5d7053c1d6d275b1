/*
 * Walks a text with decode_utf8(), either to refuse it at the first error or to replace what is
 * ill-formed.
 */
#include "unicode/utf8_decode.h"

#include <algorithm>

namespace unicode {

bool valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = decode_utf8(text);
        if (!decoded)
            return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto decoded = decode_utf8(text);
        if (decoded) {
            out += text.substr(0, decoded->length);
            text.remove_prefix(decoded->length);
        } else {
            out += "\uFFFD";
            // broken_at is 0 when the first byte starts no character; dropping at least one byte
            // keeps the loop from standing still.
            text.remove_prefix(std::max<std::size_t>(decoded.error().broken_at, 1));
        }
    }
    return out;
}

} // namespace unicode
