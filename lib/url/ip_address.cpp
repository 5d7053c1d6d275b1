/*
 * Reads and writes IPv4 and IPv6 addresses. IPv4 text goes part by part through parse_ipv4_number,
 * which ends_in_a_number also uses to decide whether a host is numeric at all. IPv6 text fills
 * eight 16-bit pieces from left to right, and the pieces after a "::" are moved to the end
 * afterwards. The serializers write one form, whichever spelling was parsed.
 */
#include "url/ip_address.h"

#include "url/failure.h"

#include "text/decimal.h"
#include "text/hex_digit.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace url {
namespace {

// Any part at or above this value fails, so larger values need not be told apart.
constexpr std::uint64_t too_large = std::uint64_t{1} << 32;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int digit_value(char c, int radix) {
    const int value = text::hex_digit_value(c);
    return value < radix ? value : -1;
}

// Reads one IPv4 part, its prefix picking the radix: "0x1F" gives 31 and "017" gives 15. A lone
// "0" stays decimal, and "0x" with nothing after it gives 0.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    int radix = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = digit_value(c, radix);
        if (digit < 0)
            return std::nullopt;
        // Clamping after each digit keeps the next product far below 64-bit overflow, however long
        // the text is.
        value = std::min(value * radix + digit, too_large);
    }
    return value;
}

// The last label, after dropping one trailing empty label; empty when the text is one
// empty label.
std::string_view last_label(std::string_view text) {
    if (text.ends_with('.'))
        text.remove_suffix(1);
    const auto dot = text.rfind('.');
    return dot == std::string_view::npos ? text : text.substr(dot + 1);
}

} // namespace

bool ends_in_a_number(std::string_view domain) {
    const std::string_view last = last_label(domain);
    // Catches labels such as "08", which parse_ipv4_number refuses as octal; the host then fails
    // in parse_ipv4 and does not pass as a domain.
    if (!last.empty() && std::ranges::all_of(last, is_digit))
        return true;
    return parse_ipv4_number(last).has_value();
}

error::Result<std::uint32_t> parse_ipv4(std::string_view text) {
    if (text.ends_with('.') && text.size() > 1)
        text.remove_suffix(1);
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    while (true) {
        const auto dot = text.find('.');
        const auto number = parse_ipv4_number(text.substr(0, dot));
        // Tested before storing, so that a fifth part fails and is not written past the array.
        if (count == numbers.size() || !number)
            return error::fail(std::string(failure::invalid_ipv4));
        numbers[count++] = *number;
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (numbers[i] > 255)
            return error::fail(std::string(failure::invalid_ipv4));
    const std::uint64_t last = numbers[count - 1];
    // The last part fills the bytes the others leave: with three parts, 8 * (5 - 3) gives 16 bits,
    // so it must be below 65536.
    if (last >= std::uint64_t{1} << (8 * (5 - count)))
        return error::fail(std::string(failure::invalid_ipv4));
    // "1.2.3" starts from 3, adds 1 << 24 and 2 << 16, and gives 1.2.0.3.
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i)
        address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text::append_decimal(out, (address >> shift) & 0xFF);
        if (shift > 0)
            out += '.';
    }
    return out;
}

error::Result<Ipv6Address> parse_ipv6(std::string_view text) {
    const auto invalid = [] { return error::fail(std::string(failure::invalid_ipv6)); };
    Ipv6Address address{};
    // The index of the next piece to fill; `compress`, once set, is the index of the first piece
    // after the "::".
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    const auto end = text.size();

    if (at(i) == ':') {
        if (at(i + 1) != ':')
            return invalid();
        i += 2;
        // The "::" takes up one piece, left at zero, so "1:2:3:4:5:6:7::" just fits.
        compress = ++piece;
    }
    while (i < end) {
        if (piece == 8)
            return invalid();
        // A single ':' is consumed together with the piece before it, so one found here completes
        // a "::", which may occur once.
        if (text[i] == ':') {
            if (compress)
                return invalid();
            ++i;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // Four hex digits at most, so the value fits 16 bits; a fifth digit ends in the failure
        // below.
        while (length < 4 && i < end && digit_value(text[i], 16) >= 0) {
            value = value * 16 + digit_value(text[i], 16);
            ++i;
            ++length;
        }
        if (i < end && text[i] == '.') {
            if (length == 0)
                return invalid();
            // The digits just read as hex are the first IPv4 number, so they are read again as
            // decimal. The dotted part fills two pieces and must start at piece 6 or earlier.
            i -= length;
            if (piece > 6)
                return invalid();
            int numbers_seen = 0;
            while (i < end) {
                if (numbers_seen > 0) {
                    if (text[i] != '.' || numbers_seen >= 4)
                        return invalid();
                    ++i;
                }
                if (!is_digit(at(i)))
                    return invalid();
                int ipv4_piece = -1;
                while (i < end && is_digit(text[i])) {
                    const int number = text[i] - '0';
                    // A number that is already 0 takes no further digit, which refuses leading
                    // zeros such as "01".
                    if (ipv4_piece == 0)
                        return invalid();
                    ipv4_piece = ipv4_piece < 0 ? number : ipv4_piece * 10 + number;
                    if (ipv4_piece > 255)
                        return invalid();
                    ++i;
                }
                // Two numbers share a piece: "1.2" gives 1 * 0x100 + 2 = 0x0102.
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece;
            }
            if (numbers_seen != 4)
                return invalid();
            break;
        }
        if (i < end && text[i] == ':') {
            ++i;
            if (i == end)
                return invalid();
        } else if (i < end) {
            return invalid();
        }
        address[piece++] = static_cast<std::uint16_t>(value);
    }
    // Moves the pieces after the "::" to the end, last one first, leaving zeros in the gap. For
    // "1::2", compress is 2 and piece is 3, so one swap takes the 2 from index 2 to index 7.
    if (compress) {
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return invalid();
    }
    return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
    // The first longest run of zero pieces, if it is at least two long.
    std::size_t best_start = address.size(), best_length = 1;
    // The strict comparison with a best_length that starts at 1 skips a lone zero piece and keeps
    // the first of equal runs. Without a run best_start stays past the last index and is not met
    // below.
    for (std::size_t i = 0; i < address.size();) {
        std::size_t j = i;
        while (j < address.size() && address[j] == 0)
            ++j;
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    std::string out;
    char digits[4];
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i == best_start) {
            // Past the start, the piece before the run has already written one ':', so one more
            // completes the "::".
            out += i == 0 ? "::" : ":";
            i += best_length - 1;
            continue;
        }
        const auto end = std::to_chars(digits, digits + sizeof digits, address[i], 16);
        out.append(digits, end.ptr);
        if (i + 1 < address.size())
            out += ':';
    }
    return out;
}

} // namespace url
