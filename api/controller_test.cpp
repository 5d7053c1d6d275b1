/*
 * Drives the controller against an in-memory caller, so that no daemon is needed. The fake looks
 * the method up in a map and runs the reading callback on the text found there, and so both the
 * conversion to records and the passing on of errors are exercised. The swap list is gathered
 * through a sink and compared with the same list read whole, in its values and in its error.
 */
#include "api/controller.h"

#include "api/schemas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace api;

// Answers each method with a canned result text, or fails the call.
class FakeCaller : public jsonrpc::Caller {
public:
    // The transparent comparator lets `find` take a string_view without building a string for it.
    std::map<std::string, std::string, std::less<>> results;
    std::vector<std::string> calls;

    // A method without an entry fails like a lost connection, and a text the callback refuses
    // fails with a "Parse error: " message whose cause is the bare reading error. The tests below
    // expect both forms word for word.
    error::Result<void> call(std::string_view method, const jsonrpc::ResultReader& read) override {
        // Noted before the lookup, so calls that fail are recorded too.
        calls.emplace_back(method);
        auto found = results.find(method);
        if (found == results.end())
            return error::fail("client error (Connect)", {"tcp connect error"});
        auto value = read(found->second);
        if (!value)
            return error::fail("Parse error: " + value.error().message, {value.error().message});
        return {};
    }
};

// Copies both strings of each swap, since the views end with add().
struct Gathered final : SwapSink {
    std::size_t length = 0;
    std::vector<Swap> swaps;
    void start(std::size_t result_length) override { length = result_length; }
    void add(SwapView swap) override {
        swaps.push_back({std::string(swap.id), std::string(swap.state)});
    }
};

// The list read whole, the one way the caller reads every other result.
error::Result<std::vector<Swap>> swap_list(jsonrpc::Caller& caller) {
    std::vector<Swap> swaps;
    TRY(caller.call("get_swaps", [&swaps](std::string_view result) -> error::Result<void> {
        swaps = TRY(json::read<std::vector<Swap>>(result));
        return {};
    }));
    return swaps;
}

TEST(Controller, EachOperationCallsItsMethodAndReadsItsResult) {
    FakeCaller caller;
    caller.results = {
        {"check_connection", "null"},
        {"bitcoin_balance", R"({"balance": 100000000})"},
        {"bitcoin_seed", R"({"descriptor": "d"})"},
        {"monero_balance", R"({"balance": 5})"},
        {"monero_address", R"({"address": "4A"})"},
        {"monero_seed", R"({"seed": "s", "restore_height": 3})"},
        {"multiaddresses", R"({"multiaddresses": ["m"]})"},
        {"peer_id", R"({"peer_id": "p"})"},
        {"active_connections", R"({"connections": 2})"},
        {"get_swaps", R"([{"id": "i", "state": "s"}])"},
        {"registration_status",
         R"({"registrations": [{"connection": "Connected", "registration": "Registered"}]})"},
    };
    Controller api(caller);
    EXPECT_TRUE(api.check_connection());
    EXPECT_EQ(api.bitcoin_balance(), BitcoinBalanceResponse{100000000});
    EXPECT_EQ(api.bitcoin_seed(), BitcoinSeedResponse{"d"});
    EXPECT_EQ(api.monero_balance(), MoneroBalanceResponse{5});
    EXPECT_EQ(api.monero_address(), MoneroAddressResponse{"4A"});
    EXPECT_EQ(api.monero_seed(), (MoneroSeedResponse{"s", 3}));
    EXPECT_EQ(api.multiaddresses(), MultiaddressesResponse{{"m"}});
    EXPECT_EQ(api.peer_id(), PeerIdResponse{"p"});
    EXPECT_EQ(api.active_connections(), ActiveConnectionsResponse{2});
    Gathered swaps;
    EXPECT_TRUE(api.for_each_swap(swaps));
    EXPECT_EQ(swaps.swaps, (std::vector<Swap>{{"i", "s"}}));
    // Only the number of items is checked here; their fields are covered by the record tests.
    EXPECT_EQ(api.registration_status().value().registrations.size(), 1u);
    // One entry per operation, in order, shows that no operation calls twice or under another
    // name.
    EXPECT_EQ(caller.calls,
              (std::vector<std::string>{"check_connection", "bitcoin_balance", "bitcoin_seed",
                                        "monero_balance", "monero_address", "monero_seed",
                                        "multiaddresses", "peer_id", "active_connections",
                                        "get_swaps", "registration_status"}));
}

TEST(Controller, SwapsOneByOneAreTheList) {
    const std::string list = R"([{"id": "i", "state": "s"}, {"state": "t", "id": "j"}])";
    FakeCaller caller;
    caller.results = {{"get_swaps", list}};
    Controller api(caller);
    Gathered sink;
    ASSERT_TRUE(api.for_each_swap(sink));
    // The fake has the whole result at hand, so the sink is told its exact length.
    EXPECT_EQ(sink.length, list.size());
    EXPECT_EQ(sink.swaps, swap_list(caller).value());
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"get_swaps", "get_swaps"}));

    // The second element lacks `state`, so the first may have reached the sink before the failure.
    // That is why the errors are compared and the sink's swaps are not.
    caller.results = {{"get_swaps", R"([{"id": "i", "state": "s"}, {"id": "j"}])"}};
    auto failed = api.for_each_swap(sink);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), swap_list(caller).error());
}

TEST(Controller, FailuresPassThroughUnchanged) {
    FakeCaller caller;
    // Valid JSON of the wrong kind: an object where null is wanted, and an object where an array
    // is wanted.
    caller.results = {{"check_connection", "{}"}, {"get_swaps", R"({"swaps": []})"}};
    Controller api(caller);

    auto connection = api.check_connection();
    ASSERT_FALSE(connection);
    // The column is 0 because the object is refused before its opening brace is counted.
    EXPECT_EQ(connection.error().message,
              "Parse error: invalid type: map, expected unit at line 1 column 0");

    Gathered sink;
    auto swaps = api.for_each_swap(sink);
    ASSERT_FALSE(swaps);
    EXPECT_EQ(
        swaps.error().causes,
        std::vector<std::string>{"invalid type: map, expected a sequence at line 1 column 0"});

    // This method has no entry in the map, so the fake's own connection error must come out with
    // its message and causes intact.
    auto balance = api.bitcoin_balance();
    ASSERT_FALSE(balance);
    EXPECT_EQ(balance.error(), (error::Error{"client error (Connect)", {"tcp connect error"}}));
}

} // namespace
