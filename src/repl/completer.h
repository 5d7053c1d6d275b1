#pragma once

#include <string>
#include <string_view>
#include <vector>

// Completes command names and the shell's own words at the start of a line.
class CommandCompleter {
public:
    CommandCompleter();

    struct Completion {
        size_t start; // replace from here to the cursor
        std::vector<std::string_view> candidates;
    };
    Completion complete(std::string_view line, size_t cursor) const;

    const std::vector<std::string>& commands() const { return commands_; }

private:
    std::vector<std::string> commands_; // sorted byte-wise
};
