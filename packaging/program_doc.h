#pragma once

#include "cli/grammar.h"

#include <string>
#include <string_view>
#include <vector>

namespace docs {

// A line of the shell's own words, such as "quit", "exit" and ":q" with what they do.
struct ShellWords {
    std::vector<std::string> words;
    std::string about;
};

struct ExitStatus {
    int status;
    std::string meaning;
};

// A command line worth showing, with what it does.
struct Example {
    std::string meaning;
    std::string line;
};

// Everything the man page, the completion scripts and the package description are written
// from. The grammar is the one the program parses its own command line with.
struct ProgramDoc {
    cli::Grammar grammar;
    std::string version;
    std::string help_flag_about;          // the parser's text for -h / --help
    std::string help_command_about;       // the parser's text for its "help" command
    std::vector<std::string> description; // paragraphs; the first one also describes the package
    std::vector<std::string> shell;       // paragraphs on the interactive shell
    std::vector<ShellWords> shell_words;
    std::vector<ExitStatus> exit_statuses;
    std::vector<Example> examples;
};

} // namespace docs
