#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace cli {

// A long option that takes one value: "--name <VALUE>" or "--name=value".
struct Option {
    std::string_view id;         // key of the value in the parse result
    std::string_view long_name;  // without the leading "--"
    std::string_view value_name; // shown in angle brackets
    std::string_view help;
    std::optional<std::string_view> default_value;
};

// A subcommand without arguments of its own.
struct Command {
    std::string_view name;
    std::string_view about;
};

// A whole command-line grammar, declared as data.
struct Grammar {
    std::string_view name;  // shown in usage lines; may be empty
    std::string_view about; // first line of the help screen; may be empty
    std::vector<Option> options;
    std::vector<Command> commands;
    bool help_flag = true;             // "-h" / "--help" on the program and every command
    bool help_command = true;          // a "help" command listed after the others
    bool command_required = false;     // a parse without a command word fails
    bool help_when_empty = false;      // no words at all answer with the help screen
    bool first_word_is_program = true; // the first word names the program, as in argv
};

} // namespace cli
