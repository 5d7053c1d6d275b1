/*
 * Brings UTF-32 text to NFC in two passes over one vector of units: each code point is fully
 * decomposed and put in canonical order, then the units are composed in place. Table lookups are
 * binary searches and rely on the order in which the generator sorted the entries, while Hangul is
 * computed. Checking a text for NFC runs the whole normalization and compares.
 */
#include "idna/nfc.h"

#include "idna/table_format.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace idna {
namespace {

using namespace detail;

// Made at build time from ICU by trelk-make-idna-tables.
#include "nfc_tables.inc"

// Hangul syllables decompose and compose by arithmetic (Unicode chapter 3.12).
namespace hangul {
// t_base lies one before the first trailing consonant, so trailing index 0 means none, and t_count
// includes that case.
constexpr char32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
constexpr char32_t l_count = 19, v_count = 21, t_count = 28;
constexpr char32_t n_count = v_count * t_count, s_count = l_count * n_count;
} // namespace hangul

struct Unit {
    char32_t c;
    std::uint8_t combining_class;
};

std::uint8_t combining_class(char32_t c) {
    if (c < 0x300)
        return 0; // the first non-zero class
    // With the class bits filled, the key sorts no lower than a run starting at `c`, so
    // upper_bound lands just past the run covering it. run[-1] exists because the generator starts
    // the first run at 0. Values above 0x10FFFF take the class of the last code point.
    const std::uint32_t key =
        std::min<char32_t>(c, 0x10FFFF) << combining::start_shift | combining::class_mask;
    const auto run = std::upper_bound(std::begin(combining_runs), std::end(combining_runs), key);
    return static_cast<std::uint8_t>(run[-1] & combining::class_mask);
}

char32_t part(std::uint64_t entry, unsigned shift) {
    return static_cast<char32_t>(entry >> shift & decomposition::part_mask);
}

const std::uint64_t* decomposition_of(char32_t c) {
    const auto found = std::ranges::lower_bound(decompositions, c, {}, [](std::uint64_t e) {
        return part(e, decomposition::code_point_shift);
    });
    return found != std::end(decompositions) && part(*found, decomposition::code_point_shift) == c
               ? found
               : nullptr;
}

// Appends `c` where canonical ordering puts it: after every unit of a class not above its own.
void append_ordered(char32_t c, std::vector<Unit>& out) {
    const std::uint8_t cc = combining_class(c);
    auto at = out.end();
    // Equal classes keep their order, and a starter stops the walk since 0 is never above `cc`.
    // Adding class 220 after classes 0, 230 gives 0, 220, 230.
    if (cc != 0)
        while (at != out.begin() && at[-1].combining_class > cc)
            --at;
    out.insert(at, Unit{c, cc});
}

void decompose(char32_t c, std::vector<Unit>& out) {
    if (c >= hangul::s_base && c < hangul::s_base + hangul::s_count) {
        // U+D55C has index 10588: 10588 / 588 = 18, remainder 4 gives vowel 0, and 10588 % 28 = 4,
        // hence U+1112 U+1161 U+11AB.
        const char32_t index = c - hangul::s_base;
        out.push_back({hangul::l_base + index / hangul::n_count, 0});
        out.push_back({hangul::v_base + index % hangul::n_count / hangul::t_count, 0});
        if (index % hangul::t_count != 0)
            out.push_back({hangul::t_base + index % hangul::t_count, 0});
        return;
    }
    if (c >= 0xC0) { // the first decomposable code point
        if (const std::uint64_t* entry = decomposition_of(c)) {
            // Entries hold a single decomposition step, so both parts are decomposed again: U+1EA4
            // gives U+00C2 U+0301, then U+0041 U+0302 U+0301. A second part of 0 marks a one-part
            // decomposition.
            decompose(part(*entry, decomposition::first_shift), out);
            if (const char32_t second = part(*entry, 0); second != 0)
                decompose(second, out);
            return;
        }
    }
    append_ordered(c, out);
}

// The primary composite of `first` and `second`, or 0 when they do not compose.
char32_t compose(char32_t first, char32_t second) {
    using namespace hangul;
    if (first >= l_base && first < l_base + l_count && second >= v_base &&
        second < v_base + v_count)
        return s_base + ((first - l_base) * v_count + (second - v_base)) * t_count;
    // Only a syllable without a trailing consonant takes one: U+D558 with U+11AB gives U+D55C.
    if (first >= s_base && first < s_base + s_count && (first - s_base) % t_count == 0 &&
        second > t_base && second < t_base + t_count)
        return first + (second - t_base);
    const auto parts = [](std::uint16_t i) {
        // Masks off all but the two parts, the same key by which the generator sorted
        // `compositions`.
        return decompositions[i] & ((std::uint64_t{1} << decomposition::code_point_shift) - 1);
    };
    const std::uint64_t key = std::uint64_t{first} << decomposition::first_shift | second;
    const auto found = std::ranges::lower_bound(compositions, key, {}, parts);
    return found != std::end(compositions) && parts(*found) == key
               ? part(decompositions[*found], decomposition::code_point_shift)
               : 0;
}

// Canonical composition in place: each unit joins the last starter before it unless a unit
// between them is a starter or has a class not below its own.
void compose_all(std::vector<Unit>& units) {
    // `starter` equal to units.size() means none seen yet. `kept` never passes the unit being
    // read, so writing in place is sound.
    std::size_t starter = units.size(), kept = 0;
    for (const Unit unit : units) {
        if (starter != units.size()) {
            const bool adjacent = kept == starter + 1;
            // Absorbed units are not kept and so do not block: U+0061 U+0323 U+0302 becomes
            // U+1EA1, then U+1EAD. A starter can join only when adjacent, as any kept class is at
            // least 0.
            const bool blocked =
                !adjacent && units[kept - 1].combining_class >= unit.combining_class;
            if (!blocked) {
                if (const char32_t composite = compose(units[starter].c, unit.c)) {
                    units[starter] = {composite, combining_class(composite)};
                    continue;
                }
            }
        }
        if (unit.combining_class == 0)
            starter = kept;
        units[kept++] = unit;
    }
    units.resize(kept);
}

} // namespace

std::u32string to_nfc(std::u32string_view text) {
    std::vector<Unit> units;
    units.reserve(text.size() + text.size() / 2);
    for (char32_t c : text)
        decompose(c, units);
    compose_all(units);
    std::u32string out;
    out.reserve(units.size());
    for (const Unit unit : units)
        out += unit.c;
    return out;
}

bool is_nfc(std::u32string_view text) {
    return to_nfc(text) == text;
}

} // namespace idna
