#pragma once

#include "peer/scripted_peer.h"
#include "standin/samples.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace e2e {

// A scripted daemon on loopback for one test.
struct Daemon {
    std::unique_ptr<peer::ScriptedPeer> peer;

    explicit Daemon(peer::Responder responder) {
        auto started = peer::ScriptedPeer::start(std::move(responder));
        EXPECT_TRUE(started) << started.error().message;
        peer = std::move(*started);
    }
    // Every call gets this result under its own identifier.
    static Daemon answering(std::string result_json) {
        return Daemon(peer::sequence({peer::echo_result(std::move(result_json))}));
    }
    // Every method gets the stand-in's sample result.
    static Daemon samples() {
        return Daemon([](const peer::Request& request, size_t) {
            std::string_view method = request.json_member("method").value_or("\"\"");
            method = method.substr(1, method.size() - 2);
            return peer::result(request.id_json(), standin::sample_result(method).value_or("0"));
        });
    }
    std::string url() const { return peer->url("/"); }
};

} // namespace e2e
