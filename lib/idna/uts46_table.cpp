/*
 * Tells what mapping makes of a code point by looking up the range it lies in. place_of finds the
 * range by binary search and splits its value into kind and payload; append_mapped acts on the
 * kind, while valid_properties answers only for code points kept as they are. Both must agree on
 * which those are.
 */
#include "idna/uts46_table.h"

#include "text/ascii_case.h"
#include "unicode/surrogates.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace idna::detail {
namespace {

// Made at build time from ICU by trelk-make-idna-tables.
#include "mapping_tables.inc"

// With a first start of 0, upper_bound never returns the beginning of the array, so the - 1 in
// place_of cannot wrap.
static_assert(std::size(range_starts) == std::size(range_values) && range_starts[0] == 0,
              "every code point lies in a range");

struct Place {
    std::uint16_t kind;
    std::uint16_t payload;
    char32_t offset; // from the start of the range
};

Place place_of(char32_t c) {
    const auto next = std::upper_bound(std::begin(range_starts), std::end(range_starts), c);
    const std::size_t i = static_cast<std::size_t>(next - std::begin(range_starts)) - 1;
    const std::uint16_t value = range_values[i];
    return {static_cast<std::uint16_t>(value >> entry::kind_shift),
            static_cast<std::uint16_t>(value & entry::payload_mask), c - range_starts[i]};
}

void append_mapping(std::uint32_t word, char32_t c, std::u32string& out) {
    if ((word & mapping::string_flag) == 0) {
        // A shift from U+212B to U+00E5 would be stored as 0x110000 - 0x2046 = 0x10DFBA; adding
        // 0x212B and taking off the bias gives 0xE5.
        out += static_cast<char32_t>(static_cast<std::int32_t>(c) +
                                     static_cast<std::int32_t>(word) - mapping::delta_bias);
        return;
    }
    const std::size_t offset = word & mapping::offset_mask;
    const std::size_t end = offset + (word >> mapping::length_shift & mapping::length_mask);
    for (std::size_t i = offset; i < end; ++i) {
        const char16_t unit = mapping_pool[i];
        // The mapping's length counts code units, not code points, so a pair uses up two of them
        // and the extra ++i steps over its low half.
        if (unicode::is_high_surrogate(unit)) {
            out += unicode::joined_surrogates(unit, mapping_pool[++i]);
        } else {
            out += unit;
        }
    }
}

Properties unpack(std::uint16_t bits) {
    return {static_cast<BidiClass>(bits >> props::bidi_shift & props::bidi_mask),
            static_cast<JoiningType>(bits >> props::joining_shift & props::joining_mask),
            (bits & props::virama) != 0, (bits & props::mark) != 0};
}

} // namespace

bool append_mapped(char32_t c, std::u32string& out) {
    if (c < 0x80) {
        out += text::ascii_lower(c);
        return true;
    }
    // The last range has no upper end, so larger values must be turned away before the lookup.
    if (c > 0x10FFFF)
        return false;
    const Place place = place_of(c);
    switch (place.kind) {
    case entry::kind_valid:
        out += c;
        return true;
    case entry::kind_alternating:
        // Parity is that of the offset, not of the code point: in a range starting at U+0139,
        // U+0139 becomes U+013A and U+013A stays.
        out += place.offset % 2 == 0 ? c + 1 : c;
        return true;
    case entry::kind_mapped:
        append_mapping(shared_mappings[place.payload], c, out);
        return true;
    case entry::kind_mapped_list:
        append_mapping(listed_mappings[place.payload + place.offset], c, out);
        return true;
    case entry::kind_ignored:
        return true;
    default:
        return false;
    }
}

std::optional<Properties> valid_properties(char32_t c) {
    if (c > 0x10FFFF)
        return std::nullopt;
    const Place place = place_of(c);
    if (place.kind == entry::kind_valid ||
        (place.kind == entry::kind_alternating && place.offset % 2 == 1))
        return unpack(place.payload);
    return std::nullopt;
}

} // namespace idna::detail
