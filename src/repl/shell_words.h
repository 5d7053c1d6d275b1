#pragma once

#include <array>
#include <string_view>

// The shell's own words, recognised on the whole trimmed line before any parsing.
inline constexpr std::string_view help_word = "help";
inline constexpr std::string_view help_word_about = "Show this help message";
inline constexpr std::array<std::string_view, 3> exit_words = {"quit", "exit", ":q"};
inline constexpr std::string_view exit_words_about = "Exit the shell";
