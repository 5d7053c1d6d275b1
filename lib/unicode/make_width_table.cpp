// Writes the tables of the code points a console shows in no column or in two, as the
// initialisers of two arrays of {first, last} ranges, from the Unicode Character Database at
// build time.
// Usage: trelk-make-width-table UnicodeData.txt EastAsianWidth.txt OUTPUT
//
// No column: the combining marks (general categories Mn and Me) and the format characters
// (Cf) but U+00AD, which terminals show as a hyphen, and the Hangul vowels and final
// consonants that join the syllable before them. Two columns: East Asian Wide (W) and
// Fullwidth (F), and the ideograph blocks that UAX #11 makes Wide where they are unassigned.

#include "error/error.h"
#include "file/whole_file.h"
#include "text/hex_digit.h"
#include "unicode/unicode_data.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char32_t code_points = 0x110000;

struct Range {
    char32_t first, last;
};

constexpr Range joining_jamo[] = {{0x1160, 0x11FF}, {0xD7B0, 0xD7FF}};
constexpr Range wide_by_default[] = {
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
constexpr std::string_view zero_categories[] = {"Mn", "Me", "Cf"};
constexpr char32_t soft_hyphen = 0x00AD; // a format character that shows
constexpr std::string_view wide_classes[] = {"W", "F"};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end - at));
        if (end == std::string_view::npos)
            return parts;
        at = end + 1;
    }
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<char32_t> parse_code_point(std::string_view hex) {
    if (hex.empty() || hex.size() > 6)
        return std::nullopt;
    char32_t value = 0;
    for (char digit : hex) {
        const int nibble = text::hex_digit_value(digit);
        if (nibble < 0)
            return std::nullopt;
        value = value << 4 | char32_t(nibble);
    }
    if (value >= code_points)
        return std::nullopt;
    return value;
}

std::optional<Range> parse_range(std::string_view text) {
    std::size_t dots = text.find("..");
    auto first = parse_code_point(text.substr(0, dots));
    auto last = dots == std::string_view::npos ? first : parse_code_point(text.substr(dots + 2));
    if (!first || !last || *first > *last)
        return std::nullopt;
    return Range{*first, *last};
}

template <std::size_t N>
bool is_one_of(std::string_view value, const std::string_view (&values)[N]) {
    for (std::string_view candidate : values)
        if (value == candidate)
            return true;
    return false;
}

void mark(std::vector<bool>& set, Range range) {
    for (char32_t c = range.first; c <= range.last; ++c)
        set[c] = true;
}

error::Result<void> read_zero_width(std::string_view data, std::vector<bool>& zero) {
    const std::vector<unicode::CategoryRange> ranges = TRY(unicode::category_ranges(data));
    for (const unicode::CategoryRange& range : ranges)
        if (is_one_of(range.category, zero_categories))
            mark(zero, {range.first, range.last});
    zero[soft_hyphen] = false;
    return {};
}

// EastAsianWidth.txt: "first..last;class" or "code;class", then a comment.
error::Result<void> read_wide(std::string_view data, std::vector<bool>& wide) {
    for (std::string_view line : split(data, '\n')) {
        line = trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        std::vector<std::string_view> fields = split(line, ';');
        auto range = fields.size() == 2 ? parse_range(trim(fields[0])) : std::nullopt;
        if (!range)
            return error::fail("cannot parse the line " + std::string(line));
        if (is_one_of(trim(fields[1]), wide_classes))
            mark(wide, *range);
    }
    return {};
}

void write_ranges(std::string& text, const char* name, const std::vector<bool>& set) {
    text += "constexpr Range ";
    text += name;
    text += "[] = {\n";
    char line[40];
    for (char32_t c = 0; c < code_points;) {
        if (!set[c]) {
            ++c;
            continue;
        }
        char32_t first = c;
        while (c < code_points && set[c])
            ++c;
        std::snprintf(line, sizeof line, "    {0x%04X, 0x%04X},\n", unsigned(first),
                      unsigned(c - 1));
        text += line;
    }
    text += "};\n";
}

// A file's failure names the file.
error::Result<void> in_file(const std::string& path, error::Result<void> done) {
    if (!done)
        return error::fail(path + ": " + done.error().message);
    return {};
}

error::Result<void> run(const std::string& unicode_data_path, const std::string& width_path,
                        const std::string& out_path) {
    std::vector<bool> zero(code_points), wide(code_points);
    std::string unicode_data = TRY(file::read_whole(unicode_data_path));
    TRY(in_file(unicode_data_path, read_zero_width(unicode_data, zero)));
    std::string east_asian_width = TRY(file::read_whole(width_path));
    TRY(in_file(width_path, read_wide(east_asian_width, wide)));
    for (Range range : joining_jamo)
        mark(zero, range);
    for (Range range : wide_by_default)
        mark(wide, range);
    std::string text = "// Generated from UnicodeData.txt and EastAsianWidth.txt by "
                       "trelk-make-width-table.\n";
    write_ranges(text, "zero_width", zero);
    write_ranges(text, "double_width", wide);
    return file::replace_whole(out_path, text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: trelk-make-width-table UnicodeData.txt EastAsianWidth.txt OUTPUT\n",
                   stderr);
        return 2;
    }
    auto done = run(argv[1], argv[2], argv[3]);
    if (!done) {
        std::fprintf(stderr, "trelk-make-width-table: %s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}
