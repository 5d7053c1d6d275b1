/*
 * Feeds response bodies to the two answer readers and compares the id, the raw result, the error
 * object or the exact failure. Valid bodies go through both readers, which must agree; bodies
 * broken only inside the result separate them. The failure table fixes each message with its
 * position, so a change in the order of checks shows up there. The remaining tests cover the
 * rendering of errors, the names of codes and the matching of ids.
 */
#include "jsonrpc/answer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::literals;

TEST(ReadAnswer, KeepsTheResultAsRawText) {
    struct Case {
        std::string_view body;
        jsonrpc::Id::Kind id_kind;
        std::string id_text;
        std::string_view result;
    };
    using K = jsonrpc::Id::Kind;
    // Members come in different orders, and unknown ones are ignored. The id 18446744073709551615
    // is the largest that fits 64 bits, a null result counts as given, and raw text keeps its
    // inner spaces but not those around it.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":0,"result":{"balance":5}})", K::Number, "0", R"({"balance":5})"},
        {R"({"result": [1, {"a": "}"}] , "id": 18446744073709551615})", K::Number,
         "18446744073709551615", R"([1, {"a": "}"}])"},
        {R"({"id":"abc","result":null})", K::String, "abc", "null"},
        {R"({"jsonrpc":null,"id":null,"result":"x"})", K::Null, "null", R"("x")"},
        {R"({"id":7,"result":1,"other":{"deep":[{"id":1}]},"more":null})", K::Number, "7", "1"},
        {"\n{\"id\":7,\"result\":true}\r\n\t ", K::Number, "7", "true"},
    };
    for (const Case& c : cases) {
        // The two functions share one signature, so a plain list can hold them.
        for (auto read : {jsonrpc::read_answer, jsonrpc::read_answer_unchecked}) {
            auto answer = read(c.body);
            ASSERT_TRUE(answer) << c.body << ": " << answer.error().message;
            EXPECT_EQ(answer->id.kind, c.id_kind) << c.body;
            EXPECT_EQ(answer->id.to_text(), c.id_text) << c.body;
            EXPECT_EQ(answer->result, c.result) << c.body;
            EXPECT_FALSE(answer->error) << c.body;
        }
    }
}

TEST(ReadAnswer, UncheckedLeavesOnlyTheInsideOfTheResult) {
    // The result lacks a comma between 1 and 2 and has a key without a value. The full check
    // refuses that, while the unchecked one only looks for the closing bracket.
    std::string_view body = R"({"id":1,"result":[1 2, {"a"}]})";
    EXPECT_FALSE(jsonrpc::read_answer(body));
    EXPECT_EQ(jsonrpc::read_answer_unchecked(body).value().result, R"([1 2, {"a"}])");
    // What surrounds the result is still checked: stray text after it, a trailing comma, an array
    // left open, an error beside it. 01 is refused because only arrays and objects go unchecked.
    for (std::string_view wrong :
         {R"({"id":1,"result":[1] x})", R"({"id":1,"result":[1],})", R"({"id":1,"result":[[1]})",
          R"({"id":1,"result":01})", R"({"id":1,"result":[],"error":{"code":1,"message":"m"}})"})
        EXPECT_FALSE(jsonrpc::read_answer_unchecked(wrong)) << wrong;
}

TEST(ReadAnswer, ErrorObjects) {
    auto plain = jsonrpc::read_answer(
        R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found"}})");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(plain->error);
    EXPECT_EQ(plain->error->code, -32601);
    EXPECT_EQ(plain->error->message, "Method not found");
    EXPECT_EQ(plain->error->data, std::nullopt);
    EXPECT_TRUE(plain->id.matches(3));

    auto with_data =
        jsonrpc::read_answer(R"({"id":1,"error":{"data": {"x" : [1]} ,"code":5,"message":"m"}})");
    ASSERT_TRUE(with_data && with_data->error);
    EXPECT_EQ(with_data->error->data, R"({"x" : [1]})");

    auto null_data =
        jsonrpc::read_answer(R"({"id":1,"error":{"code":5,"message":"m","data":null}})");
    ASSERT_TRUE(null_data && null_data->error);
    // Null data is the same as missing data, unlike a null result, which is kept as the text null.
    EXPECT_EQ(null_data->error->data, std::nullopt);
}

TEST(ReadAnswer, Failures) {
    struct Case {
        std::string_view body;
        std::string reader_message;
    };
    // A missing member is noticed at the closing brace, a repeated one at the end of its key: the
    // second `result` is refused at column 60, before the clash with `error` is looked at. The
    // array fails at column 0, since its kind is only peeked and nothing has been consumed.
    const Case cases[] = {
        {R"({"id":0})", "missing field `result/error` at line 1 column 8"},
        {R"({"result":1})", "missing field `id` at line 1 column 12"},
        {R"({"error":{"code":1,"message":"m"}})", "missing field `id` at line 1 column 34"},
        {R"({"id":0,"result":null,"error":{"code":1,"message":"m"}})",
         "duplicate field `result and error are mutually exclusive` at line 1 column 55"},
        {R"({"id":0,"result":1,"error":{"code":1,"message":"m"},"result":2})",
         "duplicate field `result` at line 1 column 60"},
        {R"({"id":0,"id":1,"result":1})", "duplicate field `id` at line 1 column 12"},
        {R"({"jsonrpc":"2.0","jsonrpc":"2.0","id":0,"result":1})",
         "duplicate field `jsonrpc` at line 1 column 26"},
        {R"({"jsonrpc":"1.0","id":0,"result":1})",
         R"(invalid value: string "1.0", expected a string "2.0" at line 1 column 16)"},
        {R"({"jsonrpc":2,"id":0,"result":1})",
         R"(invalid type: integer `2`, expected a string "2.0" at line 1 column 12)"},
        {R"({"id":-1,"result":1})",
         "data did not match any variant of untagged enum Id at line 1 column 8"},
        {R"({"id":1.5,"result":1})",
         "data did not match any variant of untagged enum Id at line 1 column 9"},
        {R"({"id":{"a":1},"result":1})",
         "data did not match any variant of untagged enum Id at line 1 column 13"},
        {R"({"id":true,"result":1})",
         "data did not match any variant of untagged enum Id at line 1 column 10"},
        {R"({"id":0,"error":{"code":1,"message":"m","extra":1}})",
         "unknown field `extra`, expected one of `code`, `message`, `data` at line 1 column 47"},
        {R"({"id":0,"error":{"message":"m"}})", "missing field `code` at line 1 column 31"},
        {R"({"id":0,"error":{"code":1}})", "missing field `message` at line 1 column 26"},
        {R"({"id":0,"error":{"code":1,"message":"m","code":2}})",
         "duplicate field `code` at line 1 column 46"},
        {R"({"id":0,"error":{"code":2147483648,"message":"m"}})",
         "invalid type: integer `2147483648`, expected i32 at line 1 column 34"},
        {R"({"id":0,"error":null})",
         "invalid type: null, expected struct ErrorObject at line 1 column 20"},
        {R"({"id":0,"result":{"a":[1,]}})", "trailing comma at line 1 column 26"},
        {R"({"id":0,"result":1} x)", "trailing characters at line 1 column 21"},
        {"{\"id\":0,\n\"result\":1}\n\n x", "trailing characters at line 4 column 2"},
        {"[]", "invalid type: sequence, expected struct Answer at line 1 column 0"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const Case& c : cases) {
        auto answer = jsonrpc::read_answer(c.body);
        ASSERT_FALSE(answer) << c.body;
        EXPECT_EQ(answer.error().message, "Parse error: " + c.reader_message) << c.body;
        // The cause repeats the reader's message without the prefix, and is the only one.
        EXPECT_EQ(answer.error().causes, std::vector<std::string>{c.reader_message}) << c.body;
    }
}

TEST(ErrorObject, RendersOnOneLine) {
    struct Case {
        jsonrpc::ErrorObject error;
        std::string text;
    };
    // A control character without a short escape is written in hex without leading zeros, so byte
    // 1 becomes u{1}. Data goes in as raw text, its own escapes untouched. The s suffix keeps the
    // zero byte from ending the message.
    const Case cases[] = {
        {{-32601, "Method not found", std::nullopt},
         R"(ErrorObject { code: MethodNotFound, message: "Method not found", data: none })"},
        {{5, "say \"hi\" \\ \t\r\n\0 \x01 end"s, std::nullopt},
         R"(ErrorObject { code: ServerError(5), message: "say \"hi\" \\ \t\r\n\0 \u{1} end", data: none })"},
        {{-32000, "", R"({"a" : ["\n"]})"},
         R"(ErrorObject { code: ServerError(-32000), message: "", data: some({"a" : ["\n"]}) })"},
        // A message that would turn the line around, hide text or paint private glyphs.
        {{-32603, "pay \u2067\u202eNAOL\u2069\u2066 now\U000e0041\ue000\u0378", std::nullopt},
         R"(ErrorObject { code: InternalError, message: "pay \u{2067}\u{202e}NAOL\u{2069}\u{2066} now\u{e0041}\u{e000}\u{378}", data: none })"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.render(), c.text);
        EXPECT_EQ(c.error.to_error(), (error::Error{c.text, {c.text}}));
    }
}

TEST(ErrorObject, CodeNames) {
    // Codes outside the table show their number. The last row is the smallest 32-bit value, whose
    // positive counterpart does not fit the type, so negating it first would overflow.
    const std::pair<std::int32_t, std::string_view> cases[] = {
        {-32700, "ParseError"},     {-32600, "InvalidRequest"},
        {-32601, "MethodNotFound"}, {-32602, "InvalidParams"},
        {-32603, "InternalError"},  {-32007, "OversizedRequest"},
        {5, "ServerError(5)"},      {-32009, "ServerError(-32009)"},
        {0, "ServerError(0)"},      {-2147483647 - 1, "ServerError(-2147483648)"},
    };
    for (auto [code, name] : cases)
        EXPECT_EQ(jsonrpc::code_name(code), name);
}

TEST(Id, MatchesOnlyTheSameNumber) {
    // value() throws when the body is refused, so a bad id ends the test. The returned id owns its
    // text and may outlive the temporary body it was read from.
    auto read_id = [](std::string_view id) {
        return jsonrpc::read_answer(R"({"result":1,"id":)" + std::string(id) + "}").value().id;
    };
    EXPECT_TRUE(read_id("0").matches(0));
    EXPECT_FALSE(read_id("1").matches(0));
    // A string id also holds the number 0, as a null id does, so without the comparison of kinds
    // both would match request 0.
    EXPECT_FALSE(read_id(R"("0")").matches(0));
    EXPECT_FALSE(read_id("null").matches(0));
    EXPECT_EQ(read_id(R"("0")").to_text(), "0");
    EXPECT_EQ(read_id(R"("a\"b")").to_text(), "a\"b");
}

} // namespace
