// Writes the tables of lib/idna at build time from the build machine's ICU: the UTS #46
// mapping with the properties the label rules read, and the data of NFC.
// Usage: trelk-make-idna-tables MAPPING_OUTPUT NFC_OUTPUT
//
// The status of a code point comes from ICU's "uts46" normalizer applied to that code point
// alone. That normalizer is UTS #46 mapping (without the STD3 rules, deviation characters
// kept) followed by NFC, and it replaces a disallowed code point by U+FFFD. So a code point is
//   ignored     when it comes out as nothing,
//   disallowed  when it comes out as U+FFFD (U+FFFD itself included),
//   valid       when it comes out unchanged (the deviation characters among them),
//   mapped      to what comes out, otherwise.
// Mapping a text code point by code point and then applying NFC gives what the normalizer
// gives for the whole text as long as the checks in `verify` hold: every mapping and every
// canonical decomposition of a valid code point consists of valid code points, and two valid
// code points compose in NFC exactly when they compose in the normalizer, into a valid one.
// The tool fails rather than write tables for which they do not hold.

// Included by paths from this file, not through lib/: ICU's headers include each other as
// "unicode/...", which the project's lib/unicode would shadow.
#include "../unicode/surrogates.h"
#include "table_format.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace idna::detail;

constexpr char32_t code_point_limit = 0x110000;
constexpr char32_t hangul_first = 0xAC00, hangul_last = 0xD7A3;

enum class Status { valid, ignored, disallowed, mapped, outside };

struct Cell {
    Status status = Status::disallowed;
    std::u32string mapping;       // for mapped
    std::uint16_t properties = 0; // for valid
};

struct Normalizers {
    const icu::Normalizer2* uts46;
    const icu::Normalizer2* nfc;
};

std::u32string code_points(const icu::UnicodeString& text) {
    std::u32string out;
    for (std::int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out += static_cast<char32_t>(c);
        i += U16_LENGTH(c);
    }
    return out;
}

std::optional<std::uint8_t> index_of(std::string_view name, const auto& names) {
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (names[i] == name)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::optional<std::uint16_t> properties_of(const Normalizers& n, char32_t c) {
    const UChar32 cp = static_cast<UChar32>(c);
    const char* bidi_name =
        u_getPropertyValueName(UCHAR_BIDI_CLASS, u_charDirection(cp), U_SHORT_PROPERTY_NAME);
    const char* joining_name = u_getPropertyValueName(
        UCHAR_JOINING_TYPE, u_getIntPropertyValue(cp, UCHAR_JOINING_TYPE), U_SHORT_PROPERTY_NAME);
    if (!bidi_name || !joining_name)
        return std::nullopt;
    const auto bidi = index_of(bidi_name, bidi_class_names);
    const auto joining = index_of(joining_name, joining_type_names);
    if (!bidi || !joining)
        return std::nullopt;
    std::uint16_t value =
        static_cast<std::uint16_t>(*bidi << props::bidi_shift | *joining << props::joining_shift);
    if (n.nfc->getCombiningClass(cp) == 9)
        value |= props::virama;
    if ((U_GET_GC_MASK(cp) & U_GC_M_MASK) != 0)
        value |= props::mark;
    return value;
}

std::optional<std::vector<Cell>> classify(const Normalizers& n) {
    std::vector<Cell> cells(code_point_limit);
    for (char32_t c = 0; c < code_point_limit; ++c) {
        if (unicode::is_surrogate(c))
            continue; // never in UTF-8 text: left disallowed
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString alone(static_cast<UChar32>(c));
        const icu::UnicodeString result = n.uts46->normalize(alone, status);
        if (U_FAILURE(status))
            return std::nullopt;
        Cell& cell = cells[c];
        if (result.isEmpty()) {
            cell.status = Status::ignored;
        } else if (result == icu::UnicodeString(static_cast<UChar32>(0xFFFD))) {
            cell.status = Status::disallowed;
        } else if (result == alone) {
            const auto properties = properties_of(n, c);
            if (!properties)
                return std::nullopt;
            cell.status = Status::valid;
            cell.properties = *properties;
        } else {
            cell.status = Status::mapped;
            cell.mapping = code_points(result);
        }
    }
    return cells;
}

bool all_valid(const std::vector<Cell>& cells, std::u32string_view text) {
    return std::ranges::all_of(
        text, [&](char32_t c) { return c < code_point_limit && cells[c].status == Status::valid; });
}

// The conditions under which mapping code point by code point and then NFC is exact.
bool verify(const Normalizers& n, const std::vector<Cell>& cells) {
    bool good = true;
    const auto fault = [&](const char* what, char32_t c) {
        std::fprintf(stderr, "trelk-make-idna-tables: U+%04X: %s\n", unsigned(c), what);
        good = false;
    };
    for (char32_t c = 0; c < code_point_limit; ++c) {
        const Cell& cell = cells[c];
        const UChar32 cp = static_cast<UChar32>(c);
        if (cell.status == Status::mapped && !all_valid(cells, cell.mapping))
            fault("mapping holds a code point that is not valid", c);
        if (cell.status != Status::valid)
            continue;
        icu::UnicodeString decomposed;
        if (n.nfc->getDecomposition(cp, decomposed) && !all_valid(cells, code_points(decomposed)))
            fault("decomposition holds a code point that is not valid", c);
        if (n.uts46->getCombiningClass(cp) != n.nfc->getCombiningClass(cp))
            fault("combining class differs between the normalizers", c);
        icu::UnicodeString raw;
        if (!n.nfc->getRawDecomposition(cp, raw))
            continue;
        const std::u32string parts = code_points(raw);
        if (parts.size() != 2 || !all_valid(cells, parts))
            continue;
        const UChar32 a = static_cast<UChar32>(parts[0]), b = static_cast<UChar32>(parts[1]);
        if (n.nfc->composePair(a, b) != n.uts46->composePair(a, b))
            fault("composition differs between the normalizers", c);
    }
    // A valid pair may compose into a code point only NFC knows as a composite.
    for (char32_t c = 0; c < code_point_limit; ++c) {
        icu::UnicodeString raw;
        if (!n.nfc->getRawDecomposition(static_cast<UChar32>(c), raw))
            continue;
        const std::u32string parts = code_points(raw);
        if (parts.size() == 2 && all_valid(cells, parts) && cells[c].status != Status::valid &&
            n.nfc->composePair(static_cast<UChar32>(parts[0]), static_cast<UChar32>(parts[1])) ==
                static_cast<UChar32>(c))
            fault("valid code points compose into one that is not valid", c);
    }
    return good;
}

struct MappingTables {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint16_t> values;
    std::vector<std::uint32_t> mappings;
    std::vector<std::uint32_t> listed;
    std::u16string pool;
};

std::uint16_t value(std::uint16_t kind, std::uint16_t payload = 0) {
    return static_cast<std::uint16_t>(kind << entry::kind_shift | payload);
}

class MappingBuilder {
public:
    explicit MappingBuilder(const std::vector<Cell>& cells) : cells_(cells) {}

    std::optional<MappingTables> build() {
        char32_t c = 0;
        while (c < code_point_limit) {
            const char32_t first = c;
            const auto made = range(c);
            if (!made)
                return std::nullopt;
            add(first, *made);
        }
        return std::move(tables_);
    }

private:
    const Cell& at(char32_t c) const {
        static const Cell outside{Status::outside, {}, 0};
        return c < code_point_limit ? cells_[c] : outside;
    }

    bool maps_to_next(char32_t c) const {
        return at(c).status == Status::mapped && at(c).mapping == std::u32string(1, c + 1);
    }

    std::optional<std::int64_t> delta(char32_t c) const {
        if (at(c).status != Status::mapped || at(c).mapping.size() != 1)
            return std::nullopt;
        return std::int64_t{at(c).mapping[0]} - std::int64_t{c};
    }

    // How far from `c` the pattern "maps to the next code point, valid" goes on with one set
    // of properties for the valid ones.
    char32_t alternating_run(char32_t c) const {
        if (!maps_to_next(c) || at(c + 1).status != Status::valid)
            return 0;
        const std::uint16_t properties = at(c + 1).properties;
        char32_t length = 0;
        for (;; ++length) {
            const Cell& cell = at(c + length);
            const bool fits = length % 2 == 0
                                  ? maps_to_next(c + length)
                                  : cell.status == Status::valid && cell.properties == properties;
            if (!fits)
                return length;
        }
    }

    // Whether a run that one mapping describes for all its code points starts at `c`.
    bool shared_mapping_starts(char32_t c) const {
        return (delta(c) && delta(c) == delta(c + 1)) ||
               (at(c + 1).status == Status::mapped && at(c + 1).mapping == at(c).mapping) ||
               alternating_run(c) >= 3;
    }

    // The value of the longest range from `c` that one value describes; advances `c` past it.
    std::optional<std::uint16_t> range(char32_t& c) {
        const char32_t first = c;
        const Cell& head = at(first);
        if (const char32_t length = alternating_run(first); length >= 3) {
            c += length;
            return value(entry::kind_alternating, at(first + 1).properties);
        }
        if (head.status != Status::mapped) {
            while (at(c).status == head.status && at(c).properties == head.properties)
                ++c;
            switch (head.status) {
            case Status::valid:
                return value(entry::kind_valid, head.properties);
            case Status::ignored:
                return value(entry::kind_ignored);
            default:
                return value(entry::kind_disallowed);
            }
        }
        if (delta(first) && delta(first) == delta(first + 1)) {
            while (delta(c) == delta(first))
                ++c;
            return shared(by_delta(*delta(first)));
        }
        if (at(first + 1).status == Status::mapped && at(first + 1).mapping == head.mapping) {
            while (at(c).status == Status::mapped && at(c).mapping == head.mapping)
                ++c;
            return shared(text_mapping(head.mapping));
        }
        // Code points mapped each its own way, listed one after the other.
        ++c;
        while (at(c).status == Status::mapped && !shared_mapping_starts(c))
            ++c;
        if (c == first + 1)
            return shared(mapping_of(first));
        const std::size_t list = tables_.listed.size();
        if (list + (c - first) > entry::payload_mask + std::size_t{1})
            return std::nullopt;
        for (char32_t i = first; i < c; ++i) {
            const auto mapping = mapping_of(i);
            if (!mapping)
                return std::nullopt;
            tables_.listed.push_back(*mapping);
        }
        return value(entry::kind_mapped_list, static_cast<std::uint16_t>(list));
    }

    static std::optional<std::uint32_t> by_delta(std::int64_t d) {
        return static_cast<std::uint32_t>(d + mapping::delta_bias);
    }

    // A single code point maps best by its distance, anything longer by its text in the pool.
    std::optional<std::uint32_t> mapping_of(char32_t c) {
        if (delta(c))
            return by_delta(*delta(c));
        return text_mapping(at(c).mapping);
    }

    std::optional<std::uint32_t> text_mapping(const std::u32string& text) {
        std::u16string units;
        for (char32_t x : text) {
            if (x >= unicode::first_supplementary) {
                units += unicode::high_surrogate_of(x);
                units += unicode::low_surrogate_of(x);
            } else {
                units += static_cast<char16_t>(x);
            }
        }
        if (units.size() > mapping::length_mask)
            return std::nullopt;
        std::size_t offset = tables_.pool.find(units);
        if (offset == std::u16string::npos) {
            offset = tables_.pool.size();
            tables_.pool += units;
        }
        if (offset > mapping::offset_mask)
            return std::nullopt;
        return mapping::string_flag |
               static_cast<std::uint32_t>(units.size()) << mapping::length_shift |
               static_cast<std::uint32_t>(offset);
    }

    std::optional<std::uint16_t> shared(std::optional<std::uint32_t> mapping) {
        if (!mapping)
            return std::nullopt;
        auto [it, added] = shared_indexes_.try_emplace(*mapping, tables_.mappings.size());
        if (added)
            tables_.mappings.push_back(*mapping);
        if (it->second > entry::payload_mask)
            return std::nullopt;
        return value(entry::kind_mapped, static_cast<std::uint16_t>(it->second));
    }

    void add(char32_t first, std::uint16_t made) {
        const auto kind = made >> entry::kind_shift;
        if (!tables_.values.empty() && tables_.values.back() == made &&
            kind != entry::kind_alternating && kind != entry::kind_mapped_list)
            return; // continues the previous range
        tables_.starts.push_back(first);
        tables_.values.push_back(made);
    }

    const std::vector<Cell>& cells_;
    MappingTables tables_;
    std::map<std::uint32_t, std::size_t> shared_indexes_;
};

struct NfcTables {
    std::vector<std::uint64_t> decompositions; // sorted by code point
    std::vector<std::uint16_t> compositions;   // indexes of primary composites, by their parts
    std::vector<std::uint32_t> combining;      // runs of equal class
};

std::optional<NfcTables> nfc_tables(const Normalizers& n) {
    NfcTables tables;
    std::uint32_t previous_class = 256;
    for (char32_t c = 0; c < code_point_limit; ++c) {
        const UChar32 cp = static_cast<UChar32>(c);
        const std::uint32_t combining_class = n.nfc->getCombiningClass(cp);
        if (combining_class != previous_class)
            tables.combining.push_back(c << combining::start_shift | combining_class);
        previous_class = combining_class;
        icu::UnicodeString raw;
        if ((c >= hangul_first && c <= hangul_last) || !n.nfc->getRawDecomposition(cp, raw))
            continue; // Hangul syllables are composed and decomposed arithmetically
        const std::u32string parts = code_points(raw);
        if (parts.empty() || parts.size() > 2)
            return std::nullopt;
        const char32_t second = parts.size() == 2 ? parts[1] : 0;
        std::uint64_t value = std::uint64_t{c} << decomposition::code_point_shift |
                              std::uint64_t{parts[0]} << decomposition::first_shift | second;
        if (second != 0 &&
            n.nfc->composePair(static_cast<UChar32>(parts[0]), static_cast<UChar32>(second)) == cp)
            value |= decomposition::composes;
        tables.decompositions.push_back(value);
    }
    if (tables.decompositions.size() > 0xFFFF)
        return std::nullopt;
    for (std::size_t i = 0; i < tables.decompositions.size(); ++i)
        if (tables.decompositions[i] & decomposition::composes)
            tables.compositions.push_back(static_cast<std::uint16_t>(i));
    const auto parts_of = [&](std::uint16_t i) {
        return tables.decompositions[i] &
               ((std::uint64_t{1} << decomposition::code_point_shift) - 1);
    };
    std::ranges::sort(tables.compositions, {}, parts_of);
    return tables;
}

template <class T>
std::string array(const char* type, const char* name, const std::vector<T>& items,
                  const char* format, int per_line) {
    std::string text = "inline constexpr " + std::string(type) + " " + name + "[] = {";
    char number[32];
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += i % per_line == 0 ? "\n    " : " ";
        std::snprintf(number, sizeof number, format, static_cast<unsigned long long>(items[i]));
        text += number;
        text += ',';
    }
    return text + "\n};\n";
}

std::string mapping_source(const MappingTables& t) {
    std::string text = "// Generated from ICU " U_ICU_VERSION " (Unicode " U_UNICODE_VERSION
                       ") by trelk-make-idna-tables.\n";
    text += array("std::uint32_t", "range_starts", t.starts, "0x%llX", 10);
    text += array("std::uint16_t", "range_values", t.values, "0x%llX", 12);
    text += array("std::uint32_t", "shared_mappings", t.mappings, "0x%llX", 8);
    text += array("std::uint32_t", "listed_mappings", t.listed, "0x%llX", 8);
    text += array("char16_t", "mapping_pool",
                  std::vector<std::uint32_t>(t.pool.begin(), t.pool.end()), "0x%llX", 10);
    return text;
}

std::string nfc_source(const NfcTables& t) {
    std::string text = "// Generated from ICU " U_ICU_VERSION " (Unicode " U_UNICODE_VERSION
                       ") by trelk-make-idna-tables.\n";
    text += array("std::uint64_t", "decompositions", t.decompositions, "0x%llX", 4);
    text += array("std::uint16_t", "compositions", t.compositions, "%llu", 12);
    text += array("std::uint32_t", "combining_runs", t.combining, "0x%llX", 8);
    return text;
}

// Writes beside the target and renames, so that a failed run leaves no half-written table
// for the next build to take as up to date.
bool write_file(const std::string& path, const std::string& text) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

int fail(const char* what) {
    std::fprintf(stderr, "trelk-make-idna-tables: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: trelk-make-idna-tables MAPPING_OUTPUT NFC_OUTPUT\n", stderr);
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    Normalizers n{icu::Normalizer2::getInstance(nullptr, "uts46", UNORM2_COMPOSE, status),
                  icu::Normalizer2::getNFCInstance(status)};
    if (U_FAILURE(status))
        return fail("ICU's uts46 or NFC normalizer is not available");
    const auto cells = classify(n);
    if (!cells)
        return fail("a code point's status or properties could not be read");
    if (!verify(n, *cells))
        return fail("the mapping cannot be applied code point by code point before NFC");
    const auto mapping = MappingBuilder(*cells).build();
    if (!mapping)
        return fail("the mapping does not fit the table format");
    const auto nfc = nfc_tables(n);
    if (!nfc)
        return fail("the decompositions do not fit the table format");
    if (!write_file(argv[1], mapping_source(*mapping)) || !write_file(argv[2], nfc_source(*nfc)))
        return fail("cannot write the tables");
    std::fprintf(stderr,
                 "trelk-make-idna-tables: %zu ranges, %zu shared and %zu listed mappings, "
                 "%zu pool code units; "
                 "%zu decompositions, %zu compositions, %zu combining runs\n",
                 mapping->starts.size(), mapping->mappings.size(), mapping->listed.size(),
                 mapping->pool.size(), nfc->decompositions.size(), nfc->compositions.size(),
                 nfc->combining.size());
    return 0;
}
