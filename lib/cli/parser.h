#pragma once

#include "cli/grammar.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Where a typed value stands in the words that were parsed: the index of its word (the
// program word, when there is one, is word 0) and the offset of its first byte in that word.
struct Place {
    std::size_t word = 0;
    std::size_t offset = 0;
};

// What a successful parse found.
struct Matches {
    std::vector<std::pair<std::string_view, std::string>> values; // option id, value (or default)
    std::optional<std::string_view> command;                      // the selected command's name
    std::vector<std::pair<std::string_view, Place>> places = {};  // option id, typed value's place

    const std::string* value(std::string_view id) const;
    // Absent for a value that was not typed (a default).
    const Place* place(std::string_view id) const;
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
