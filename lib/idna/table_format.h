#pragma once

// How the generated tables pack their entries. Shared by the generator, which writes them, and
// the library, which reads them; nothing outside lib/idna includes it.

#include <cstdint>
#include <string_view>

namespace idna::detail {

// Bidi_Class, in the order of these short names; the generator finds each by its name.
// clang-format off
enum class BidiClass : std::uint8_t {
    L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON, LRE, LRO, RLE, RLO, PDF, LRI, RLI, FSI, PDI,
};
// clang-format on
inline constexpr std::string_view bidi_class_names[] = {
    "L",  "R",  "AL",  "EN",  "ES",  "ET",  "AN",  "CS",  "NSM", "BN",  "B",   "S",
    "WS", "ON", "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI",
};

// Joining_Type, likewise.
enum class JoiningType : std::uint8_t { U, C, D, L, R, T };
inline constexpr std::string_view joining_type_names[] = {"U", "C", "D", "L", "R", "T"};

// The properties the label rules read, for a valid code point, in 10 bits.
namespace props {
inline constexpr unsigned bidi_shift = 0, bidi_mask = 0x1F;
inline constexpr unsigned joining_shift = 5, joining_mask = 0x7;
inline constexpr std::uint16_t virama = 1u << 8; // Canonical_Combining_Class 9
inline constexpr std::uint16_t mark = 1u << 9;   // General_Category M
inline constexpr std::uint16_t all = 0x3FF;
} // namespace props

// A range of the mapping table starts at `range_starts[i]` and runs to the next start. Its
// 16-bit value says what its code points become, by the kind in the top three bits:
//   kind_valid        kept; the low 10 bits are their properties
//   kind_mapped       each replaced as `shared_mappings[payload]` says
//   kind_mapped_list  each replaced as `listed_mappings[payload + offset from the start]` says
//   kind_alternating  even offsets from the start map to the next code point, odd ones are
//                     valid with the properties in the low 10 bits (upper and lower case pairs)
//   kind_ignored      dropped
//   kind_disallowed   refused
namespace entry {
inline constexpr unsigned kind_shift = 13;
inline constexpr std::uint16_t kind_valid = 0, kind_mapped = 1, kind_mapped_list = 2,
                               kind_alternating = 3, kind_ignored = 4, kind_disallowed = 5;
inline constexpr std::uint16_t payload_mask = 0x1FFF;
} // namespace entry

// A mapping: either a fixed offset from the code point to its single replacement, biased to
// stay positive, or `length` UTF-16 code units at `offset` in `mapping_pool`.
namespace mapping {
inline constexpr std::uint32_t string_flag = 1u << 31;
inline constexpr std::int32_t delta_bias = 0x110000;
inline constexpr unsigned length_shift = 16;
inline constexpr std::uint32_t offset_mask = 0xFFFF, length_mask = 0x3F;
} // namespace mapping

// A canonical decomposition: code point, first and second part (0 for a singleton) in 21 bits
// each; bit 63 marks a primary composite, one that composition makes again.
namespace decomposition {
inline constexpr unsigned code_point_shift = 42, first_shift = 21;
inline constexpr std::uint64_t part_mask = 0x1FFFFF;
inline constexpr std::uint64_t composes = 1ull << 63;
} // namespace decomposition

// A run of equal Canonical_Combining_Class: first code point << 8 | class.
namespace combining {
inline constexpr unsigned start_shift = 8;
inline constexpr std::uint32_t class_mask = 0xFF;
} // namespace combining

} // namespace idna::detail
