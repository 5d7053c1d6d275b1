/*
 * Pins down what json::read, read_each and read_fields return for given texts, including the exact
 * wording, line and column of each expected error. Sample types in namespace shapes describe
 * themselves through json_schema overloads, which the tests use by naming the type to read.
 * Failure tests are mostly tables of Case entries run through error_of, which turns a successful
 * read into an empty string. Strict takes another path: its record is a constant passed to
 * read_fields together with a Reader, so the test can also check which fields occurred.
 */
#include "json/read.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace shapes {

enum class Color { Red, Green };
// The pointer parameter is unnamed and unused; its type alone selects the overload, so every
// sample type can share the name json_schema.
constexpr auto json_schema(const Color*) {
    return json::enumeration<Color>("Color", "Red", "Green");
}

enum class Size { Small, Medium, Large };
constexpr auto json_schema(const Size*) {
    // Three variants rather than two, because the error text differs: two names are joined by
    // "or", three are listed after "one of".
    return json::enumeration<Size>("Size", "Small", "Medium", "Large");
}

struct Point {
    std::uint64_t x = 0;
    std::int32_t y = 0;
    // Optional in both senses: the key may be missing or its value may be null, and both give an
    // empty optional. The plain fields x and y must be present.
    std::optional<std::string> label;
    bool operator==(const Point&) const = default;
};
constexpr auto json_schema(const Point*) {
    // The order of the fields matters, since a record can also be read from an array: `[7, 1,
    // "p"]` fills x, y and label in this order.
    return json::Record{"Point", json::field("x", &Point::x), json::field("y", &Point::y),
                        json::field("label", &Point::label)};
}

struct Tag {
    std::string name;
    bool operator==(const Tag&) const = default;
};
constexpr auto json_schema(const Tag*) {
    return json::Record{"Tag", json::field("name", &Tag::name)};
}

struct Paint {
    Color color = Color::Red;
    std::vector<Size> sizes;
    bool operator==(const Paint&) const = default;
};
constexpr auto json_schema(const Paint*) {
    return json::Record{"Paint", json::field("color", &Paint::color),
                        json::field("sizes", &Paint::sizes)};
}

// Strict: an object only, no unknown keys; `extra` may be missing but its null is a value.
struct Strict {
    std::string name;
    // Holds the source text of the value. A null therefore arrives as the text `null`, while a
    // missing key leaves the text empty.
    json::Raw extra;
};
// Not tied to Strict by a json_schema overload; the test passes this constant to read_fields
// itself. The field order fixes the bits of the FieldSet: name is 1, extra is 2.
constexpr auto strict_record =
    json::Record{"Strict", json::field("name", &Strict::name),
                 json::field("extra", &Strict::extra, json::Presence::Optional)}
        .objects_only()
        .deny_unknown_keys();

} // namespace shapes

namespace {

// Returns the message of a failed read, or an empty string when the read succeeded, which is why
// an empty Case::error stands for success. It also checks that a failure carries no nested causes.
template <class T>
std::string error_of(std::string_view text) {
    auto value = json::read<T>(text);
    if (value)
        return "";
    EXPECT_TRUE(value.error().causes.empty());
    return value.error().message;
}

struct Case {
    std::string_view text;
    std::string error; // empty: read
};

TEST(Read, RecordsFromObjectsAndArrays) {
    using shapes::Point;
    EXPECT_EQ(json::read<Point>(R"({"y": -3, "x": 7, "label": "p"})"), (Point{7, -3, "p"}));
    EXPECT_EQ(json::read<Point>(R"({"x": 7, "y": 0, "label": null})"), (Point{7, 0, {}}));
    EXPECT_EQ(json::read<Point>(R"({"x": 7, "y": 0})"), (Point{7, 0, {}}));
    // Unknown keys are skipped with their whole value. The inner `x` keys sit inside the skipped
    // `z`, so they neither fill Point::x nor count as duplicates of it.
    EXPECT_EQ(json::read<Point>(R"({"z": {"x": [{"x": 1}]}, "x": 7, "y": 1, "w": null})"),
              (Point{7, 1, {}}));
    EXPECT_EQ(json::read<Point>(R"({"\u0078": 7, "y": 0})"), (Point{7, 0, {}}));
    EXPECT_EQ(json::read<Point>(R"([7, 1, "p"])"), (Point{7, 1, "p"}));
    EXPECT_EQ(json::read<Point>(R"([7, 1, null])"), (Point{7, 1, {}}));
}

TEST(Read, RecordFailures) {
    // Columns tell how far the reader had got. A duplicate is reported at the closing quote of the
    // second key (column 20 in the first case), a missing field at the closing brace. A wrong
    // array length is reported at the closing bracket, after the surplus elements have been
    // counted: five in `[1, 2, null, 4, 5]`.
    const Case cases[] = {
        {R"({"x": 1, "y": 2, "x": 1})", "duplicate field `x` at line 1 column 20"},
        {R"({"x": 1, "label": null, "y": 2, "label": null})",
         "duplicate field `label` at line 1 column 39"},
        {"{}", "missing field `x` at line 1 column 2"},
        {R"({"x": 1})", "missing field `y` at line 1 column 8"},
        {R"({"label": "p", "y": 1})", "missing field `x` at line 1 column 22"},
        {"[]", "invalid length 0, expected struct Point with 3 elements at line 1 column 2"},
        {"[1, 2]", "invalid length 2, expected struct Point with 3 elements at line 1 column 6"},
        {"[1, 2, null, 4, 5]",
         "invalid length 5, expected struct Point with 3 elements at line 1 column 18"},
        {R"("x")", R"(invalid type: string "x", expected struct Point at line 1 column 3)"},
        {"7", "invalid type: integer `7`, expected struct Point at line 1 column 1"},
        {"null", "invalid type: null, expected struct Point at line 1 column 4"},
        {R"({"x": 1, "y": 2} x)", "trailing characters at line 1 column 18"},
        {R"({"x": 1, "y": 2, "label": 5})",
         "invalid type: integer `5`, expected a string at line 1 column 27"},
        {R"({"x": 1, "y": 2147483648})",
         "invalid type: integer `2147483648`, expected i32 at line 1 column 24"},
        {"{\n  \"x\": 1,\n  \"y\": true\n}",
         "invalid type: boolean `true`, expected i32 at line 3 column 11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of<shapes::Point>(c.text), c.error) << c.text;
    EXPECT_EQ(error_of<shapes::Tag>("[]"),
              "invalid length 0, expected struct Tag with 1 element at line 1 column 2");
}

TEST(Read, UnsignedWholeNumbersOnly) {
    // The largest u64, 2^64 - 1. The table below holds the next number up, which no longer counts
    // as an integer and is reported as floating point.
    EXPECT_EQ(json::read<std::uint64_t>("18446744073709551615"), 18446744073709551615u);
    EXPECT_EQ(json::read<std::uint64_t>(" 0 "), 0u);
    // Scalars are reported at their last byte, but a sequence or map at the byte before its
    // bracket, because the type is refused before the bracket is consumed: hence column 0 for
    // `[1]` and 1 for ` {}`. Strings of up to 16 bytes are quoted in the message, and the 17-byte
    // one is not.
    const Case cases[] = {
        {"-1", "invalid type: integer `-1`, expected u64 at line 1 column 2"},
        {"1.0", "invalid type: floating point `1.0`, expected u64 at line 1 column 3"},
        {"1e3", "invalid type: floating point `1e3`, expected u64 at line 1 column 3"},
        {"18446744073709551616",
         "invalid type: floating point `18446744073709551616`, expected u64 at line 1 column 20"},
        {"-9223372036854775809",
         "invalid type: floating point `-9223372036854775809`, expected u64 at line 1 column 20"},
        {R"("5")", R"(invalid type: string "5", expected u64 at line 1 column 3)"},
        {R"("a\"b")", R"(invalid type: string "a\"b", expected u64 at line 1 column 6)"},
        {R"("sixteen bytes ok")",
         R"(invalid type: string "sixteen bytes ok", expected u64 at line 1 column 18)"},
        // Longer texts may be secrets sent in the wrong place: only their length is told.
        {R"("seventeen bytes!!")",
         "invalid type: string of 17 bytes, expected u64 at line 1 column 19"},
        {"11111111111111111111111111111111111111111.5",
         "invalid type: floating point of 43 digits, expected u64 at line 1 column 43"},
        {"false", "invalid type: boolean `false`, expected u64 at line 1 column 5"},
        {"[1]", "invalid type: sequence, expected u64 at line 1 column 0"},
        {" {}", "invalid type: map, expected u64 at line 1 column 1"},
        {"01", "invalid number at line 1 column 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of<std::uint64_t>(c.text), c.error) << c.text;
}

TEST(Read, Enumerations) {
    using shapes::Color, shapes::Size;
    EXPECT_EQ(json::read<Color>(R"("Green")"), Color::Green);
    // A variant may also be written as an object with the variant as its single key and null as
    // the value.
    EXPECT_EQ(json::read<Color>(R"({"Green": null})"), Color::Green);
    EXPECT_EQ(json::read<Size>(R"( { "Large" : null } )"), Size::Large);
    EXPECT_EQ(json::variant_name(Size::Medium), "Medium");
    // In the object form the name is checked as soon as the key is read, so `{"green": null}`
    // fails at column 8. Surplus keys are counted up to the closing brace, so the two-key case
    // fails at column 28.
    const Case color_cases[] = {
        {R"("green")", "unknown variant `green`, expected `Red` or `Green` at line 1 column 7"},
        {R"({"green": null})",
         "unknown variant `green`, expected `Red` or `Green` at line 1 column 8"},
        {R"({"Green": 1})", "invalid type: integer `1`, expected unit at line 1 column 11"},
        {R"({"Green": {}})", "invalid type: map, expected unit at line 1 column 10"},
        {R"({"Green": null, "Red": null})",
         "invalid length 2, expected a map with a single key at line 1 column 28"},
        {"{}", "invalid length 0, expected a map with a single key at line 1 column 2"},
        {"1", "invalid type: integer `1`, expected enum Color at line 1 column 1"},
        {"[]", "invalid type: sequence, expected enum Color at line 1 column 0"},
        // A made-up name reaches a terminal: escaped as a message shows it.
        {R"("\u001b[2J\u009b\u202e`")",
         R"(unknown variant `\u{1b}[2J\u{9b}\u{202e}``, expected `Red` or `Green` at line 1 column 24)"},
        {R"({"\u001b": null})",
         R"(unknown variant `\u{1b}`, expected `Red` or `Green` at line 1 column 9)"},
    };
    for (const Case& c : color_cases)
        EXPECT_EQ(error_of<Color>(c.text), c.error) << c.text;
    EXPECT_EQ(
        error_of<Size>(R"("Huge")"),
        "unknown variant `Huge`, expected one of `Small`, `Medium`, `Large` at line 1 column 6");
}

TEST(Read, ListsKeepOrderAndFailWhole) {
    using shapes::Paint, shapes::Size;
    // Repeated elements are kept, and in their order.
    EXPECT_EQ(json::read<Paint>(R"({"color": "Red", "sizes": ["Large", "Small", "Large"]})"),
              (Paint{shapes::Color::Red, {Size::Large, Size::Small, Size::Large}}));
    EXPECT_EQ(json::read<std::vector<shapes::Tag>>("[]").value(), std::vector<shapes::Tag>{});
    EXPECT_EQ(error_of<std::vector<shapes::Tag>>(R"({"tags": []})"),
              "invalid type: map, expected a sequence at line 1 column 0");
    EXPECT_EQ(error_of<std::vector<shapes::Tag>>(R"([{"name": "a"}, {"name": 1}])"),
              "invalid type: integer `1`, expected a string at line 1 column 26");
    EXPECT_EQ(error_of<std::vector<std::string>>(R"(["a",])"), "trailing comma at line 1 column 6");
}

TEST(Read, EachElementAsReadAgreesWithTheWholeList) {
    using shapes::Tag;
    // Covers an element in array form, an empty list, a value that is no list, a bad element after
    // a good one, a missing field, text after the list and a trailing comma.
    const std::string_view texts[] = {
        R"([{"name": "a"}, ["b"], {"name": "a long name that needs a buffer"}, {"name": "c"}])",
        "[]",
        R"({"tags": []})",
        R"([{"name": "a"}, {"name": 1}])",
        R"([{"name": "a"}, {}])",
        R"([{"name": "a"}] [])",
        R"([{"name": "a"},])",
    };
    for (std::string_view text : texts) {
        std::vector<Tag> seen;
        auto each = json::read_each<Tag>(text, [&](const Tag& tag) { seen.push_back(tag); });
        auto whole = json::read<std::vector<Tag>>(text);
        // ASSERT_EQ leaves the test on a mismatch, so below this line both results succeeded or
        // both failed, and each.error() is read only when there is an error. On failure `seen` is
        // not compared.
        ASSERT_EQ(each.has_value(), whole.has_value()) << text;
        if (whole)
            EXPECT_EQ(seen, *whole) << text;
        else
            EXPECT_EQ(each.error(), whole.error()) << text;
    }
}

TEST(Read, NullOnly) {
    EXPECT_TRUE(json::read<json::Null>(" null "));
    EXPECT_EQ(error_of<json::Null>("{}"), "invalid type: map, expected unit at line 1 column 0");
    EXPECT_EQ(error_of<json::Null>("true"),
              "invalid type: boolean `true`, expected unit at line 1 column 4");
    EXPECT_EQ(error_of<json::Null>("nul"), "EOF while parsing a value at line 1 column 3");
}

TEST(Read, FieldSetTellsWhatOccurred) {
    auto read_strict =
        [](std::string_view text) -> error::Result<std::pair<json::FieldSet, std::string>> {
        json::Reader reader(text);
        shapes::Strict out;
        json::FieldSet seen = TRY(json::read_fields(reader, shapes::strict_record, out));
        // read_fields stops after the record; finish() is what rejects further text behind it.
        TRY(reader.finish());
        return std::pair{seen, std::string(out.extra.text)};
    };
    // One bit per field in record order: name alone gives 1, name and extra give 1 + 2 = 3,
    // whichever key comes first.
    EXPECT_EQ(read_strict(R"({"name": "n"})").value(),
              (std::pair<json::FieldSet, std::string>{1, ""}));
    EXPECT_EQ(read_strict(R"({"extra": null, "name": "n"})").value(),
              (std::pair<json::FieldSet, std::string>{3, "null"}));
    // Spacing inside the raw value is kept, while the space between it and the outer brace is not
    // part of it.
    EXPECT_EQ(read_strict(R"({"name": "n", "extra": {"a" : [1, 2]} })").value().second,
              R"({"a" : [1, 2]})");
    EXPECT_EQ(read_strict(R"({"name": "n", "other": 1})").error().message,
              "unknown field `other`, expected `name` or `extra` at line 1 column 21");
    // The column counts bytes of the source, not of the decoded key: the escaped key ends at
    // column 41. In the message control and direction characters are escaped, but the quote and
    // backslash appear bare.
    EXPECT_EQ(read_strict(R"({"name": "n", "\u001b[2J\u009b\u202e\"\\": 1})").error().message,
              R"(unknown field `\u{1b}[2J\u{9b}\u{202e}"\`, expected `name` or `extra` at line 1 )"
              R"(column 41)");
    EXPECT_EQ(read_strict(R"(["n"])").error().message,
              "invalid type: sequence, expected struct Strict at line 1 column 0");
}

} // namespace
