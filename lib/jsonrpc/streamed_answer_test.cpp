/*
 * Checks that an array answer read in pieces comes to the same outcome as the same body read
 * whole. Numbers stands in for a real list: it takes elements during the stream, writes
 * placeholders for them on a departure, and reads the remaining ones from the kept text. Its count
 * of reads tells which path a call went, since the numbers alone would look alike. The call
 * helpers reduce each run to an Outcome, first for bodies cut at chosen sizes, then for replies of
 * a scripted HTTP peer.
 */
#include "jsonrpc/streamed_answer.h"

#include "jsonrpc/body_caller.h"
#include "jsonrpc/client.h"
#include "jsonrpc/settle.h"
#include "peer/scripted_peer.h"
#include "json/read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Found = jsonrpc::ArrayElements::Found;

// Takes whole numbers of up to nine digits and keeps them; recreates each as as many nines.
// Reads any other number.
class Numbers final : public jsonrpc::ArrayElements {
public:
    // Both take() and read() append here, so an element handed over twice would show up as a
    // duplicate.
    std::vector<std::uint64_t> taken; // then read
    std::size_t announced_length = 0;
    std::size_t reads = 0;

    void announced(std::size_t length) override { announced_length = length; }
    Taken take(std::string_view text) override {
        // Up to nine digits are read the same whatever the digits: no reader quotes them.
        std::size_t digits = text.find_first_not_of("0123456789");
        // The digits run to the end of the text, so the number may go on in the next piece: "123"
        // is a beginning. Ten digits can no longer become an element, whatever follows.
        if (digits == std::string_view::npos)
            return {text.size() < 10 ? Found::Beginning : Found::Other};
        // No digits means a blank, a sign, a quote or the like. A lone "0" passes but "02" must
        // not: it would be recreated as "99", a valid number, and hide the error that the whole
        // body gives.
        if (digits == 0 || digits > 9 || (digits > 1 && text[0] == '0'))
            return {Found::Other};
        lengths_.push_back(digits);
        taken.push_back(std::stoull(std::string(text.substr(0, digits))));
        // The length leaves out the comma or bracket that ended the digits; the caller goes on
        // from there.
        return {Found::Element, digits};
    }
    // After 1 and 22 this writes "9,99": as long as the original, so what follows keeps its
    // position. The comma before the next element is left to the caller.
    void recreate(std::string& out) const override {
        for (std::size_t i = 0; i < lengths_.size(); ++i) {
            if (i > 0)
                out += ',';
            out.append(lengths_[i], '9');
        }
    }
    // Counts readings of the kept text, not elements; the tests expect 0 for the usual form and 1
    // after a departure.
    void reading(std::size_t) override { ++reads; }
    error::Result<void> read(json::Reader& reader) override {
        std::uint64_t n = 0;
        TRY(json::read_u64(reader, n));
        taken.push_back(n);
        return {};
    }

private:
    std::vector<std::size_t> lengths_;
};

struct Outcome {
    std::string text;                   // "ok" or the error's message
    std::vector<std::uint64_t> numbers; // taken, then read
    std::size_t reads = 0;
};

Outcome call(jsonrpc::Caller& caller) {
    Numbers numbers;
    auto result = caller.call_for_each("m", numbers);
    return {result ? "ok" : result.error().message, numbers.taken, numbers.reads};
}

// The default id is the one most bodies carry. An empty `pieces` gives the whole-body run that the
// others are compared with.
Outcome call(const std::string& body, std::vector<std::size_t> pieces, std::uint64_t id = 12) {
    jsonrpc::BodyCaller caller(body, id, std::move(pieces));
    return call(caller);
}

TEST(StreamedAnswer, TheUsualAnswerGoesToTheStreamAlone) {
    const std::string bodies[] = {
        R"({"jsonrpc":"2.0","id":12,"result":[1,22,333,0,987654321]})",
        R"({"jsonrpc":"2.0","id":12,"result":[]})",
    };
    for (const std::string& body : bodies)
        for (std::size_t piece = 1; piece <= body.size(); ++piece) {
            Outcome got = call(body, {piece});
            EXPECT_EQ(got.text, "ok") << body << " in pieces of " << piece;
            // Equal numbers would not prove streaming, as the fallback yields them too; zero reads
            // does.
            EXPECT_EQ(got.reads, 0u) << body << " in pieces of " << piece;
            Outcome whole = call(body, {});
            EXPECT_EQ(got.text, whole.text);
            EXPECT_EQ(got.numbers, whole.numbers);
        }
    EXPECT_EQ(call(bodies[0], {5}).numbers, (std::vector<std::uint64_t>{1, 22, 333, 0, 987654321}));
}

// Whatever departs from the usual answer is read whole at the end, with the numbers taken
// until then written again, and comes to what the body read whole comes to.
TEST(StreamedAnswer, ADepartureComesToWhatTheWholeBodyComesTo) {
    // The departures fall in each stage: within the envelope, at an element, after one, at the
    // close and after the end. Some bodies simply stop early, one of them within a number that
    // could still go on.
    const std::string bodies[] = {
        R"({"jsonrpc":"2.0","id":12,"result":[1,22] })",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22]}x)",
        R"({"jsonrpc":"2.0","id":12,"result":[1, 22]})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22,-3]})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22,1234567890]})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22,"x"]})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22,]})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,02]})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22],"error":null})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22],"id":12})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22],"x":{}})",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22])",
        R"({"jsonrpc":"2.0","id":12,"result":[1,22)",
        R"({"jsonrpc":"2.0","id":12,"result":[1,2)",
        R"({"jsonrpc":"2.0","id":12,"result":[)",
        R"({"jsonrpc":"2.0","id":1)",
        R"({"jsonrpc":"2.0","id":123,"result":[1]})",
        R"({"jsonrpc":"2.0","id":"12","result":[1]})",
        R"({"jsonrpc":"2.0","id":12,"result":{}})",
        R"({"id":12,"jsonrpc":"2.0","result":[1]})",
        R"({"jsonrpc":"2.0","id":12,"error":{"code":1,"message":"m"}})",
        "{\"jsonrpc\":\"2.0\",\"id\":12,\"result\":[1,\n22]}",
        "",
    };
    for (const std::string& body : bodies) {
        const Outcome whole = call(body, {});
        // The bound is one past the size so that the empty body gets a run as well.
        for (std::size_t piece = 1; piece <= body.size() + 1; ++piece) {
            const Outcome got = call(body, {piece});
            EXPECT_EQ(got.text, whole.text) << body << " in pieces of " << piece;
            // A failed call's stream may have taken numbers before the fault.
            if (whole.text == "ok") {
                EXPECT_EQ(got.numbers, whole.numbers) << body << " in pieces of " << piece;
            }
        }
    }
    // The 1 is taken from the stream, then the blank before 22 departs. The kept text has "[9,
    // 22]", and its first element is passed over, so the outcome holds 1 and not the placeholder
    // 9.
    EXPECT_EQ(call(bodies[2], {4}).numbers, (std::vector<std::uint64_t>{1, 22}));
    // Both numbers were taken before the blank ahead of the closing brace, yet the kept text is
    // still read once to check the answer.
    EXPECT_EQ(call(bodies[0], {4}).reads, 1u);
}

// Over HTTP, the pieces come as they arrive, after the blanks before the answer are dropped;
// the transfer's own failures stay what they are.
TEST(StreamedAnswer, OverHttp) {
    using namespace std::chrono_literals;
    // The id is 0 here because each case makes a new client, whose first call carries that id.
    std::string many = R"({"jsonrpc":"2.0","id":0,"result":[)";
    // The numbers and commas come to about 169,000 bytes, enough to arrive in many pieces.
    for (int i = 0; i < 30'000; ++i)
        many += std::to_string(i) + (i + 1 < 30'000 ? "," : "]}");
    const std::string small = R"({"jsonrpc":"2.0","id":0,"result":[5,67,8]})";
    struct Case {
        std::string name;
        peer::Reply reply;
        std::string text;
        std::size_t reads;
        std::size_t numbers;
    };
    // A rejected reply hands nothing to the stream, though its body is a good answer. The one cut
    // short promises 99 bytes and sends 42: its three numbers have gone out by the time the
    // transfer fails, and they stay taken.
    const Case cases[] = {
        {"many pieces", peer::json(many), "ok", 0, 30'000},
        {"dripped",
         peer::drip("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(small.size()) +
                        "\r\n\r\n" + small,
                    5, 1ms),
         "ok", 0, 3},
        {"blanks first", peer::json(" \n\t" + small), "ok", 0, 3},
        {"departing", peer::json(R"({"jsonrpc":"2.0","id":0,"result":[5, 67]})"), "ok", 1, 2},
        {"rejected", peer::respond(500, "application/json", small), "Request rejected `500`", 0, 0},
        {"empty", peer::json(""), "Malformed request", 0, 0},
        {"too big", peer::growing(10 * 1024 * 1024 + 1), "The HTTP message was too big", 0, 0},
        {"cut short", peer::raw("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n" + small, true),
         "client error (SendRequest)", 0, 3},
    };
    // One runtime serves all the cases and is declared first, so it outlives the clients that
    // refer to it.
    auto runtime = std::move(http::Runtime::create({})).value();
    for (const Case& c : cases) {
        auto peer =
            std::move(peer::ScriptedPeer::start(peer::sequence({peer::with(c.reply)}))).value();
        auto client = std::move(jsonrpc::Client::create(peer->url(), *runtime)).value();
        Outcome got = call(client);
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.reads, c.reads) << c.name;
        EXPECT_EQ(got.numbers.size(), c.numbers) << c.name;
    }
}

} // namespace
