#include "unicode/utf16.h"

#include "unicode/surrogates.h"
#include "unicode/utf8_decode.h"
#include "unicode/utf8_encode.h"

#include <algorithm>

namespace unicode {
namespace {

constexpr char16_t replacement = u'\uFFFD';

void append_utf16(std::u16string& out, char32_t c) {
    if (c < first_supplementary) {
        out += static_cast<char16_t>(c);
        return;
    }
    out += high_surrogate_of(c);
    out += low_surrogate_of(c);
}

// Converts whole characters from the front of `text`; stops, leaving them in `text`, at the
// first bytes of a character that the end of `text` cuts short.
void convert_complete(std::string_view& text, std::u16string& out) {
    while (!text.empty()) {
        const auto decoded = decode_utf8(text);
        if (decoded) {
            append_utf16(out, decoded->code_point);
            text.remove_prefix(decoded->length);
        } else if (decoded.error().broken_at == text.size()) {
            return;
        } else {
            out += replacement;
            text.remove_prefix(std::max<std::size_t>(decoded.error().broken_at, 1));
        }
    }
}

} // namespace

std::size_t first_character_units(std::u16string_view text) {
    if (text.empty())
        return 0;
    return text.size() > 1 && is_high_surrogate(text[0]) && is_low_surrogate(text[1]) ? 2 : 1;
}

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            append_utf8(out, joined_surrogates(unit, text[i + 1]));
            ++i;
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view text) {
    std::u16string out;
    Utf8ToUtf16Stream stream;
    stream.feed(text, out);
    stream.finish(out);
    return out;
}

void Utf8ToUtf16Stream::feed(std::string_view bytes, std::u16string& out) {
    out.reserve(out.size() + bytes.size());
    if (held_size_ != 0) {
        // The held bytes begin a character; with the first bytes of this piece it is complete,
        // broken, or still cut short.
        char joined[4];
        std::copy_n(held_, held_size_, joined);
        const std::size_t added = std::min(bytes.size(), sizeof joined - held_size_);
        std::copy_n(bytes.data(), added, joined + held_size_);
        const std::string_view both(joined, held_size_ + added);
        const auto decoded = decode_utf8(both);
        std::size_t taken = 0; // of this piece's bytes
        if (decoded) {
            append_utf16(out, decoded->code_point);
            taken = decoded->length - held_size_;
        } else if (decoded.error().broken_at == both.size()) {
            std::copy_n(joined, both.size(), held_);
            held_size_ = static_cast<std::uint8_t>(both.size());
            return;
        } else {
            // Held bytes never break among themselves: the break is at or after the first new one.
            out += replacement;
            taken = decoded.error().broken_at - held_size_;
        }
        bytes.remove_prefix(taken);
        held_size_ = 0;
    }
    convert_complete(bytes, out);
    std::copy(bytes.begin(), bytes.end(), held_);
    held_size_ = static_cast<std::uint8_t>(bytes.size());
}

void Utf8ToUtf16Stream::finish(std::u16string& out) {
    if (held_size_ != 0)
        out += replacement;
    held_size_ = 0;
}

} // namespace unicode
