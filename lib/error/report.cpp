#include "error/report.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace error {

namespace {

// Appends text, indenting every line after a line break, an empty last line included.
void append_indented(std::string& out, std::string_view text, std::string_view indent) {
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        out.append(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return;
        out.push_back('\n');
        out.append(indent);
        start = end + 1;
    }
}

// The cause's number right-aligned in five columns, so that the colons line up to 99999.
void append_number(std::string& out, size_t number) {
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const auto length = static_cast<size_t>(end - digits);
    if (length < 5)
        out.append(5 - length, ' ');
    out.append(digits, end);
}

// An upper bound of the report's length: every line break may take an indentation.
size_t report_size(const Error& error) {
    size_t size = error.message.size() + 16;
    for (const std::string& cause : error.causes)
        size += 16 + cause.size() + 7 * static_cast<size_t>(std::ranges::count(cause, '\n'));
    return size;
}

} // namespace

std::string report_form(const Error& error) {
    std::string out;
    append_report_form(out, error);
    return out;
}

void append_report_form(std::string& out, const Error& error) {
    out.reserve(out.size() + report_size(error));
    out += error.message;
    if (error.causes.empty())
        return;
    out += "\n\nCaused by:";
    if (error.causes.size() == 1) {
        out += "\n    ";
        append_indented(out, error.causes.front(), "    ");
        return;
    }
    for (size_t i = 0; i < error.causes.size(); ++i) {
        out.push_back('\n');
        append_number(out, i);
        out += ": ";
        append_indented(out, error.causes[i], "       ");
    }
}

} // namespace error
