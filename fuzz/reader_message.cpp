/*
 * Takes the line and column off the end of a message, then follows the line feeds of the text to
 * see whether that place exists.
 */
#include "reader_message.h"

#include <charconv>
#include <cstddef>

namespace fuzz {

namespace {

// The decimal number that ends `text`, which is cut to what precedes it.
bool take_trailing_number(std::string_view& text, std::size_t& value) {
    std::size_t digits = 0;
    while (digits < text.size() && text[text.size() - 1 - digits] >= '0' &&
           text[text.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0)
        return false;
    std::string_view number = text.substr(text.size() - digits);
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    text.remove_suffix(digits);
    // A number too large for size_t is refused here, although its digits are already cut off.
    return ec == std::errc() && end == number.data() + number.size();
}

bool take_suffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix))
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

} // namespace

bool names_position_in(std::string_view message, std::string_view text) {
    std::size_t line = 0;
    std::size_t column = 0;
    if (!take_trailing_number(message, column) || !take_suffix(message, " column ") ||
        !take_trailing_number(message, line) || !take_suffix(message, " at line ") || line == 0)
        return false;
    std::size_t start = 0; // of line `line`
    for (std::size_t l = 1; l < line; ++l) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos)
            return false;
        start = feed + 1;
    }
    std::size_t end = text.find('\n', start);
    std::size_t length = (end == std::string_view::npos ? text.size() : end) - start;
    return column <= length;
}

} // namespace fuzz
