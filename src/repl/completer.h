#pragma once

#include "lineedit/editor.h"

#include <string>
#include <string_view>
#include <vector>

// Completes command names and the shell's own words at the start of a line.
class CommandCompleter {
public:
    CommandCompleter();

    lineedit::Completion complete(std::string_view line, size_t cursor) const;

    const std::vector<std::string>& commands() const { return commands_; }

private:
    std::vector<std::string> commands_; // sorted byte-wise
};
