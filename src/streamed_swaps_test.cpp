// get-swaps over answers taken as they arrive, against the same answers read whole: for every
// body and every way of cutting it into pieces, the same outcome and the same text.
#include "api/controller.h"
#include "dispatch.h"
#include "jsonrpc/body_caller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// answer() and many fixture bodies spell this number out as 4096, so a change here must be made in
// those texts too.
constexpr std::uint64_t request_id = 4096;

// The rendered lines, or the error's message and causes.
std::string outcome(const error::Result<std::string>& rendered) {
    // The "ok: " and "error: " prefixes keep a rendered text from ever comparing equal to a
    // failure that happens to read the same.
    if (rendered)
        return "ok: " + *rendered;
    std::string text = "error: " + rendered.error().message;
    // The causes follow in their own order, each behind " | ": message "a" with the cause "b"
    // gives "error: a | b". A comparison of two outcomes therefore covers the causes as well as
    // the message.
    for (const auto& cause : rendered.error().causes)
        text += " | " + cause;
    return text;
}

// Both ways of reading go through this one path, with a new controller each time, so two outcomes
// for the same body and identifier can differ only through the caller that was passed in.
std::string run(jsonrpc::Caller& caller) {
    api::Controller controller(caller);
    return outcome(run_command(Cmd::GetSwaps, controller));
}

// The reference reading: no piece sizes are given. `id` is the identifier the caller expects, set
// apart from the one written in the body, so a test can make the two disagree.
std::string whole(const std::string& body, std::uint64_t id = request_id) {
    jsonrpc::BodyCaller caller(body, id);
    return run(caller);
}

// The counterpart of whole(): same body, same expected identifier, but with the sizes of the
// pieces in which the body is handed over.
std::string in_pieces(const std::string& body, std::vector<std::size_t> sizes,
                      std::uint64_t id = request_id) {
    jsonrpc::BodyCaller caller(body, id, std::move(sizes));
    return run(caller);
}

// Both arguments are pasted in as raw JSON text, neither quoted nor checked. That lets a fixture
// pass a malformed result, or an identifier such as "\"4096\"" or "4096.0". answer("[]") gives
// {"jsonrpc":"2.0","id":4096,"result":[]}.
std::string answer(std::string_view result, std::string_view id = "4096") {
    return R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"result":)" + std::string(result) +
           "}";
}

// Nothing is escaped: swap("a", "Done") gives {"id":"a","state":"Done"}, and a control byte or
// invalid UTF-8 goes into the body as it is. The views carry their length, so a NUL byte built
// with an explicit size survives too.
std::string swap(std::string_view id, std::string_view state) {
    return R"({"id":")" + std::string(id) + R"(","state":")" + std::string(state) + R"("})";
}

// `count` swaps of varied lengths, as a daemon writes them.
std::string swap_list(std::size_t count) {
    std::string list = "[";
    for (std::size_t i = 0; i < count; ++i) {
        // The comma goes before each swap but the first, so the list has no trailing comma, and a
        // count of 0 gives "[]".
        if (i > 0)
            list += ',';
        // Identifiers grow in digits with i, and the state has 0 to 22 leading letters, so swaps
        // begin at uneven distances and the cuts fall at different places within them. For i = 24
        // the identifier is "swap-190056" and the state "s done".
        list += swap("swap-" + std::to_string(i * 7919), std::string(i % 23, 's') + " done");
    }
    return list + "]";
}

// Kept without the enclosing brackets so that a fixture can append a further, often faulty,
// element after two good ones. The second swap has a blank in its identifier and ": " in its
// state, the same characters that the rendered line puts between the two.
const std::string two = swap("a", "Done") + "," + swap("b c", "Btc: redeemed");
const std::string two_lines = "a: Done\nb c: Btc: redeemed\n";

// With `expected` left out, a body is only required to give the same outcome in pieces as read
// whole. A value given there must carry the "ok: " or "error: " prefix of outcome().
struct Fixture {
    std::string name;
    std::string body;
    std::optional<std::string> expected = std::nullopt; // the outcome, where it is worth fixing
};

std::vector<Fixture> fixtures() {
    // 1 << 20 is 1,048,576 bytes, so a string of this length runs across 256 pieces of 4096 bytes.
    const std::string big_id(1 << 20, 'i');
    std::vector<Fixture> table = {
        // The usual compact answer and what it may come to.
        {"two swaps", answer("[" + two + "]"), "ok: " + two_lines},
        {"no swaps", answer("[]"), "ok: No swaps found\n"},
        {"a long list", answer(swap_list(3000))},
        {"a swap with a string of a mebibyte", answer("[" + swap(big_id, "s") + "]"),
         "ok: " + big_id + ": s\n"},
        {"the plain bytes at their edges", answer("[" + swap(" ~\x7f", "!#[]{},:") + "]"),
         "ok:  ~\x7f: !#[]{},:\n"},
        {"a line feed after the answer", answer("[" + two + "]") + "\n", "ok: " + two_lines},
        {"blanks after the answer", answer("[" + two + "]") + " \t\r\n "},
        {"another request's identifier", answer("[" + two + "]", "4097"),
         "error: request ID=4097 is not a pending call"},
        {"a shorter identifier", answer("[" + two + "]", "409")},
        {"a longer identifier", answer("[" + two + "]", "40960")},
        {"the identifier as a string", answer("[" + two + "]", "\"4096\""),
         "error: request ID=4096 is not a pending call"},
        {"the identifier with an escape", answer("[" + two + "]", R"("\u00340\u00396")")},
        {"the identifier as a fraction", answer("[" + two + "]", "4096.0")},
        {"the identifier with an exponent", answer("[" + two + "]", "4096e0")},
        {"a negative identifier", answer("[" + two + "]", "-4096")},
        {"a null identifier", answer("[" + two + "]", "null")},
        {"the identifier beyond 64 bits", answer("[" + two + "]", "18446744073709551616")},
        // The envelope in other forms.
        {"blanks in the envelope",
         R"({ "jsonrpc" : "2.0", "id" : 4096, "result" : [ )" + two + " ] }", "ok: " + two_lines},
        {"members in another order", R"({"id":4096,"result":[)" + two + R"(],"jsonrpc":"2.0"})",
         "ok: " + two_lines},
        {"no version", R"({"id":4096,"result":[)" + two + "]}", "ok: " + two_lines},
        {"a null version", R"({"jsonrpc":null,"id":4096,"result":[)" + two + "]}"},
        {"another version", R"({"jsonrpc":"1.0","id":4096,"result":[)" + two + "]}"},
        {"an escape in a member's name",
         R"({"jsonrpc":"2.0","i\u0064":4096,"result":[)" + two + "]}", "ok: " + two_lines},
        {"an unknown member first",
         R"({"x":[1,{"y":2}],"jsonrpc":"2.0","id":4096,"result":[)" + two + "]}"},
        // Departures between and after the swaps.
        {"blanks between swaps", answer("[" + swap("a", "b") + " , " + swap("c", "d") + "]")},
        {"line feeds between swaps",
         answer("[\n" + swap("a", "b") + ",\n" + swap("c", "d") + "\n]"), "ok: a: b\nc: d\n"},
        {"keys in the other order", answer("[" + two + R"(,{"state":"t","id":"c"}])"),
         "ok: " + two_lines + "c: t\n"},
        {"a swap as an array", answer("[" + two + R"(,["c","t"]])"), "ok: " + two_lines + "c: t\n"},
        {"an escape in a swap", answer("[" + two + R"(,{"id":"c\u00e9","state":"t\"q"}])"),
         "ok: " + two_lines + "c\xc3\xa9: t\"q\n"},
        {"a raw non-ASCII byte in a swap", answer("[" + two + "," + swap("\xc3\xa9", "t") + "]")},
        {"an extra member in a swap",
         answer("[" + two + R"(,{"id":"c","state":"t","since":[1,2]}])")},
        {"a member twice in a swap", answer("[" + two + R"(,{"id":"c","state":"t","id":"d"}])")},
        {"a missing state", answer("[" + two + R"(,{"id":"c"}])")},
        {"a number for an id", answer("[" + two + R"(,{"id":7,"state":"t"}])")},
        {"a long string for a number", answer("[" + two + R"(,{"id":"c","state":7.5e300}])")},
        {"a null swap", answer("[" + two + ",null]")},
        {"a trailing comma", answer("[" + two + ",]")},
        {"a missing comma", answer("[" + swap("a", "b") + swap("c", "d") + "]")},
        {"a control byte in a swap", answer("[" + two + "," + swap("c\x01", "t") + "]")},
        {"a NUL byte in a swap", answer("[" + two + "," + swap(std::string("c\0", 2), "t") + "]")},
        {"an escaped NUL in a swap", answer("[" + two + R"(,{"id":"c\u0000","state":"t"}])"),
         "ok: " + two_lines + std::string("c\0: t\n", 6)},
        {"invalid UTF-8 in a swap", answer("[" + two + "," + swap("ab\xc3\x28", "t") + "]")},
        {"a lone surrogate in a swap", answer("[" + two + R"(,{"id":"\ud800","state":"t"}])")},
        {"a string of a mebibyte with a control byte at its end",
         answer("[" + two + "," + swap(big_id + "\x1f", "t") + "]")},
        {"a string of a mebibyte of the wrong type",
         answer("[" + two + R"(,{"id":")" + big_id + R"(","state":{}}])")},
        {"deep nesting after swaps",
         answer("[" + two + "," + std::string(200, '[') + std::string(200, ']') + "]")},
        {"a million-deep nesting",
         answer(std::string(1'000'000, '[') + std::string(1'000'000, ']'))},
        // Departures at the end of the result.
        {"an error next to the result",
         answer("[" + two + "]") + R"(,"error":{"code":1,"message":"m"}})"},
        {"the result twice",
         R"({"jsonrpc":"2.0","id":4096,"result":[)" + two + R"(],"result":[]})"},
        {"the identifier twice",
         R"({"jsonrpc":"2.0","id":4096,"result":[)" + two + R"(],"id":4096})"},
        {"the version twice",
         R"({"jsonrpc":"2.0","id":4096,"result":[)" + two + R"(],"jsonrpc":"2.0"})"},
        {"a member after the result",
         R"({"jsonrpc":"2.0","id":4096,"result":[)" + two + R"(],"note":"x"})", "ok: " + two_lines},
        {"trailing characters", answer("[" + two + "]") + "x"},
        {"a second answer", answer("[" + two + "]") + answer("[]")},
        {"a brace too many", answer("[" + two + "]") + "}"},
        {"no closing brace", R"({"jsonrpc":"2.0","id":4096,"result":[)" + two + "]"},
        {"no closing bracket", R"({"jsonrpc":"2.0","id":4096,"result":[)" + two + "}"},
        // Other results and error objects.
        {"an object result", answer("{}")},
        {"a null result", answer("null")},
        {"a string result", answer(R"("[]")")},
        {"a sequence answer", "[" + answer("[]") + "]"},
        {"an error object", R"({"jsonrpc":"2.0","id":4096,"error":{"code":-32601,"message":"m"}})",
         "error: ErrorObject { code: MethodNotFound, message: \"m\", data: none } | "
         "ErrorObject { code: MethodNotFound, message: \"m\", data: none }"},
        {"an error object with data",
         R"({"jsonrpc":"2.0","id":1,"error":{"code":5,"message":"m","data":{"a":[1]}}})"},
        {"an error object with another member",
         R"({"jsonrpc":"2.0","id":4096,"error":{"code":5,"message":"m","x":1}})"},
        {"neither result nor error", R"({"jsonrpc":"2.0","id":4096})"},
        {"an empty body", "", "error: Malformed request"},
        {"an empty object", "{}"},
    };
    // Every answer cut short, as when the connection ends early or the announced length is short.
    const std::string cut = answer("[" + two + R"(,{"id":"c","state":"t"}])");
    // Starts at 1 because the empty body has a row of its own, and stops one byte short of the
    // full answer, which would be complete. The cuts fall at every byte in between: inside names,
    // the identifier, strings and between swaps.
    for (std::size_t length = 1; length < cut.size(); ++length)
        table.push_back(
            {"cut short after " + std::to_string(length) + " bytes", cut.substr(0, length)});
    return table;
}

// Each body is handed over in pieces of 1 byte, 7 bytes, 4 KiB and whole, and in pieces of
// mixed sizes; every way gives what the body read whole gives.
TEST(StreamedSwaps, EveryBodyComesToWhatItComesToReadWhole) {
    // size_t(-1) is the largest value of the type, more than the length of any body here, so it
    // stands for a single piece.
    const std::vector<std::vector<std::size_t>> splits = {
        {1}, {7}, {4096}, {std::size_t(-1)}, {3, 250, 1, 64}, {100, 1}};
    for (const Fixture& fixture : fixtures()) {
        SCOPED_TRACE(fixture.name);
        const std::string expected = whole(fixture.body);
        // Pins the reference reading itself. Without this check both readings could change
        // together and still agree.
        if (fixture.expected) {
            EXPECT_EQ(expected, *fixture.expected);
        }
        for (const auto& sizes : splits) {
            // Only the split {1} begins with 1; the mixed splits that contain a 1 begin with 3 and
            // 100 and still run on the long bodies.
            if (sizes[0] == 1 && fixture.body.size() > 100'000)
                continue; // a byte at a time says nothing more about long bodies
            // The message prints just the first size, so {3, 250, 1, 64} appears as "pieces of 3";
            // the fixture's name comes from the trace above.
            EXPECT_EQ(in_pieces(fixture.body, sizes), expected) << "pieces of " << sizes[0];
        }
    }
}

// Counts the results read whole.
class CountingCaller final : public jsonrpc::Caller {
public:
    // Holds a reference, so the wrapped caller must outlive this one.
    explicit CountingCaller(jsonrpc::Caller& inner) : inner_(inner) {}
    std::size_t reads = 0;

    error::Result<void> call(std::string_view method, const jsonrpc::ResultReader& read) override {
        // The count goes up when the reader is invoked, not when the call is made: a call that
        // fails before its result is handed over adds nothing.
        return inner_.call(method, [&](std::string_view result) {
            ++reads;
            return read(result);
        });
    }

    error::Result<void> call_for_each(std::string_view method,
                                      jsonrpc::ArrayElements& elements) override {
        // The wrapper lives on the stack for the length of the call and gets `reads` by reference,
        // so its counts land in the outer caller's total.
        Counted counted(elements, reads);
        return inner_.call_for_each(method, counted);
    }

private:
    // Passes everything through unchanged and counts in reading() alone. Elements handed to take()
    // leave the count as it was, which is what lets a test tell the stream from a whole reading.
    struct Counted final : jsonrpc::ArrayElements {
        Counted(jsonrpc::ArrayElements& inner, std::size_t& reads) : inner(inner), reads(reads) {}
        void announced(std::size_t length) override { inner.announced(length); }
        Taken take(std::string_view text) override { return inner.take(text); }
        void recreate(std::string& out) const override { inner.recreate(out); }
        void reading(std::size_t length) override {
            ++reads;
            inner.reading(length);
        }
        // Not counted, since reading() already is; counting here as well would make one whole
        // reading show up as two.
        error::Result<void> read(json::Reader& reader) override { return inner.read(reader); }

        jsonrpc::ArrayElements& inner;
        std::size_t& reads;
    };

    jsonrpc::Caller& inner_;
};

// The usual answer, however it is cut, goes to the stream alone and is never read whole.
TEST(StreamedSwaps, TheUsualAnswerIsTakenAsItArrives) {
    // The last body has an identifier of 70,000 bytes, longer than the fixed piece sizes below, so
    // one string has to continue over many pieces without falling back to a whole reading.
    const std::string bodies[] = {answer("[" + two + "]"), answer("[]"), answer(swap_list(500)),
                                  answer("[" + swap(std::string(70'000, 'i'), "s") + "]")};
    for (const std::string& body : bodies)
        for (std::size_t piece :
             {std::size_t(1), std::size_t(7), std::size_t(300), std::size_t(4096), body.size()}) {
            jsonrpc::BodyCaller pieces(body, request_id, {piece});
            CountingCaller counted(pieces);
            // The command must run before `reads` is looked at; the count is 0 until then.
            std::string got = run(counted);
            EXPECT_EQ(got, whole(body)) << "pieces of " << piece;
            // An equal text alone would not prove the point, because a fallback to the whole
            // reading gives the same text. The body is clipped to 80 bytes to keep the failure
            // message short.
            EXPECT_EQ(counted.reads, 0u) << body.substr(0, 80) << " in pieces of " << piece;
        }
}

// A body that departs after many swaps were taken: the position counts the bytes of the swaps
// taken, which the result's reader went over again.
TEST(StreamedSwaps, FailuresAfterSwapsTakenNameTheirPlaceInTheBody) {
    const std::string list = swap_list(200);
    // Drops the closing bracket, then appends a swap without a state and closes the list again, so
    // the fault comes after 200 good swaps.
    const std::string result = list.substr(0, list.size() - 1) + R"(,{"id":"z"}])";
    const std::string body = answer(result);
    const std::string expected = whole(body);
    // The column counts from 1 within the result, not the whole body, and points at the closing
    // brace of the faulty swap, the last character but one. In [{"id":"z"}], 12 characters long,
    // that is column 11. The line is 1 because swap_list() writes no line feeds.
    const std::string message =
        "missing field `state` at line 1 column " + std::to_string(result.size() - 1);
    // The same message stands twice: behind "Parse error: " and again as the cause.
    EXPECT_EQ(expected, "error: Parse error: " + message + " | " + message);
    EXPECT_EQ(in_pieces(body, {4096}), expected);
    EXPECT_EQ(in_pieces(body, {5}), expected);
}

// A request's identifier of any length: the compact answer matches it in every digit.
TEST(StreamedSwaps, TheIdentifierMatchesInEveryDigit) {
    // The smallest value, the step from one digit to two, and the largest 64-bit value with its 20
    // digits.
    const std::uint64_t ids[] = {0, 9, 10, 18446744073709551615u};
    for (std::uint64_t id : ids) {
        const std::string body = answer("[" + two + "]", std::to_string(id));
        EXPECT_EQ(whole(body, id), "ok: " + two_lines);
        // Each identifier in the body meets each expected one, itself included, so both matches
        // and refusals are compared with the whole reading. Pieces of 3 bytes split the 20-digit
        // identifier several times.
        for (std::uint64_t other : ids)
            EXPECT_EQ(in_pieces(body, {3}, other), whole(body, other)) << id << " for " << other;
    }
}

} // namespace
