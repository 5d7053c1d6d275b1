/*
 * Turns the text of UnicodeData.txt into ranges of code points in two passes. category_ranges()
 * reads it line by line through parse_entry(), joins a First line with its Last and refuses code
 * points that do not rise. nonprintable_ranges() hands the result in order to Ranges, which also
 * counts the gaps as not printable. That second pass relies on the rising order the first one
 * enforces.
 */
#include "unicode/unicode_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace unicode {

namespace {

constexpr char32_t last_code_point = 0x10FFFF;

struct Category {
    std::string_view name;
    bool printable;
};

// Every general category; a name outside this list means the file is not what we think it is.
constexpr Category categories[] = {
    {"Lu", true},  {"Ll", true},  {"Lt", true},  {"Lm", true},  {"Lo", true},  {"Mn", true},
    {"Mc", true},  {"Me", true},  {"Nd", true},  {"Nl", true},  {"No", true},  {"Pc", true},
    {"Pd", true},  {"Ps", true},  {"Pe", true},  {"Pi", true},  {"Pf", true},  {"Po", true},
    {"Sm", true},  {"Sc", true},  {"Sk", true},  {"So", true},  {"Zs", false}, {"Zl", false},
    {"Zp", false}, {"Cc", false}, {"Cf", false}, {"Cs", false}, {"Co", false}, {"Cn", false},
};

// The one space separator that shows as what it is.
constexpr char32_t space = 0x20;

// `name` points into the parsed text and `category` into the table above. A null category marks an
// Entry that holds nothing, which is how category_ranges() tells that no range is open.
struct Entry {
    char32_t code;
    std::string_view name;
    const Category* category;
};

std::optional<char32_t> parse_code(std::string_view text) {
    std::uint32_t code = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), code, 16);
    // from_chars() stops quietly at the first character that is no hex digit, so "004G" is caught
    // only by comparing `end`. "41" parses but is refused for having fewer than four digits.
    if (failure != std::errc{} || end != text.data() + text.size() || text.size() < 4 ||
        code > last_code_point)
        return std::nullopt;
    return static_cast<char32_t>(code);
}

error::Result<Entry> parse_entry(std::string_view line) {
    // Code point, name and general category; the fields after them do not matter here.
    std::string_view fields[3];
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        std::size_t end = line.find(';');
        // Only the last of the three fields may lack a semicolon after it. `end` is then npos and
        // `end + 1` wraps to 0, so nothing is removed from the line, which is not read again.
        if (end == std::string_view::npos && i + 1 < std::size(fields))
            return error::fail("fewer than three fields");
        fields[i] = line.substr(0, end);
        line.remove_prefix(std::min(end + 1, line.size()));
    }
    auto code = parse_code(fields[0]);
    if (!code)
        return error::fail("bad code point \"" + std::string(fields[0]) + "\"");
    auto category = std::ranges::find(categories, fields[2], &Category::name);
    if (category == std::end(categories))
        return error::fail("unknown general category \"" + std::string(fields[2]) + "\"");
    return Entry{*code, fields[1], category};
}

// The name of a range's bound without its ", First>" or ", Last>", when it is one.
std::optional<std::string_view> range_name(std::string_view name, std::string_view bound) {
    if (!name.starts_with('<') || !name.ends_with(bound))
        return std::nullopt;
    return name.substr(0, name.size() - bound.size());
}

// Collects the code points that are not printable. assign() must be called with rising, disjoint
// ranges: next_ is the least code point not yet accounted for, and add() merges only with the
// range added last.
class Ranges {
public:
    void add(char32_t first, char32_t last) {
        if (!ranges_.empty() && ranges_.back().last + 1 == first)
            ranges_.back().last = last;
        else
            ranges_.push_back({first, last});
    }
    // Code points first to last are printable or not; those between the previous ones and
    // first are unassigned.
    void assign(char32_t first, char32_t last, bool printable) {
        // After U+0041 next_ is 0x42, so a range that starts at 0x3400 first adds 0x42 to 0x33FF
        // as unassigned.
        if (first > next_)
            add(next_, first - 1);
        if (!printable)
            add(first, last);
        next_ = last + 1;
    }
    std::vector<CodeRange> finish() && {
        // Once U+10FFFF itself has been assigned, next_ is 0x110000 and no tail is left to add.
        if (next_ <= last_code_point)
            add(next_, last_code_point);
        return std::move(ranges_);
    }

private:
    std::vector<CodeRange> ranges_;
    char32_t next_ = 0;
};

std::string at_line(std::size_t number, std::string_view message) {
    return "line " + std::to_string(number) + ": " + std::string(message);
}

} // namespace

error::Result<std::vector<CategoryRange>> category_ranges(std::string_view unicode_data) {
    std::vector<CategoryRange> ranges;
    char32_t next = 0; // the least code point the next line may name
    // A "<..., First>" line waiting for its "<..., Last>" when its category is set.
    Entry open_range{};
    std::size_t line_number = 0;
    while (!unicode_data.empty()) {
        std::size_t end = std::min(unicode_data.find('\n'), unicode_data.size());
        std::string_view line = unicode_data.substr(0, end);
        unicode_data.remove_prefix(std::min(end + 1, unicode_data.size()));
        ++line_number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;

        auto entry = parse_entry(line);
        if (!entry)
            return error::fail(at_line(line_number, entry.error().message));
        // Inside an open range the Last line must lie past the First, so a pair that names 3400
        // twice is out of order.
        char32_t least = open_range.category ? open_range.code + 1 : next;
        if (entry->code < least)
            return error::fail(at_line(line_number, "code point out of order"));

        auto last_of = range_name(entry->name, ", Last>");
        if (open_range.category) {
            // Both names are compared with their endings cut off, "<X" against "<X". Comparing the
            // category pointers is enough, as both point into the one table.
            if (!last_of || *last_of != range_name(open_range.name, ", First>") ||
                entry->category != open_range.category)
                return error::fail(at_line(line_number, "a range's First line without its Last"));
            // The category stored is the table's own name, a string literal, not a piece of the
            // line.
            ranges.push_back({open_range.code, entry->code, entry->category->name});
            open_range = {};
        } else if (last_of) {
            return error::fail(at_line(line_number, "a range's Last line without its First"));
        } else if (range_name(entry->name, ", First>")) {
            // `next` stays as it was: while the range is open, the bound comes from
            // open_range.code instead.
            open_range = *entry;
            continue;
        } else {
            ranges.push_back({entry->code, entry->code, entry->category->name});
        }
        next = ranges.back().last + 1;
    }
    if (open_range.category)
        return error::fail("the file ends inside a range");
    if (ranges.empty())
        return error::fail("no characters");
    return ranges;
}

error::Result<std::vector<CodeRange>> nonprintable_ranges(std::string_view unicode_data) {
    const std::vector<CategoryRange> categorized = TRY(category_ranges(unicode_data));
    Ranges ranges;
    for (const CategoryRange& range : categorized) {
        // The search cannot miss, since category_ranges() takes its names from this same table.
        // The exception for the space holds only for a range of U+0020 alone; other Zs characters
        // stay not printable.
        const bool printable =
            std::ranges::find(categories, range.category, &Category::name)->printable ||
            (range.first == space && range.last == space);
        ranges.assign(range.first, range.last, printable);
    }
    return std::move(ranges).finish();
}

} // namespace unicode
