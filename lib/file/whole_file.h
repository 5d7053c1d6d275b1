#pragma once

#include "error/error.h"

#include <string>
#include <string_view>

// Whole files in one call, for the tools that read inputs and write sources at build time.
namespace file {

// The file's bytes; fails with "cannot open PATH" or "cannot read PATH".
error::Result<std::string> read_whole(const std::string& path);

// Writes beside the target and renames, so that a failed run leaves no half-written file for
// the next build to take as up to date. Fails with "cannot create" or "cannot write".
error::Result<void> replace_whole(const std::string& path, std::string_view text);

} // namespace file
