// The program over TLS: the daemon's certificate is checked by the platform's own verifier
// against the platform's trust store, into which each test puts an authority of its own.
#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/tls_daemon.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

const std::string greeting = "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
const std::string peers = "Connected to 3 peers\n";

TEST(Tls, AnswersFromATrustedDaemonOnOneConnection) {
    TlsDaemon tls(peer::sequence({peer::echo_result(R"({"connections":3})")}), "DNS:localhost");
    expect_output(tls.run({"--url", tls.url("localhost"), "active-connections"}), peers, "", 0);
    expect_output(tls.run({"--url", tls.url("localhost")},
                          "active-connections\nactive-connections\n"),
                  greeting + peers + peers + "^D\n", "", 0);
    auto requests = tls.daemon.peer->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].connection, requests[2].connection) << "kept between commands";
    EXPECT_EQ(requests[2].header("Host"), "localhost:" + std::to_string(tls.front->port()));
    EXPECT_EQ(tls.front->failed_handshakes(), 0u);
    // Wine's WinHTTP has no HTTP/2, so it makes no ALPN offer, and it speaks TLS 1.2 alone.
    TlsFront::Hello hello = tls.front->last_hello();
    EXPECT_EQ(hello.protocols, per_platform({"h2,http/1.1", ""}));
    EXPECT_EQ(hello.version, per_platform({"TLSv1.3", "TLSv1.2"}));
}

TEST(Tls, RefusedCertificates) {
    struct Case {
        std::string name;
        std::string names; // the certificate's subjectAltName
        bool trusted;      // its authority is in the trust store
        std::string host;  // in the URL
        PerPlatform err;   // empty: the answer is read
    };
    const std::string refused = "Command failed with error: client error (Connect)\n\nCaused by:\n";
    // Wine's WinHTTP reports every refusal as 12157, for which it has no text of its own:
    // the program's text for the code comes instead.
    const std::string wine_refused = refused + "    An error occurred in the secure channel support\n";
    const Case cases[] = {
        {"an authority outside the trust store", "DNS:localhost", false, "localhost",
         {refused + "    SSL certificate problem: unable to get local issuer certificate\n",
          wine_refused}},
        {"a certificate for another name", "DNS:other.test", true, "localhost",
         {refused + "    SSL: no alternative certificate subject name matches target host name "
                    "'localhost'\n",
          wine_refused}},
        // Wine's verifier matches no IP address against the certificate's names; Windows does.
        {"an IP address as the only name", "IP:127.0.0.1", true, "127.0.0.1",
         {"", wine_refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsDaemon tls(peer::sequence({peer::echo_result(R"({"connections":3})")}), c.names,
                      c.trusted);
        std::string err = per_platform(c.err);
        ProgramRun run = tls.run({"--url", tls.url(c.host), "active-connections"});
        expect_output(run, err.empty() ? peers : "", err, err.empty() ? 0 : 1);
        EXPECT_EQ(tls.daemon.peer->requests().size(), err.empty() ? 1u : 0u);
    }
}

} // namespace
