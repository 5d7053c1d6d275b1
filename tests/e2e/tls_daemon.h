#pragma once

#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/test_ca.h"
#include "e2e/tls_front.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <string>

namespace e2e {

// A scripted daemon behind TLS, with a certificate for `names` from an authority of its own.
struct TlsDaemon {
    // Without its certificates or its server the test cannot go on.
    template <typename T> static T must(error::Result<T> made) {
        if (!made) {
            ADD_FAILURE() << made.error().message;
            std::abort();
        }
        if constexpr (!std::is_void_v<T>)
            return std::move(*made);
    }

    Daemon daemon;
    std::unique_ptr<TestCa> ca;
    std::unique_ptr<TlsFront> front;

    TlsDaemon(peer::Responder responder, std::string_view names, bool trusted = true)
        : daemon(std::move(responder)) {
        ca = must(TestCa::make(names));
        if (trusted)
            must(ca->trust());
        front = must(TlsFront::start(*ca, daemon.peer->port()));
    }
    std::string url(std::string_view host) const {
        return "https://" + std::string(host) + ":" + std::to_string(front->port()) + "/";
    }
    // The program under test with `args`, trusting the daemon's authority when it was asked
    // to; `env` adds to its environment.
    ProgramRun run(std::vector<std::string> args, std::string_view input = "",
                   std::vector<std::string> env = {}) const {
        std::vector<std::string> trust = ca->environment();
        env.insert(env.end(), trust.begin(), trust.end());
        return controller_with(std::move(args), std::move(env), input);
    }
};

} // namespace e2e
