// The program over TLS: the daemon's certificate is checked by the platform's own verifier
// against the platform's trust store, into which each test puts an authority of its own.
#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/temp_file.h"
#include "e2e/tls_daemon.h"
#include "peer/private_hosts.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace e2e;

const std::string greeting = "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
const std::string peers = "Connected to 3 peers\n";

TEST(Tls, AnswersFromATrustedDaemonOnOneConnection) {
    TlsDaemon tls(peer::sequence({peer::echo_result(R"({"connections":3})")}), "DNS:localhost");
    expect_output(tls.run({"--url", tls.url("localhost"), "active-connections"}), peers, "", 0);
    expect_output(
        tls.run({"--url", tls.url("localhost")}, "active-connections\nactive-connections\n"),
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
    const std::string wine_refused =
        refused + "    An error occurred in the secure channel support\n";
    const Case cases[] = {
        {"an authority outside the trust store",
         "DNS:localhost",
         false,
         "localhost",
         {refused + "    SSL certificate problem: unable to get local issuer certificate\n",
          wine_refused}},
        {"a certificate for another name",
         "DNS:other.test",
         true,
         "localhost",
         {refused + "    SSL: no alternative certificate subject name matches target host name "
                    "'localhost'\n",
          wine_refused}},
        // Wine's verifier matches no IP address against the certificate's names; Windows does.
        {"an IP address as the only name", "IP:127.0.0.1", true, "127.0.0.1", {"", wine_refused}},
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

// The system's store as Debian keeps it: an authority put in /usr/local/share/ca-certificates
// and installed with update-ca-certificates is trusted, with no variable naming a file; one
// that was not installed is refused as before. The store's folders are private copies, seen
// only by this test's thread and the programs it starts.
TEST(Tls, TheSystemStoreTrustsWhatUpdateCaCertificatesInstalled) {
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "Windows keeps its store in the registry, where the other tests put "
                        "their authorities";
    namespace fs = std::filesystem;
    if (!fs::is_directory("/etc/ssl/certs") || std::system("command -v update-ca-certificates "
                                                           ">/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no system store kept by update-ca-certificates";
    TlsDaemon installed(peer::sequence({peer::echo_result(R"({"connections":3})")}),
                        "DNS:localhost", false);
    TlsDaemon other(peer::sequence({peer::echo_result(R"({"connections":3})")}), "DNS:localhost",
                    false);
    TempDir store;
    const std::string certs = store.path() + "/certs", local = store.path() + "/local",
                      hooks = store.path() + "/hooks";
    fs::copy("/etc/ssl/certs", certs,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directory(local);
    fs::create_directory(hooks);
    if (fs::is_directory("/usr/local/share/ca-certificates"))
        fs::copy("/usr/local/share/ca-certificates", local, fs::copy_options::recursive);
    fs::copy_file(installed.ca->ca_file(), local + "/trelk-test.crt");
    std::vector<peer::Cover> covers = {{"/etc/ssl/certs", certs},
                                       {"/usr/local/share/ca-certificates", local}};
    // The hooks keep other programs' stores (Java's), which nothing here reads.
    if (fs::is_directory("/etc/ca-certificates/update.d"))
        covers.push_back({"/etc/ca-certificates/update.d", hooks});
    auto ran = peer::with_covered_paths(covers, [&] {
        ASSERT_EQ(std::system("update-ca-certificates >/dev/null 2>&1"), 0);
        expect_output(controller({"--url", installed.url("localhost"), "active-connections"}),
                      peers, "", 0);
        expect_output(controller({"--url", other.url("localhost"), "active-connections"}), "",
                      "Command failed with error: client error (Connect)\n\nCaused by:\n    SSL "
                      "certificate problem: unable to get local issuer certificate\n",
                      1);
    });
    if (!ran)
        GTEST_SKIP() << ran.error().message;
    EXPECT_EQ(installed.daemon.peer->requests().size(), 1u);
    EXPECT_EQ(other.daemon.peer->requests().size(), 0u);
}

} // namespace
