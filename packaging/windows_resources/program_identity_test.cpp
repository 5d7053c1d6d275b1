/*
 * Checks make_identity through its results and its exact error messages, and dotted_version
 * through the identities it accepts. Two tests vary only the version, and the third varies the
 * name and the two texts while the version stays "1". The cases sit in tables, so a new rule
 * mostly needs a new row.
 */
#include "program_identity.h"

#include <gtest/gtest.h>

namespace windows_resources {
namespace {

// The other three arguments are acceptable, so a failure can only come from the version.
error::Result<ProgramIdentity> identity_with_version(std::string_view version) {
    return make_identity("trelk-controller", "Control tool", version, "The developers");
}

TEST(ProgramIdentity, VersionBecomesFourParts) {
    // The last row takes the largest part, 65535, at both ends and a leading zero in between,
    // which must not turn "010" into an octal 8.
    const struct {
        std::string_view version;
        std::string_view dotted;
    } cases[] = {
        {"0.1.0", "0.1.0.0"},
        {"7", "7.0.0.0"},
        {"1.2.3.4", "1.2.3.4"},
        {"65535.0.010.65535", "65535.0.10.65535"},
    };
    for (const auto& c : cases) {
        auto identity = identity_with_version(c.version);
        // ASSERT rather than EXPECT: the lines below dereference the result, which needs a value.
        ASSERT_TRUE(identity) << c.version << ": " << identity.error().message;
        EXPECT_EQ(dotted_version(*identity), c.dotted);
        // The release text stays as written: "0.1.0" is not padded, and "010" keeps its zero even
        // though the dotted form drops it.
        EXPECT_EQ(identity->version, c.version);
    }
}

TEST(ProgramIdentity, VersionsWindowsCannotNumberAreRefused) {
    // The rows cover empty parts at the start, middle and end, a fifth part, values just past
    // 65535 and far past it, signs, blanks and a suffix after a valid beginning.
    for (std::string_view version : {"", ".", "1.", ".1", "1..2", "1.2.3.4.5", "65536", "1.70000",
                                     "1.a", "-1", "+1", " 1", "1 ", "1.2-rc1"}) {
        auto identity = identity_with_version(version);
        ASSERT_FALSE(identity) << "'" << version << "'";
        EXPECT_EQ(identity.error().message,
                  "the version '" + std::string(version) +
                      "' is not one to four numbers up to 65535 joined by dots");
    }
}

TEST(ProgramIdentity, NamesAndTextsAreChecked) {
    // Each refused row has one fault, so the expected message does not depend on the order of the
    // checks. The second row shows that quotes and non-ASCII letters are fine in a description,
    // though the third-last style of name, with a non-ASCII letter, is not.
    const struct {
        std::string_view name, description, holder;
        std::string_view error; // empty when accepted
    } cases[] = {
        {"trelk-controller", "Control tool", "The developers", ""},
        {"A.b_9-z", "Werkzeug f\xc3\xbcr \"TRELK\"", "\xc2\xa9 Someone", ""},
        {"", "Control tool", "The developers",
         "the program's name '' is no assembly name (letters, digits, '.', '-', '_')"},
        {"trelk controller", "Control tool", "The developers",
         "the program's name 'trelk controller' is no assembly name (letters, digits, '.', '-', "
         "'_')"},
        {"tr\xc3\xa9lk", "Control tool", "The developers",
         "the program's name 'tr\xc3\xa9lk' is no assembly name (letters, digits, '.', '-', '_')"},
        {"trelk", "", "The developers", "the description is empty"},
        {"trelk", "two\nlines", "The developers", "the description holds a control character"},
        {"trelk", "Control tool", "\xff", "the copyright holder is not UTF-8"},
    };
    for (const auto& c : cases) {
        auto identity = make_identity(c.name, c.description, "1", c.holder);
        if (c.error.empty()) {
            ASSERT_TRUE(identity) << c.name << ": " << identity.error().message;
            EXPECT_EQ(identity->name, c.name);
            EXPECT_EQ(identity->description, c.description);
            EXPECT_EQ(identity->copyright_holder, c.holder);
        } else {
            // The error may be read only once the result is known to hold no value.
            ASSERT_FALSE(identity) << c.name;
            EXPECT_EQ(identity.error().message, c.error);
        }
    }
}

} // namespace
} // namespace windows_resources
