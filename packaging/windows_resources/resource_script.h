#pragma once

#include "program_identity.h"

#include <string>
#include <string_view>

namespace windows_resources {

// A resource script for mingw-w64's windres: the manifest file at `manifest_path` as RT_MANIFEST
// 1, and the version resource that Explorer's Details, PowerShell's VersionInfo and installers
// read (in US English, UTF-16 strings).
std::string resource_script(const ProgramIdentity& identity, std::string_view manifest_path);

// `text` as a string literal of a resource script read as UTF-8: a double quote doubled, a
// backslash escaped.
std::string resource_string(std::string_view text);

} // namespace windows_resources
