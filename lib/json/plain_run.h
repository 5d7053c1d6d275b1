#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The reader's scan for plain bytes, inline: it runs once for every string of a long answer.
namespace json {

// ASCII but for control bytes, the quote and the backslash. A JSON string of such bytes means
// exactly its bytes, which every reader passes over one column each.
constexpr bool is_plain(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// The end of the plain bytes from `pos` on: where the first quote, backslash, control byte or
// non-ASCII byte is, or `size`. Sixteen bytes at a time with SSE2, where a signed comparison
// below 0x20 flags control and non-ASCII bytes at once; else eight at a time, a byte flagged by
// the sign bit of one of four per-byte tests (a borrow between bytes only follows a flagged one).
[[gnu::always_inline]] inline std::size_t plain_run_end(const char* data, std::size_t pos,
                                                        std::size_t size) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    for (; pos + 16 <= size; pos += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        __m128i flagged = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmplt_epi8(bytes, space));
        if (int mask = _mm_movemask_epi8(flagged))
            return pos + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t signs = 0x8080808080808080u;
        for (; pos + 8 <= size; pos += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + pos, 8);
            std::uint64_t quote_bytes = word ^ (ones * '"');
            std::uint64_t backslash_bytes = word ^ (ones * '\\');
            std::uint64_t flagged = ((word - ones * 0x20) & ~word) |
                                    ((quote_bytes - ones) & ~quote_bytes) |
                                    ((backslash_bytes - ones) & ~backslash_bytes) | word;
            flagged &= signs;
            if (flagged)
                return pos + static_cast<std::size_t>(std::countr_zero(flagged) / 8);
        }
    }
    while (pos < size && is_plain(data[pos]))
        ++pos;
    return pos;
}

inline std::size_t plain_run_end(std::string_view text, std::size_t at) {
    return plain_run_end(text.data(), at, text.size());
}

} // namespace json
