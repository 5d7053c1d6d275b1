/*
 * Checks the quoting of single strings, then looks for the lines of a whole script that depend on
 * the identity or the path. The fixed parts of the script are mostly left unpinned, so its layout
 * can change without touching these tests.
 */
#include "resource_script.h"

#include <gtest/gtest.h>

namespace windows_resources {
namespace {

TEST(ResourceScript, StringsAreQuotedAsWindresReadsThem) {
    const struct {
        std::string_view text, literal;
    } cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {R"(say "hi")", R"("say ""hi""")"},
        {R"(C:\build\x.manifest)", R"("C:\\build\\x.manifest")"},
        {"\xc2\xa9 caf\xc3\xa9", "\"\xc2\xa9 caf\xc3\xa9\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resource_string(c.text), c.literal) << c.text;
}

// The quotes in the description and the backslash in the path show that the script really passes
// both through resource_string.
TEST(ResourceScript, NamesTheManifestAndNumbersTheVersion) {
    auto identity = make_identity("prog", R"(A "quoted" tool)", "1.2.3.4", "Holder");
    ASSERT_TRUE(identity);
    const std::string script = resource_script(*identity, R"(out\prog.manifest)");
    // The second fragment spans two lines, so it also pins that both version statements carry the
    // same numbers.
    for (std::string_view expected : {
             R"(1 24 "out\\prog.manifest")",
             "\nFILEVERSION 1,2,3,4\nPRODUCTVERSION 1,2,3,4\n",
             R"(VALUE "FileDescription", "A ""quoted"" tool")",
             R"(VALUE "FileVersion", "1.2.3.4")",
             "VALUE \"LegalCopyright\", \"Copyright \xc2\xa9 Holder\"",
             R"(VALUE "OriginalFilename", "prog.exe")",
         })
        EXPECT_NE(script.find(expected), std::string::npos) << expected << "\nin\n" << script;
}

} // namespace
} // namespace windows_resources
