/*
 * Escapes text for roff and for fish in one pass over its bytes; the two roff forms differ only in
 * how they write a hyphen.
 */
#include "quoting.h"

namespace docs {

namespace {

std::string roff(std::string_view text, bool literal) {
    std::string out;
    out.reserve(text.size() + 8);
    // Checking the start is enough, because line breaks become blanks below and no later character
    // can begin a line.
    if (text.starts_with('.') || text.starts_with('\''))
        out += "\\&";
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && literal)
            out += "\\-";
        else if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

} // namespace

std::string roff_text(std::string_view text) {
    return roff(text, false);
}

std::string roff_literal(std::string_view text) {
    return roff(text, true);
}

std::string fish_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

} // namespace docs
