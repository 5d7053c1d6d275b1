#pragma once

#include "program_doc.h"

#include <string>

namespace docs {

// The program's manual page (section 1) in man macros.
std::string man_page(const ProgramDoc& doc);

} // namespace docs
