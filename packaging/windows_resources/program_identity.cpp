/*
 * Turns four plain texts into a checked ProgramIdentity and writes its version back out with dots.
 * make_identity tests the name, then the two free texts, then the version, and the first failure
 * ends it with a message naming the bad input. The manifest and the resource script build on these
 * checks instead of repeating them.
 */
#include "program_identity.h"

#include "text/decimal.h"
#include "unicode/utf8_decode.h"

#include <algorithm>
#include <charconv>

namespace windows_resources {

namespace {

// The ranges are spelled out so that the locale has no say, and the bytes of a non-ASCII letter
// fail them whether char is signed or not.
bool assembly_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

error::Result<void> check_text(std::string_view what, std::string_view text) {
    if (text.empty())
        return error::fail(std::string(what) + " is empty");
    if (!unicode::valid_utf8(text))
        return error::fail(std::string(what) + " is not UTF-8");
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
    // non-ASCII text would be refused.
    if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return error::fail(std::string(what) + " holds a control character");
    return {};
}

// Parts that are not given keep the 0 they start with, so "7" yields 7, 0, 0, 0.
error::Result<std::array<std::uint16_t, 4>> version_parts(std::string_view version) {
    std::array<std::uint16_t, 4> parts{};
    auto bad = [&] {
        return error::fail("the version '" + std::string(version) +
                           "' is not one to four numbers up to 65535 joined by dots");
    };
    std::size_t count = 0;
    const char* at = version.data();
    const char* end = version.data() + version.size();
    while (true) {
        if (count == parts.size() || at == end || *at < '0' || *at > '9')
            return bad();
        // The 16-bit target sets the limit: "65536" comes back as out of range. Leading zeros are
        // read as decimal, so "010" is 10.
        auto [next, status] = std::from_chars(at, end, parts[count++]);
        if (status != std::errc())
            return bad();
        if (next == end)
            return parts;
        if (*next != '.')
            return bad();
        // A dot promises another number: for "1." the next round starts at the end and fails.
        at = next + 1;
    }
}

} // namespace

error::Result<ProgramIdentity> make_identity(std::string_view name, std::string_view description,
                                             std::string_view version,
                                             std::string_view copyright_holder) {
    // all_of holds for an empty range, so the empty name needs its own test.
    if (name.empty() || !std::ranges::all_of(name, assembly_name_char))
        return error::fail("the program's name '" + std::string(name) +
                           "' is no assembly name (letters, digits, '.', '-', '_')");
    TRY(check_text("the description", description));
    TRY(check_text("the copyright holder", copyright_holder));
    auto parts = TRY(version_parts(version));
    return ProgramIdentity{std::string(name), std::string(description), std::string(version), parts,
                           std::string(copyright_holder)};
}

std::string dotted_version(const ProgramIdentity& identity) {
    std::string out;
    for (std::uint16_t part : identity.version_parts) {
        // Each part adds at least one digit, so `out` is empty only before the first.
        if (!out.empty())
            out += '.';
        text::append_decimal(out, part);
    }
    return out;
}

} // namespace windows_resources
