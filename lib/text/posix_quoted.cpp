#include "text/posix_quoted.h"

namespace text {

std::string posix_quoted(std::string_view text) {
    std::string out = "'";
    out.reserve(text.size() + 2);
    for (char c : text) {
        // Nothing escapes inside single quotes: close them, add an escaped quote, reopen.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

} // namespace text
