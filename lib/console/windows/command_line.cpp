#include "console/windows/command_line.h"

namespace console {
namespace {

bool is_blank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

std::u16string program_name(std::u16string_view line, std::size_t& at) {
    std::size_t end = 0;
    if (!line.empty() && line[0] == u'"') {
        end = line.find(u'"', 1);
        end = end == line.npos ? line.size() : end;
        at = end == line.size() ? end : end + 1;
        return std::u16string(line.substr(1, end - 1));
    }
    while (end < line.size() && !is_blank(line[end]))
        ++end;
    at = end;
    return std::u16string(line.substr(0, end));
}

// One argument from `at`, which is not a blank, up to a blank outside quotes.
std::u16string argument(std::u16string_view line, std::size_t& at) {
    std::u16string text;
    bool quoted = false;
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
        const char16_t unit = line[at];
        if (unit == u'\\') {
            std::size_t run = line.find_first_not_of(u'\\', at);
            run = (run == line.npos ? line.size() : run) - at;
            const bool before_quote = at + run < line.size() && line[at + run] == u'"';
            text.append(before_quote ? run / 2 : run, u'\\');
            at += run;
            if (before_quote && run % 2 == 1) {
                text += u'"';
                ++at;
            }
        } else if (unit == u'"') {
            ++at;
            if (!quoted) {
                quoted = true;
            } else {
                quoted = false;
                if (at < line.size() && line[at] == u'"') {
                    text += u'"';
                    ++at;
                }
            }
        } else {
            text += unit;
            ++at;
        }
    }
    return text;
}

} // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
    std::size_t at = 0;
    std::vector<std::u16string> arguments{program_name(line, at)};
    for (;;) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at == line.size())
            return arguments;
        arguments.push_back(argument(line, at));
    }
}

} // namespace console
