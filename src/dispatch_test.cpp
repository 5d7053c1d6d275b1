/*
 * Runs commands through run_command and a real controller on top of a fake caller, so that both
 * the method name sent and the text rendered from a JSON result are checked without a server. The
 * tests set the fake's result or failure, then look at the returned value or error.
 */
#include "api/controller.h"
#include "dispatch.h"

#include <gtest/gtest.h>

namespace {

// Answers every call with one result text and remembers the methods called.
class FakeCaller final : public jsonrpc::Caller {
public:
    std::string result = "null";
    std::optional<error::Error> failure;
    std::vector<std::string> methods;

    error::Result<void> call(std::string_view method, const jsonrpc::ResultReader& read) override {
        // Recorded before the failure check, so that a failing call is counted too.
        methods.emplace_back(method);
        if (failure)
            return std::unexpected(*failure);
        return read(result);
    }
};

TEST(CommandTable, EachCommandCallsItsMethodOnce) {
    // Indexed by the enumerator's value, so the names must stand in the order of Cmd.
    const char* methods[] = {
        "check_connection",   "bitcoin_balance", "bitcoin_seed",       "monero_balance",
        "monero_address",     "monero_seed",     "multiaddresses",     "peer_id",
        "active_connections", "get_swaps",       "registration_status"};
    for (const CommandRow& row : command_table()) {
        FakeCaller caller;
        // Failing each call lets one loop cover all commands without a fitting result for each,
        // and shows that message and causes come back unchanged.
        caller.failure = error::Error{"down", {"deeper"}};
        api::Controller controller(caller);
        auto rendered = run_command(row.cmd, controller);
        ASSERT_EQ(caller.methods.size(), 1u) << row.name;
        EXPECT_EQ(caller.methods[0], methods[static_cast<size_t>(row.cmd)]);
        ASSERT_FALSE(rendered);
        EXPECT_EQ(rendered.error(), (error::Error{"down", {"deeper"}})) << row.name;
    }
}

TEST(CommandTable, RendersOnlyAWholeAnswer) {
    FakeCaller caller;
    api::Controller controller(caller);
    caller.result = R"({"seed":"a b c"})"; // restore_height missing
    auto rendered = run_command(Cmd::MoneroSeed, controller);
    ASSERT_FALSE(rendered);
    // Column 16 is the closing brace of the 16-character object, the point where the missing field
    // becomes certain.
    EXPECT_EQ(rendered.error().message, "missing field `restore_height` at line 1 column 16");

    caller.result = R"({"seed":"a b c","restore_height":7})";
    EXPECT_EQ(run_command(Cmd::MoneroSeed, controller).value(),
              "The seed of the internal Monero wallet is: \na b c\n\n"
              "The restore height of the internal Monero wallet is 7\n");
}

TEST(CommandTable, SwapsRenderedAsReadMakeTheListsText) {
    FakeCaller caller;
    api::Controller controller(caller);
    const CommandRow& row = command_row(Cmd::GetSwaps);
    // Covers a swap given as an object, as an array and as an object with its keys swapped. The
    // raw string keeps the JSON escape for the reader to decode.
    caller.result =
        R"([{"id":"a","state":"Done"},["b","Btc redeemed"],{"state":"x\u00e9","id":"c"}])";
    EXPECT_EQ(run_command(row.cmd, controller).value(), "a: Done\nb: Btc redeemed\nc: x\u00e9\n");
    caller.result = " [ ] ";
    EXPECT_EQ(run_command(row.cmd, controller).value(), "No swaps found\n");
    // The first swap is complete and already rendered when the second one fails at its closing
    // brace, column 37, yet the caller gets just the error.
    caller.result = R"([{"id":"a","state":"Done"},{"id":"b"}])";
    EXPECT_EQ(run_command(row.cmd, controller).error().message,
              "missing field `state` at line 1 column 37");
}

} // namespace
