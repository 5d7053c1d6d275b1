/*
 * Tests the swap stream without a caller, by offering it text directly and by running it through
 * jsonrpc::read_elements. What `take` accepts is checked against the JSON library's own quick
 * path, so the two can't drift apart. The other tests follow a list that is taken in part and then
 * read whole, and one read whole from the start, watching that the sink sees each swap once and
 * one start.
 */
#include "api/swap_stream.h"

#include "api/schemas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Found = jsonrpc::ArrayElements::Found;

// Keeps each start length in a list, so that a second start would be seen and not just overwrite
// the first.
struct Gathered final : api::SwapSink {
    std::vector<std::size_t> starts;
    std::vector<api::Swap> swaps;
    void start(std::size_t length) override { starts.push_back(length); }
    void add(api::SwapView swap) override {
        swaps.push_back({std::string(swap.id), std::string(swap.state)});
    }
};

// What the JSON library's reader takes at once, as the stream must take it.
bool library_takes(std::string_view text) {
    const json::PlainObjectForm<"id", "state"> keys;
    std::string_view values[2];
    json::Reader reader(text);
    // Two questions in one: no error came up, and the strings were really taken.
    auto taken = reader.take_plain_strings(keys, values);
    return taken && *taken;
}

TEST(SwapStream, TakesExactlyWhatTheLibraryTakesAtOnce) {
    struct Case {
        std::string text;
        Found found;
        std::size_t length = 0; // of the element taken; 0 for the whole text
    };
    const std::string plain = R"({"id":"a","state":"Done"})";
    // The first five are taken, also with more text behind them, with empty strings, and with the
    // bounds of the plain range: space, `~` and DEL. Each of the rest departs from the form for
    // good, so that more text couldn't help: escapes, bytes outside the range, another key order,
    // blanks, a third key, or a value that isn't a string or an object.
    const Case cases[] = {
        {plain, Found::Element},
        {plain + R"(,{"id":)", Found::Element, plain.size()},
        {plain + "]}", Found::Element, plain.size()},
        {R"({"id":"","state":""})", Found::Element},
        {"{\"id\":\" ~\x7f!#[]{},:\",\"state\":\"x\"}", Found::Element},
        {R"({"id":"a\"b","state":"c"})", Found::Other},
        {R"({"id":"\u0061","state":"c"})", Found::Other},
        {"{\"id\":\"\xc3\xa9\",\"state\":\"c\"}", Found::Other},
        {"{\"id\":\"a\tb\",\"state\":\"c\"}", Found::Other},
        {"{\"id\":\"a\x1f\",\"state\":\"c\"}", Found::Other},
        {R"({"state":"c","id":"a"})", Found::Other},
        {R"({ "id":"a","state":"c"})", Found::Other},
        {R"( {"id":"a","state":"c"})", Found::Other},
        {R"({"id":"a","state":"c" })", Found::Other},
        {R"({"id":"a","state":"c","x":1})", Found::Other},
        {R"({"id":1,"state":"c"})", Found::Other},
        {R"({"id":"a","state":null})", Found::Other},
        {R"(["a","b"])", Found::Other},
        {"null", Found::Other},
        {"]", Found::Other},
    };
    for (const Case& c : cases) {
        // A new sink and stream for each case, so the counts below start from zero.
        Gathered sink;
        api::SwapStream stream(sink);
        auto taken = stream.take(c.text);
        EXPECT_EQ(taken.found, c.found) << c.text;
        // The library would pass over blanks before the element first.
        EXPECT_EQ(library_takes(c.text) && c.text.starts_with('{'), c.found == Found::Element)
            << c.text;
        if (c.found != Found::Element) {
            EXPECT_TRUE(sink.swaps.empty()) << c.text;
            continue;
        }
        // `plain` has 25 bytes, so with `]}` behind it the text has 27 and the length taken must
        // still be 25.
        const std::size_t length = c.length ? c.length : c.text.size();
        EXPECT_EQ(taken.length, length) << c.text;
        ASSERT_EQ(sink.swaps.size(), 1u);
        // The views handed out must give the same swap as reading the element in full.
        EXPECT_EQ(sink.swaps[0], json::read<api::Swap>(c.text.substr(0, length)).value());
        // Every start of it asks for more, and takes nothing.
        for (std::size_t n = 0; n < length; ++n)
            EXPECT_EQ(stream.take(c.text.substr(0, n)).found, Found::Beginning) << n;
        // Still the one swap from the full text: none of the prefixes, the empty one included,
        // reached the sink.
        EXPECT_EQ(sink.swaps.size(), 1u);
    }
}

// The swaps taken, written again, read as they did: as many, with the same length in all.
TEST(SwapStream, RecreatesWhatItTookForTheReaders) {
    Gathered sink;
    api::SwapStream stream(sink);
    // Must come before the first take, which passes this length on to the sink; it doesn't reach
    // the sink by itself.
    stream.announced(5000);
    const std::string taken[] = {R"({"id":"a b","state":"Btc redeemed"})",
                                 R"({"id":"","state":""})",
                                 R"({"id":"12345678-1234","state":"x"})"};
    // Joined with commas and without brackets, the form in which recreate() writes.
    std::string list;
    for (const std::string& element : taken) {
        EXPECT_EQ(stream.take(element).found, Found::Element);
        list += (list.empty() ? "" : ",") + element;
    }
    EXPECT_EQ(sink.starts, std::vector<std::size_t>{5000}) << "the announced length, once";

    std::string again;
    stream.recreate(again);
    // The contents may differ but not the length, so that columns in later error messages stay
    // right.
    EXPECT_EQ(again.size(), list.size());
    std::size_t read = 0;
    // The brackets are added here because recreate() leaves them out.
    EXPECT_TRUE(json::read_each<api::Swap>("[" + again + "]", [&](const api::Swap&) { ++read; }));
    EXPECT_EQ(read, 3u);

    // Read whole after a departure, the result holds them again: the sink sees only the rest.
    EXPECT_TRUE(jsonrpc::read_elements("[" + again + R"(, {"state":"s","id":"d"}])", stream, 3));
    // Three swaps were taken before and the result holds four. The 3 passed above makes the first
    // three be skipped, so only the last is added.
    ASSERT_EQ(sink.swaps.size(), 4u);
    EXPECT_EQ(sink.swaps[0], (api::Swap{"a b", "Btc redeemed"}));
    EXPECT_EQ(sink.swaps[3], (api::Swap{"d", "s"}));
    // The stream had already started with 5000, so the length of the whole result is not passed
    // on.
    EXPECT_EQ(sink.starts.size(), 1u);
}

TEST(SwapStream, AResultReadWholeFromTheStartIsReadAsEver) {
    Gathered sink;
    api::SwapStream stream(sink);
    // Neither element is in the plain form: one is an array, the other has its keys reversed.
    const std::string result = R"([["a","b"], {"state":"d","id":"c"}])";
    EXPECT_TRUE(jsonrpc::read_elements(result, stream));
    // Nothing was announced or taken before, so the sink gets the length of the result itself.
    EXPECT_EQ(sink.starts, std::vector<std::size_t>{result.size()});
    EXPECT_EQ(sink.swaps, (std::vector<api::Swap>{{"a", "b"}, {"c", "d"}}));
    // The stream adds nothing of its own to a reading error: the message and the column come from
    // the record reader.
    auto failed = jsonrpc::read_elements("[1]", stream);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message,
              "invalid type: integer `1`, expected struct Swap at line 1 column 2");
}

} // namespace
