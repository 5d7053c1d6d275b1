#pragma once

#include "http/runtime.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

// The client's side of the HTTP run-time's tests against a peer.
namespace peer {

inline constexpr std::size_t mib10 = 10 * 1024 * 1024;

// A request as the client sends one: JSON both ways, a body of up to 10 MiB in 10 s, and the
// connection kept for 90 s.
inline http::Request request_to(http::Target target, std::string body = "{}") {
    using namespace std::chrono_literals;
    http::Request request;
    request.target = std::move(target);
    request.headers = {"content-type: application/json", "accept: application/json"};
    request.body = std::move(body);
    request.max_response_body = mib10;
    request.time_limit = 10s;
    request.idle_limit = 90s;
    return request;
}

// The same to "/" on 127.0.0.1 at `port`.
inline http::Request request_to(std::uint16_t port, std::string body = "{}") {
    return request_to({.tls = false, .host = "127.0.0.1", .port = port, .path_and_query = "/"},
                      std::move(body));
}

// A first-piece check that drops what comes before the first '[' and refuses a piece without
// one, naming it.
inline error::Result<std::size_t> skip_to_bracket(std::string_view piece) {
    if (piece.find('[') == std::string_view::npos)
        return error::fail("first piece: \"" + std::string(piece) + "\"");
    return piece.find('[');
}

// A run-time of the backend that is built, one per test.
class RuntimeExchange : public testing::Test {
protected:
    error::Result<http::Response> post(http::Request request) {
        return runtime->post(std::move(request));
    }
    void expect_failure(const error::Result<http::Response>& got, const error::Error& expected) {
        ASSERT_FALSE(got) << "status " << got->status << " body " << got->body.substr(0, 100);
        EXPECT_EQ(got.error(), expected);
    }

    static std::unique_ptr<http::Runtime> make_runtime() {
        auto runtime = http::Runtime::create({});
        EXPECT_TRUE(runtime) << runtime.error().message;
        return std::move(runtime).value();
    }

    std::unique_ptr<http::Runtime> runtime = make_runtime();
};

} // namespace peer
