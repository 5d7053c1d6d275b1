#pragma once

#include "program_identity.h"

#include <string>

namespace windows_resources {

// The application manifest that Windows reads from the program's resource RT_MANIFEST 1 when
// it starts it: the assembly's name and version; Windows 10 and 11 as the systems it was made
// for, so that none of the behaviour kept for older programs applies; the invoker's rights,
// never an elevation prompt; and UTF-8 as the code page of every "ANSI" interface, the C
// run-time's included.
std::string application_manifest(const ProgramIdentity& identity);

} // namespace windows_resources
