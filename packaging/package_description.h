#pragma once

#include "program_doc.h"

#include <string>

namespace docs {

// The package's description as plain text: the summary line (the program's about text), then
// the first description paragraph wrapped to fit the package tools' 80 columns.
std::string package_description(const ProgramDoc& doc);

} // namespace docs
