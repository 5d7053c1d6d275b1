#include "json/plain_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Matches `text` with the form `Form` from its start, and every proper start of it.
template <class Form>
void expect_whole(const std::string& text, const std::vector<std::string_view>& expected) {
    std::string_view values[Form::size];
    // The comma shows that a match stops at the closing brace and leaves what follows out of the
    // length. The views in `values` point into this string, so they are compared before the loop
    // below overwrites them with views of temporaries.
    const std::string followed = text + ",";
    json::PlainObject found = Form::match(followed, values);
    ASSERT_EQ(found.match, json::PlainMatch::Whole) << text;
    EXPECT_EQ(found.length, text.size()) << text;
    EXPECT_EQ(std::vector<std::string_view>(std::begin(values), std::end(values)), expected);
    for (std::size_t n = 0; n < text.size(); ++n)
        EXPECT_EQ(Form::match(text.substr(0, n), values).match, json::PlainMatch::Beginning)
            << text.substr(0, n);
}

TEST(PlainObject, FormsOfAnyNumberOfKeys) {
    using One = json::PlainObjectForm<"k">;
    using Three = json::PlainObjectForm<"a", "bc", "d">;
    expect_whole<One>(R"({"k":"v w"})", {"v w"});
    expect_whole<One>(R"({"k":""})", {""});
    expect_whole<Three>(R"({"a":"1","bc":"","d":"x y"})", {"1", "", "x y"});

    // Each text departs from {"k":"..."} in one respect: a second key, a blank, an escape, a
    // longer key, a non-ASCII byte, a value that is no string, an enclosing array. All are valid
    // JSON, so Other means "use the general reader", not "malformed".
    const std::string others[] = {
        R"({"k":"v","l":"w"})", R"({"k": "v"})", R"({"k":"\u0076"})", R"({"kk":"v"})",
        "{\"k\":\"\xc3\xa9\"}", R"({"k":1})",    R"([{"k":"v"}])",
    };
    std::string_view value[1];
    for (const std::string& text : others)
        EXPECT_EQ(One::match(text, value).match, json::PlainMatch::Other) << text;
    std::string_view values[3];
    // The keys are right but out of order: after "1" the form needs `","bc":"` and finds
    // `","d":"`.
    EXPECT_EQ(Three::match(R"({"a":"1","d":"","bc":""})", values).match, json::PlainMatch::Other);
}

// What stands for objects taken is as long as they were, and is of the form again.
TEST(PlainObject, WrittenAlikeKeepsCountAndLength) {
    using Three = json::PlainObjectForm<"a", "bc", "d">;
    const std::string shortest = R"({"a":"","bc":"","d":""})";
    for (std::size_t count : {1, 2, 5})
        for (std::size_t extra : {0, 1, 300}) {
            std::string text = "[";
            Three::write_alike(text, count, count * shortest.size() + extra);
            // One for the '[' already there, which must be kept, and count - 1 for the commas.
            // With count 2 and extra 1 that is 1 + 46 + 1 + 1 = 49, the shortest object being 23
            // bytes.
            EXPECT_EQ(text.size(), 1 + count * shortest.size() + extra + count - 1);
            std::string_view rest = std::string_view(text).substr(1);
            std::string_view values[3];
            for (std::size_t i = 0; i < count; ++i) {
                json::PlainObject found = Three::match(rest, values);
                ASSERT_EQ(found.match, json::PlainMatch::Whole) << text;
                // A comma follows each object but the last; passing over one there would go beyond
                // the end of the view.
                rest.remove_prefix(found.length + (i + 1 < count ? 1 : 0));
            }
            EXPECT_TRUE(rest.empty()) << text;
        }
    std::string none;
    // No objects means no commas: the early return comes before count - 1 could wrap around.
    Three::write_alike(none, 0, 0);
    EXPECT_EQ(none, "");
}

} // namespace
