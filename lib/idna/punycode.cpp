/*
 * Converts between code points and Punycode with two loops that mirror each other. Both keep a
 * code point n, a step count (delta or i) and a bias, and call adapt after each insertion with the
 * length reached. encode writes the distance to the next insertion as digits; decode reads it back
 * and performs the insertion. A change to one loop needs its match in the other.
 */
#include "idna/punycode.h"

#include "unicode/surrogates.h"

#include <algorithm>
#include <cstdint>

namespace idna::punycode {
namespace {

constexpr std::uint32_t base = 36, t_min = 1, t_max = 26, skew = 38, damp = 700;
constexpr std::uint32_t initial_bias = 72, initial_n = 0x80;
// The decoder's state stays within 31 bits, the bound of the implementation the earlier
// answers came from, so that both accept and refuse the same encodings.
constexpr std::uint32_t max_state = 0x7FFFFFFF;

// Sets the bias for the next number from the size of the last, so encoder and decoder must pass
// equal arguments. For delta 745, count 6 and first set, 745 / 700 gives 1, the loop is skipped
// and the bias is 36 * 1 / 39 = 0.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t count, bool first) {
    delta /= first ? damp : 2;
    delta += delta / count;
    std::uint32_t k = 0;
    while (delta > ((base - t_min) * t_max) / 2) {
        delta /= base - t_min;
        k += base;
    }
    return k + (base - t_min + 1) * delta / (delta + skew);
}

// This is k - bias held within 1 to 26; testing k <= bias first keeps the unsigned subtraction
// from wrapping. With bias 72, k = 72 gives 1 and k = 108 gives 26.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    return k <= bias ? t_min : k >= bias + t_max ? t_max : k - bias;
}

char digit_char(std::uint32_t digit) {
    return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26));
}

// The value of a base-36 digit, or base for anything else.
std::uint32_t digit_value(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0') + 26;
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint32_t>(c - 'a');
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint32_t>(c - 'A');
    return base;
}

bool scalar_value(std::uint32_t c) {
    return c <= 0x10FFFF && !unicode::is_surrogate(c);
}

} // namespace

std::expected<std::string, Fault> encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (!scalar_value(c))
            return std::unexpected(Fault::invalid_input);
        if (c < initial_n)
            out += static_cast<char>(c);
    }
    const std::uint32_t basic = static_cast<std::uint32_t>(out.size());
    if (basic > 0)
        out += '-';
    std::uint32_t n = initial_n, delta = 0, bias = initial_bias;
    for (std::uint32_t handled = basic; handled < text.size();) {
        std::uint32_t next = 0x10FFFF;
        for (char32_t c : text)
            if (c >= n)
                next = std::min<std::uint32_t>(next, c);
        // Divides the room left instead of multiplying first, since the product could wrap in 32
        // bits and slip past the test.
        if (next - n > (max_state - delta) / (handled + 1))
            return std::unexpected(Fault::overflow);
        delta += (next - n) * (handled + 1);
        n = next;
        for (char32_t c : text) {
            if (c < n && ++delta > max_state)
                return std::unexpected(Fault::overflow);
            if (c != n)
                continue;
            // With "bcher" already written, U+00FC in second place gives delta 124 * 6 + 1 = 745;
            // thresholds 1, 1 and 26 make the digits 10, 21 and 0, written "kva".
            std::uint32_t q = delta;
            for (std::uint32_t k = base;; k += base) {
                const std::uint32_t t = threshold(k, bias);
                if (q < t)
                    break;
                out += digit_char(t + (q - t) % (base - t));
                q = (q - t) / (base - t);
            }
            out += digit_char(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

std::expected<std::u32string, Fault> decode(std::string_view encoded) {
    // The last hyphen counts, because the basic part may hold hyphens itself. One at index 0 is
    // not skipped but read as a digit, which refuses "-".
    const std::size_t delimiter = encoded.rfind('-');
    const std::size_t basic = delimiter == std::string_view::npos ? 0 : delimiter;
    std::u32string out;
    for (char c : encoded.substr(0, basic)) {
        if (static_cast<unsigned char>(c) >= initial_n)
            return std::unexpected(Fault::invalid_input);
        out += static_cast<char32_t>(c);
    }
    std::uint32_t n = initial_n, i = 0, bias = initial_bias;
    for (std::size_t in = basic > 0 ? basic + 1 : 0; in < encoded.size();) {
        const std::uint32_t old_i = i;
        for (std::uint32_t w = 1, k = base;; k += base) {
            if (in == encoded.size())
                return std::unexpected(Fault::invalid_input);
            const std::uint32_t digit = digit_value(encoded[in++]);
            if (digit == base)
                return std::unexpected(Fault::invalid_input);
            if (digit > (max_state - i) / w)
                return std::unexpected(Fault::overflow);
            i += digit * w;
            const std::uint32_t t = threshold(k, bias);
            if (digit < t)
                break;
            if (w > max_state / (base - t))
                return std::unexpected(Fault::overflow);
            w *= base - t;
        }
        const std::uint32_t count = static_cast<std::uint32_t>(out.size()) + 1;
        // After an insertion i is at least 1, so old_i is 0 just for the first number, matching
        // handled == basic in encode.
        bias = adapt(i - old_i, count, old_i == 0);
        if (i / count > max_state - n)
            return std::unexpected(Fault::overflow);
        // Each code point value has count possible positions: i = 745 with count 6 advances n by
        // 124 to U+00FC and leaves position 1.
        n += i / count;
        i %= count;
        if (!scalar_value(n))
            return std::unexpected(Fault::invalid_input);
        out.insert(out.begin() + i, static_cast<char32_t>(n));
        ++i;
    }
    return out;
}

} // namespace idna::punycode
