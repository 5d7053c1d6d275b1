/*
 * Runs the pull reader over JSON texts and compares what it yields, where it stops and how it
 * words a refusal. One table of texts and expected messages feeds three tests: the exact messages,
 * agreement with Boost.JSON on acceptance, and agreement of checked with unchecked raw values.
 * Other tests step small readers token by token, and the last converts number texts directly.
 * Including src.hpp compiles Boost.JSON into this translation unit, so no other one in the program
 * may do the same.
 */
#include "json/reader.h"

#include <boost/json/src.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::literals;

// Reads a whole text as one value, as a caller that wants only to check it would.
std::string check(std::string_view text) {
    json::Reader reader(text);
    // Skipping checks the grammar of the first value only; what follows it is left to finish().
    // For "1 2" the skip succeeds after the 1, and finish() then reports trailing characters at
    // column 3.
    if (auto skipped = reader.skip_value(); !skipped)
        return skipped.error().message;
    if (auto finished = reader.finish(); !finished)
        return finished.error().message;
    return "";
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct Case {
    // A std::string rather than a C string, because some texts contain a zero byte; their literals
    // carry the s suffix, without which the text would end at that byte.
    std::string text;
    std::string error; // empty: accepted
};

// Accepted and refused texts; a refusal's position is the last byte consumed.
const std::vector<Case> strictness = {
    {"null", ""},
    {" true ", ""},
    {"false", ""},
    {"0", ""},
    {"-0", ""},
    {"-12.5e-3", ""},
    {"1E+2", ""},
    {"18446744073709551616", ""},
    {"[]", ""},
    {"{}", ""},
    {"[1,[2,{\"a\":[],\"a\":{}}]]", ""},
    {" \t\r\n[ ]\n", ""},
    {R"("\"\\\/\b\f\n\r\t")", ""},
    {R"("\u0000")", ""},
    {R"("\ud83d\ude00")", ""},
    {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"", ""},
    {nested(128), ""},

    {"", "EOF while parsing a value at line 1 column 0"},
    {"  ", "EOF while parsing a value at line 1 column 2"},
    {"\"a\0b\""s,
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"1\0"s, "trailing characters at line 1 column 2"},
    {"\0"s, "expected value at line 1 column 1"},
    {"\"a\tb\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"\"a\nb\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
    {"\"\x1f\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
    {R"("\ud800")", "lone leading surrogate in hex escape at line 1 column 7"},
    {R"("\ud800x")", "lone leading surrogate in hex escape at line 1 column 7"},
    {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
    {R"("\udc00")", "lone trailing surrogate in hex escape at line 1 column 7"},
    {R"("\x")", "invalid escape at line 1 column 3"},
    {R"("\u12g4")", "invalid hex escape at line 1 column 6"},
    {"\"\xc0\x80\"", "invalid UTF-8 in string at line 1 column 2"},
    {"\"\xe0\x80\x80\"", "invalid UTF-8 in string at line 1 column 3"},
    {"\"\xf0\x80\x80\x80\"", "invalid UTF-8 in string at line 1 column 3"},
    {"\"\xed\xa0\x80\"", "invalid UTF-8 in string at line 1 column 3"},
    {"\"\xf4\x90\x80\x80\"", "invalid UTF-8 in string at line 1 column 3"},
    {"\"\xf5\x80\x80\x80\"", "invalid UTF-8 in string at line 1 column 2"},
    {"\"\x80\"", "invalid UTF-8 in string at line 1 column 2"},
    {"\"\xe2\x82\"", "invalid UTF-8 in string at line 1 column 4"},
    {"\"\xe2\x82", "EOF while parsing a string at line 1 column 3"},
    // at the end of the text: a byte that starts nothing, or one that starts a character
    {"\"\xff", "invalid UTF-8 in string at line 1 column 2"},
    {"\"\xc3", "EOF while parsing a string at line 1 column 2"},
    {"\"\xf0\x9f\x98", "EOF while parsing a string at line 1 column 4"},
    {"\"abc", "EOF while parsing a string at line 1 column 4"},
    {nested(129), "recursion limit exceeded at line 1 column 129"},
    {std::string(1'000'000, '['), "recursion limit exceeded at line 1 column 129"},
    {"[1] x", "trailing characters at line 1 column 5"},
    {"{}}", "trailing characters at line 1 column 3"},
    {"1 2", "trailing characters at line 1 column 3"},
    {"01", "invalid number at line 1 column 2"},
    {"-01", "invalid number at line 1 column 3"},
    {"1.", "invalid number at line 1 column 2"},
    {"1.e5", "invalid number at line 1 column 3"},
    {".5", "expected value at line 1 column 1"},
    {"+1", "expected value at line 1 column 1"},
    {"-", "invalid number at line 1 column 1"},
    {"-x", "invalid number at line 1 column 2"},
    {"1e", "invalid number at line 1 column 2"},
    {"1e+", "invalid number at line 1 column 3"},
    {"NaN", "expected value at line 1 column 1"},
    {"Infinity", "expected value at line 1 column 1"},
    {"-Infinity", "invalid number at line 1 column 2"},
    {"tru", "EOF while parsing a value at line 1 column 3"},
    {"trUe", "invalid literal at line 1 column 3"},
    {"nul", "EOF while parsing a value at line 1 column 3"},
    {"[1,]", "trailing comma at line 1 column 4"},
    {"{\"a\":1,}", "trailing comma at line 1 column 8"},
    {"[1 2]", "expected `,` or `]` at line 1 column 4"},
    {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
    {"{\"a\" 1}", "expected `:` at line 1 column 6"},
    {"{1:2}", "key must be a string at line 1 column 2"},
    {"{\"a\":1,2}", "key must be a string at line 1 column 8"},
    {"[", "EOF while parsing a value at line 1 column 1"},
    {"[1", "EOF while parsing a list at line 1 column 2"},
    {"{", "EOF while parsing an object at line 1 column 1"},
    {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
    {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
    {"\f1", "expected value at line 1 column 1"},
    {"\xc2\xa0"
     "1",
     "expected value at line 1 column 1"},
    {"[\n1,\n x]", "expected value at line 3 column 2"},
    {"[\n", "EOF while parsing a value at line 2 column 0"},
    {"'a'", "expected value at line 1 column 1"},
};

TEST(Reader, AcceptsExactlyTheJsonGrammar) {
    // The whole message is compared, position included. Only the first 40 bytes of a text are
    // printed, since one of them is a million brackets long.
    for (const Case& c : strictness)
        EXPECT_EQ(check(c.text), c.error) << "text: " << c.text.substr(0, 40);
}

// A second opinion on accept or refuse, from an independent reader held to the same rules.
TEST(Reader, AgreesWithBoostJsonOnAcceptance) {
    for (const Case& c : strictness) {
        boost::json::parse_options options;
        // Boost's default limit of 32 levels would refuse nested(128), which the table accepts.
        // With both limits at 128, nested(128) passes and nested(129) fails in both.
        options.max_depth = json::Reader::max_depth;
        boost::system::error_code ec;
        // This overload reports a refusal through `ec` instead of throwing, and it takes the text
        // as a whole, so trailing characters set `ec` too.
        boost::json::parse(c.text, ec, {}, options);
        EXPECT_EQ(!ec, c.error.empty())
            << "text: " << c.text.substr(0, 40) << " boost: " << ec.message();
    }
}

TEST(Reader, YieldsTokensInOrder) {
    json::Reader reader(R"( {"k": [1, -2, 3.5, 4e1, "s", true, false, null], "e": {}} )");
    std::vector<std::pair<json::TokenKind, std::string>> seen;
    for (;;) {
        auto token = reader.next();
        ASSERT_TRUE(token) << token.error().message;
        if (token->kind == json::TokenKind::End)
            break;
        // The text is copied because a decoded string may be a view into the reader's buffer,
        // valid only until the next token.
        seen.emplace_back(token->kind, std::string(token->text));
    }
    using K = json::TokenKind;
    // Brackets and literals carry no text, and commas and colons yield no token. A key comes
    // without its quotes, a number as written: 4e1 is not turned into 40.
    std::vector<std::pair<K, std::string>> expected = {
        {K::ObjectBegin, ""}, {K::Key, "k"},        {K::ArrayBegin, ""}, {K::Number, "1"},
        {K::Number, "-2"},    {K::Number, "3.5"},   {K::Number, "4e1"},  {K::String, "s"},
        {K::True, ""},        {K::False, ""},       {K::Null, ""},       {K::ArrayEnd, ""},
        {K::Key, "e"},        {K::ObjectBegin, ""}, {K::ObjectEnd, ""},  {K::ObjectEnd, ""},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(reader.finish());
}

TEST(Reader, PeekConsumesNothingOfTheToken) {
    json::Reader reader(R"(["x"])");
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.peek().value(), json::TokenKind::String);
    EXPECT_EQ(reader.peek().value(), json::TokenKind::String);
    EXPECT_EQ(reader.next().value().text, "x");
    // fail() shows where the reader stands: the bracket is column 1 and "x" with its quotes covers
    // columns 2 to 4, so exactly one token was consumed after the bracket.
    EXPECT_EQ(reader.fail("here").error().message, "here at line 1 column 4");
}

TEST(Reader, NumberKindsFollowTheirText) {
    struct NumberCase {
        std::string_view text;
        json::NumberKind kind;
    };
    // The kind comes from the spelling and not from the value: -0 is Negative, 1.0 is a Fraction
    // though whole. An exponent outranks both sign and fraction, so -1.5E-2 is an Exponent.
    const NumberCase cases[] = {
        {"0", json::NumberKind::Unsigned},       {"-0", json::NumberKind::Negative},
        {"1.0", json::NumberKind::Fraction},     {"1e3", json::NumberKind::Exponent},
        {"-1.5E-2", json::NumberKind::Exponent},
    };
    for (const NumberCase& c : cases) {
        json::Reader reader(c.text);
        auto token = reader.next();
        ASSERT_TRUE(token);
        EXPECT_EQ(token->text, c.text);
        EXPECT_EQ(token->number_kind, c.kind) << c.text;
    }
}

TEST(Reader, StringsWithoutEscapesAreViewsIntoTheInput) {
    std::string text = R"(["plain", "tab\there \u00e9 \ud83d\ude00 \u0000!"])";
    json::Reader reader(text);
    ASSERT_TRUE(reader.next());
    auto plain = reader.next();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, "plain");
    // Equal addresses prove that nothing was copied. The offset 2 skips the bracket and the
    // opening quote.
    EXPECT_EQ(plain->text.data(), text.data() + 2);
    auto escaped = reader.next();
    ASSERT_TRUE(escaped);
    // The surrogate pair becomes one character of four bytes and the escaped U+0000 a real zero
    // byte; the s suffix keeps the expected text from ending there.
    EXPECT_EQ(escaped->text, "tab\there \xc3\xa9 \xf0\x9f\x98\x80 \0!"s);
}

TEST(Reader, RawValueIsTheExactTextOfOneValue) {
    std::string_view text = R"({"a": [1, {"b": "\"}"}] , "c": 2})";
    json::Reader reader(text);
    ASSERT_TRUE(reader.next());
    ASSERT_EQ(reader.next().value().text, "a");
    // The space after the colon and the one before the comma are not part of the text. The brace
    // inside the string, behind an escaped quote, must not be taken for the end of the object.
    EXPECT_EQ(reader.raw_value().value(), R"([1, {"b": "\"}"}])");
    ASSERT_EQ(reader.next().value().text, "c");
    EXPECT_EQ(reader.raw_value().value(), "2");
    ASSERT_EQ(reader.next().value().kind, json::TokenKind::ObjectEnd);
    EXPECT_TRUE(reader.finish());
}

// Where the checked value ends, the unchecked one ends too, and the reader goes on alike.
TEST(Reader, UncheckedRawValueEndsWhereTheCheckedOneDoes) {
    // The first text hides brackets behind an escaped quote and ends a string in two escaped
    // backslashes, so the quote after them really closes it. nested(126) fills the limit exactly:
    // 126 levels inside the two of `outer` make 128.
    const std::vector<std::string> extra = {R"([{"a": "\"}]"}, "x\\\\"])", nested(126)};
    std::vector<std::string> texts = extra;
    // Refused texts stay out, because the two calls promise the same end only for a value that is
    // valid inside.
    for (const Case& c : strictness)
        if (c.error.empty())
            texts.push_back(c.text);
    for (const std::string& text : texts) {
        std::string outer = "[{\"r\": " + text + " , \"z\": 1}]";
        json::Reader checked(outer), unchecked(outer);
        for (json::Reader* reader : {&checked, &unchecked}) {
            ASSERT_TRUE(reader->next());
            ASSERT_TRUE(reader->next());
            ASSERT_TRUE(reader->next()); // "r"
        }
        auto whole = checked.raw_value();
        if (!whole) { // nested too deep once inside two levels
            // nested(128) gets here, with 130 levels in total; leaving the inside unchecked does
            // not lift the limit.
            EXPECT_FALSE(unchecked.raw_value_unchecked()) << text;
            continue;
        }
        EXPECT_EQ(unchecked.raw_value_unchecked().value(), *whole) << text;
        // Reading on to the end tests the state left behind as well as the returned text: a wrong
        // nesting level would show at the closing brackets.
        for (json::Reader* reader : {&checked, &unchecked}) {
            EXPECT_EQ(reader->next().value().text, "z") << text;
            EXPECT_TRUE(reader->skip_value());
            EXPECT_EQ(reader->next().value().kind, json::TokenKind::ObjectEnd);
            EXPECT_EQ(reader->next().value().kind, json::TokenKind::ArrayEnd);
            EXPECT_TRUE(reader->finish()) << text;
        }
    }
}

TEST(Reader, UncheckedRawValueLeavesTheInsideButNotTheNesting) {
    auto unchecked = [](std::string_view text) {
        json::Reader reader(text);
        return reader.raw_value_unchecked();
    };
    // A missing comma, a missing colon and a cut literal pass, and the bracket inside the string
    // does not close the array. The text ends at the matching bracket, leaving the 3 unread.
    EXPECT_EQ(unchecked(R"([1 2, {"a" "]"}, tru] 3)").value(), R"([1 2, {"a" "]"}, tru])");
    EXPECT_EQ(unchecked(" 12 ").value(), "12");
    EXPECT_FALSE(unchecked("01")); // a scalar is checked
    EXPECT_FALSE(unchecked(nested(129)));
    EXPECT_FALSE(unchecked(R"([1, "]")"));
    // The text ends in a backslash with nothing behind it to escape; the scan has to fail there
    // and not step past the end.
    EXPECT_FALSE(unchecked(R"(["\)"));
    EXPECT_FALSE(unchecked("[[]"));
}

TEST(Reader, SkippingStillChecksEverything) {
    json::Reader reader(R"([{"a": "\q"}])");
    auto skipped = reader.skip_value();
    ASSERT_FALSE(skipped);
    // Column 10 is the q, the byte found wrong. The empty list is compared too: this failure
    // carries no causes.
    EXPECT_EQ(skipped.error(), (error::Error{"invalid escape at line 1 column 10", {}}));
}

// Taken at once only in the one compact form; anything else is left whole for the token reader,
// which then sees exactly what it would have seen.
TEST(Reader, PlainStringsAreTakenOnlyInTheirCompactForm) {
    const json::PlainObjectForm<"id", "state"> keys;
    struct Case {
        std::string_view text;
        bool taken;
        std::string_view id = {};
        std::string_view state = {};
    };
    // The refused rows are valid JSON and depart from the form by a space, swapped keys, an extra
    // member, an escape, a non-ASCII byte, a number, a missing member or an array. The 1 behind
    // the object shows later where the reader stands.
    const Case cases[] = {
        {R"([{"id":"a-1","state":"Done"},1])", true, "a-1", "Done"},
        {R"([{"id":"","state":""},1])", true, "", ""},
        {R"([{"id": "a","state":"b"},1])", false},
        {R"([{"state":"b","id":"a"},1])", false},
        {R"([{"id":"a","state":"b","x":1},1])", false},
        {R"([{"id":"a\"","state":"b"},1])", false},
        {R"([{"id":"\u00e9","state":"b"},1])", false},
        {"[{\"id\":\"\u00e9\",\"state\":\"b\"},1]", false},
        {R"([{"id":1,"state":"b"},1])", false},
        {R"([{"id":"a"},1])", false},
        {R"([["id","a"],1])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        json::Reader reader(c.text);
        ASSERT_EQ(reader.next()->kind, json::TokenKind::ArrayBegin);
        std::string_view values[2];
        auto taken = reader.take_plain_strings(keys, values);
        // The outer result says that nothing failed, the inner one whether the object was taken.
        // Not having the plain form is no failure.
        ASSERT_TRUE(taken);
        EXPECT_EQ(*taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(values[0], c.id);
            EXPECT_EQ(values[1], c.state);
        } else
            ASSERT_TRUE(reader.skip_value()); // the whole value is still there
        auto after = reader.next();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->text, "1");
        EXPECT_TRUE(reader.next());
        EXPECT_TRUE(reader.finish());
    }
    // The 128 arrays use up the nesting limit, so the object would be level 129.
    // take_plain_strings() looks at the depth before it matches, and gives false although the
    // object has the plain form. The text has a name because the reader keeps only a view of it.
    const std::string deep_text =
        std::string(128, '[') + R"({"id":"a","state":"b"})" + std::string(128, ']');
    json::Reader deep(deep_text);
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(deep.next());
    std::string_view values[2];
    EXPECT_FALSE(*deep.take_plain_strings(keys, values)) << "beyond the nesting limit";
}

TEST(Number, WholeNumbersConvertOnlyWhenExactAndInRange) {
    using json::NumberKind;
    // The largest 64-bit value converts, and the next one gives no value instead of wrapping round
    // to 0.
    EXPECT_EQ(json::to_u64({"18446744073709551615", NumberKind::Unsigned}), 18446744073709551615u);
    EXPECT_EQ(json::to_u64({"18446744073709551616", NumberKind::Unsigned}), std::nullopt);
    EXPECT_EQ(json::to_u64({"-1", NumberKind::Negative}), std::nullopt);
    // The kind decides here: 1.0 and 1e3 are whole in value but not in spelling, and are refused.
    EXPECT_EQ(json::to_u64({"1.0", NumberKind::Fraction}), std::nullopt);
    EXPECT_EQ(json::to_u64({"1e3", NumberKind::Exponent}), std::nullopt);
    EXPECT_EQ(json::to_i32({"2147483647", NumberKind::Unsigned}), 2147483647);
    EXPECT_EQ(json::to_i32({"-2147483648", NumberKind::Negative}), -2147483647 - 1);
    EXPECT_EQ(json::to_i32({"2147483648", NumberKind::Unsigned}), std::nullopt);
    EXPECT_EQ(json::to_i32({"-2147483649", NumberKind::Negative}), std::nullopt);
    EXPECT_EQ(json::to_i64({"-9223372036854775808", NumberKind::Negative}),
              std::numeric_limits<std::int64_t>::min());
}

} // namespace
