/*
 * Builds the plain-text package description, filling each line with as many words as fit.
 */
#include "package_description.h"

#include "unicode/whitespace.h"

namespace docs {

namespace {

constexpr size_t line_width = 72;

void append_wrapped(std::string& out, std::string_view paragraph) {
    size_t column = 0;
    for (std::string_view word : unicode::split_whitespace(paragraph)) {
        // The 1 is the joining blank: at column 66 a 5-byte word still fits, a 6-byte one wraps.
        // An overlong word gets its own line, unbroken.
        if (column > 0 && column + 1 + word.size() > line_width) {
            out += '\n';
            column = 0;
        } else if (column > 0) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    out += '\n';
}

} // namespace

std::string package_description(const ProgramDoc& doc) {
    std::string out(doc.grammar.about);
    out += '\n';
    if (!doc.description.empty())
        append_wrapped(out, doc.description.front());
    return out;
}

} // namespace docs
