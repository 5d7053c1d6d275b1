/*
 * Finds the first byte that ends a plain run, in blocks of sixteen where SSE2 is there and byte by
 * byte for the rest; both loops stop at the same bytes.
 */
#include "api/plain_run.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace api {

std::size_t plain_run_end(std::string_view text, std::size_t at) {
    const char* data = text.data();
    const std::size_t size = text.size();
#ifdef __SSE2__
    // A signed comparison below 0x20 flags control and non-ASCII bytes at once.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    // A block is loaded only when it fits in the text, at any alignment; up to fifteen last bytes
    // are left to the loop below.
    for (; at + 16 <= size; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        __m128i flagged = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmplt_epi8(bytes, space));
        // Bit n stands for byte n, so the lowest set bit is the first stop: a lone quote at offset
        // 5 gives mask 0x20 and the result at + 5.
        if (int mask = _mm_movemask_epi8(flagged))
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    for (; at < size; ++at) {
        auto byte = static_cast<unsigned char>(data[at]);
        if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\')
            break;
    }
    return at;
}

} // namespace api
