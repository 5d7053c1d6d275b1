#include "api/controller.h"

#include "api/methods.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace api;

// Answers each method with a canned result text, or fails the call.
class FakeCaller : public jsonrpc::Caller {
public:
    std::map<std::string, std::string, std::less<>> results;
    std::vector<std::string> calls;

    error::Result<void> call(std::string_view method, const jsonrpc::ResultReader& read,
                             jsonrpc::ArrayStream* = nullptr) override {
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
    EXPECT_EQ(api.get_swaps().value(), (std::vector<Swap>{{"i", "s"}}));
    EXPECT_EQ(api.registration_status().value().registrations.size(), 1u);
    EXPECT_EQ(caller.calls, std::vector<std::string>(method::all.begin(), method::all.end()));
}

TEST(Controller, SwapsOneByOneAreTheList) {
    struct Gathered final : SwapSink {
        std::size_t length = 0;
        std::vector<Swap> swaps;
        void start(std::size_t result_length) override { length = result_length; }
        void add(SwapView swap) override {
            swaps.push_back({std::string(swap.id), std::string(swap.state)});
        }
    };
    const std::string list = R"([{"id": "i", "state": "s"}, {"state": "t", "id": "j"}])";
    FakeCaller caller;
    caller.results = {{"get_swaps", list}};
    Controller api(caller);
    Gathered sink;
    ASSERT_TRUE(api.for_each_swap(sink));
    EXPECT_EQ(sink.length, list.size());
    EXPECT_EQ(sink.swaps, api.get_swaps().value());
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"get_swaps", "get_swaps"}));

    caller.results = {{"get_swaps", R"([{"id": "i", "state": "s"}, {"id": "j"}])"}};
    auto failed = api.for_each_swap(sink);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), api.get_swaps().error());
}

TEST(Controller, FailuresPassThroughUnchanged) {
    FakeCaller caller;
    caller.results = {{"check_connection", "{}"}, {"get_swaps", R"({"swaps": []})"}};
    Controller api(caller);

    auto connection = api.check_connection();
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.error().message,
              "Parse error: invalid type: map, expected unit at line 1 column 0");

    auto swaps = api.get_swaps();
    ASSERT_FALSE(swaps);
    EXPECT_EQ(
        swaps.error().causes,
        std::vector<std::string>{"invalid type: map, expected a sequence at line 1 column 0"});

    auto balance = api.bitcoin_balance();
    ASSERT_FALSE(balance);
    EXPECT_EQ(balance.error(), (error::Error{"client error (Connect)", {"tcp connect error"}}));
}

} // namespace
