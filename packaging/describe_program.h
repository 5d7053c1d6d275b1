#pragma once

#include "error/error.h"
#include "program_doc.h"

#include <string_view>

namespace docs {

// The documentation of trelk-controller, taken from the tables and texts the program itself
// uses: its grammar, the parser's help texts and the shell's help listing.
error::Result<ProgramDoc> describe_program(std::string_view version);

} // namespace docs
