/*
 * Tests opening a listener on a free, a fixed and an already held port, the refusal of texts that
 * are not address literals, and stop() ending an accept that waits on another thread.
 */
#include "peer/listener.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(Listener, TakesAFreePortOrTheOneAsked) {
    std::uint16_t port;
    {
        auto any = peer::Listener::open();
        ASSERT_TRUE(any) << any.error().message;
        // The port outlives the inner scope, whose end destroys the first listener and so frees
        // the number for the second open.
        port = any->port();
        EXPECT_NE(port, 0);
    }
    auto asked = peer::Listener::open({.port = port});
    ASSERT_TRUE(asked) << asked.error().message;
    EXPECT_EQ(asked->port(), port);
}

TEST(Listener, APortHeldByAListenerIsRefusedToAnother) {
    auto first = peer::Listener::open();
    ASSERT_TRUE(first);
    // `first` is still listening here, so the address reuse set by open() must not let both share
    // the port.
    auto second = peer::Listener::open({.port = first->port()});
    EXPECT_FALSE(second);
}

TEST(Listener, RefusesWhatIsNoAddressLiteral) {
    for (const char* address : {"localhost", "127.0.0", "::1::", ""}) {
        SCOPED_TRACE(address);
        auto listener = peer::Listener::open({.address = address});
        ASSERT_FALSE(listener);
        EXPECT_EQ(listener.error().message, std::string("listener: not an IP address: ") + address);
    }
}

TEST(Listener, StopEndsAWaitingAccept) {
    auto listener = peer::Listener::open();
    ASSERT_TRUE(listener);
    auto accepted = std::async(std::launch::async, [&] { return listener->accept(); });
    // A timeout proves that accept() is blocked, so its later return is owed to stop().
    ASSERT_EQ(accepted.wait_for(200ms), std::future_status::timeout) << "nothing connected";
    listener->stop();
    ASSERT_EQ(accepted.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(accepted.get(), peer::no_socket);
    EXPECT_EQ(listener->accept(), peer::no_socket) << "a later accept ends at once";
}

} // namespace
