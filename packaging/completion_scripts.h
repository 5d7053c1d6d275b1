#pragma once

#include "program_doc.h"

#include <string>
#include <vector>

namespace docs {

// Completion scripts for the program's command words and top-level options, each in the form
// its shell loads on demand from its vendor directory. Each script stands alone: it needs no
// helper library of its shell.
std::string bash_completion(const ProgramDoc& doc);
std::string zsh_completion(const ProgramDoc& doc);
std::string fish_completion(const ProgramDoc& doc);

// The words a command line may name as its command: the grammar's commands, then the parser's
// "help" command when the grammar has one.
std::vector<cli::Command> command_words(const ProgramDoc& doc);

// The program name made into a shell function name.
std::string function_name(std::string_view program);

} // namespace docs
