#include "error/report.h"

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

void append_number(std::string& out, size_t number, size_t width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    size_t length = static_cast<size_t>(end - digits);
    if (length < width)
        out.append(width - length, ' ');
    out.append(digits, length);
}

} // namespace

std::string report_form(const Error& error) {
    std::string out = error.message;
    if (error.causes.empty())
        return out;
    out += "\n\nCaused by:";
    if (error.causes.size() == 1) {
        out += "\n    ";
        append_indented(out, error.causes.front(), "    ");
        return out;
    }
    for (size_t i = 0; i < error.causes.size(); ++i) {
        out.push_back('\n');
        append_number(out, i, 5);
        out += ": ";
        append_indented(out, error.causes[i], "       ");
    }
    return out;
}

} // namespace error
