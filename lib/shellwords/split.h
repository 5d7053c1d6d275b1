#pragma once

#include "error/error.h"

#include <string>
#include <string_view>
#include <vector>

namespace shellwords {

// Splits one line into words by the quoting rules of a POSIX command shell, without any
// expansion: blanks separate words, single quotes take everything literally, double quotes
// honour backslash before $ ` " and \, a backslash outside quotes takes the next character
// literally, and a word starting with # begins a comment. Fails when a quoted stretch is
// left open at the end of the line.
error::Result<std::vector<std::string>> split(std::string_view line);

// Writes `word` so that split() turns the text back into exactly that one word.
std::string quote(std::string_view word);

} // namespace shellwords
