#pragma once

#include "cli/grammar.h"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What a successful parse found.
struct Matches {
    std::vector<std::pair<std::string_view, std::string>> values; // option id, value (or default)
    std::optional<std::string_view> command;                      // the selected command's name

    const std::string* value(std::string_view id) const;
};

// A finished report of the parser: a help screen (for standard output, status 0) or an
// error report (for standard error, status 2). The text ends with a line end.
struct Report {
    enum class Kind { Help, Error };
    Kind kind;
    std::string text;

    int exit_status() const { return kind == Kind::Help ? 0 : 2; }
};

// Parses `words` against `grammar`. The usage name is the last path component of the first
// word when the grammar expects a program word and that component is valid UTF-8.
std::expected<Matches, Report> parse(const Grammar& grammar,
                                     std::span<const std::string_view> words);

} // namespace cli
