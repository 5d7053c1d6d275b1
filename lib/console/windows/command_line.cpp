#include "console/windows/command_line.h"

#include "unicode/utf16.h"

#include <algorithm>

namespace console {
namespace {

bool is_blank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

// One unit of an argument and the units of the line it came from: `size` from `from`.
struct SourcedUnit {
    char16_t unit;
    std::size_t from;
    std::size_t size;
};

// Walks the line by the splitting rule, handing each argument's units with their sources to
// `sink(argument_index, SourcedUnit)`; `start(argument_index)` opens each argument.
template <typename Start, typename Sink>
void split(std::u16string_view line, Start start, Sink sink) {
    std::size_t at = 0;
    std::size_t argument = 0;
    start(argument);
    if (!line.empty() && line[0] == u'"') {
        std::size_t end = line.find(u'"', 1);
        end = end == line.npos ? line.size() : end;
        for (std::size_t i = 1; i < end; ++i)
            sink(argument, SourcedUnit{line[i], i, 1});
        at = end == line.size() ? end : end + 1;
    } else {
        for (; at < line.size() && !is_blank(line[at]); ++at)
            sink(argument, SourcedUnit{line[at], at, 1});
    }
    for (;;) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at == line.size())
            return;
        start(++argument);
        // One argument from `at`, which is not a blank, up to a blank outside quotes.
        bool quoted = false;
        while (at < line.size() && (quoted || !is_blank(line[at]))) {
            const char16_t unit = line[at];
            if (unit == u'\\') {
                std::size_t run = line.find_first_not_of(u'\\', at);
                run = (run == line.npos ? line.size() : run) - at;
                const bool before_quote = at + run < line.size() && line[at + run] == u'"';
                // Before a quote each pair gives one backslash, and an odd one escapes it.
                const std::size_t step = before_quote ? 2 : 1;
                for (std::size_t i = 0; i + step <= run; i += step)
                    sink(argument, SourcedUnit{u'\\', at + i, step});
                if (before_quote && run % 2 == 1)
                    sink(argument, SourcedUnit{u'"', at + run - 1, 2});
                at += run + (before_quote && run % 2 == 1 ? 1 : 0);
            } else if (unit == u'"') {
                ++at;
                if (!quoted) {
                    quoted = true;
                } else {
                    quoted = false;
                    if (at < line.size() && line[at] == u'"') {
                        sink(argument, SourcedUnit{u'"', at, 1});
                        ++at;
                    }
                }
            } else {
                sink(argument, SourcedUnit{unit, at, 1});
                ++at;
            }
        }
    }
}

} // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::vector<std::u16string> arguments;
    split(
        line, [&](std::size_t) { arguments.emplace_back(); },
        [&](std::size_t, SourcedUnit unit) { arguments.back() += unit.unit; });
    return arguments;
}

void mask_argument_units(std::span<char16_t> line, std::size_t index, std::size_t first,
                         std::size_t size) {
    std::u16string text;
    std::vector<SourcedUnit> units;
    split(
        std::u16string_view(line.data(), line.size()), [](std::size_t) {},
        [&](std::size_t argument, SourcedUnit unit) {
            if (argument == index) {
                text += unit.unit;
                units.push_back(unit);
            }
        });
    // Each character's UTF-8 bytes, as arguments() converts them, and the units they came from.
    std::size_t byte = 0;
    for (std::size_t i = 0; i < units.size() && byte < first + size;) {
        const std::u16string_view rest = std::u16string_view(text).substr(i);
        const std::size_t count = unicode::first_character_units(rest);
        const std::size_t bytes = unicode::utf16_to_utf8(rest.substr(0, count)).size();
        if (byte + bytes > first)
            for (std::size_t k = i; k < i + count; ++k)
                std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(units[k].from),
                            units[k].size, u'*');
        byte += bytes;
        i += count;
    }
}

} // namespace console
