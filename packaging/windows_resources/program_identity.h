#pragma once

#include "error/error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace windows_resources {

// What the Windows program says about itself in its resources.
struct ProgramIdentity {
    std::string name;        // the program's name, also its assembly name and file name stem
    std::string description; // one line on what it is
    std::string version;     // the release as it is written elsewhere ("0.1.0")
    std::array<std::uint16_t, 4> version_parts; // the release as Windows numbers it
    std::string copyright_holder;
};

// Checks what Windows constrains: the name is an assembly name (ASCII letters, digits, '.',
// '-', '_'), and the version one to four dot-separated numbers up to 65535, the missing ones
// taken as 0. Texts may be any UTF-8 without control characters.
error::Result<ProgramIdentity> make_identity(std::string_view name, std::string_view description,
                                             std::string_view version,
                                             std::string_view copyright_holder);

// "0.1.0.0": the four parts, as the manifest and Windows' own tools show them.
std::string dotted_version(const ProgramIdentity& identity);

} // namespace windows_resources
