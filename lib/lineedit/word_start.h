#pragma once

#include "lineedit/editor.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lineedit {

// Readline replaces the text from its own word start up to the cursor; a completer that
// counts its word from elsewhere has its candidates cut or extended to fit. Candidates
// that do not begin with the text between the two starts are dropped.
std::vector<std::string> fit_to_word_start(Completion completion, std::string_view line,
                                           std::size_t word_start, std::size_t cursor);

} // namespace lineedit
