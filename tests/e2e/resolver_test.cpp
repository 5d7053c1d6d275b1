// The program's host-name look-up against a resolver of the test's own: a private
// resolv.conf pointing at a name server on loopback. A call looks the name up once, within
// its time limit, and a failure has the resolver's own words.
#include "e2e/measured.h"
#include "e2e/program.h"
#include "peer/name_server.h"
#include "peer/private_hosts.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
using Answer = peer::NameServer::Answer;

const std::string failed = "Command failed with error: ";

std::string dns_error(std::string_view text) {
    return failed +
           "client error (Connect)\n\nCaused by:\n    0: dns error\n    1: " + std::string(text) +
           "\n";
}

TEST(HostNameLookUp, OnceWithinTheCallsLimit) {
    // The libcurl backend's look-up against a private resolv.conf: under Wine, WinHTTP asks the
    // resolver twice per call and words its failures in Windows' texts.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "the look-up through a private resolv.conf is the libcurl backend's";
    struct Case {
        std::string_view name;
        Answer answer;
        std::string_view options;
        std::string err;
        std::chrono::milliseconds at_least, below;
    };
    // The short-limit program gives each call two seconds; the resolver waits a second or
    // five for each answer, and asks once.
    const Case cases[] = {
        {"a server failure", Answer::ServerFailure, "timeout:1 attempts:1",
         dns_error("Temporary failure in name resolution"), 0ms, 1000ms},
        {"no such name", Answer::NoSuchName, "timeout:1 attempts:1",
         dns_error("Name or service not known"), 0ms, 1000ms},
        {"silence that the resolver gives up on", Answer::Silence, "timeout:1 attempts:1",
         dns_error("Temporary failure in name resolution"), 900ms, 1900ms},
        {"silence beyond the call's limit", Answer::Silence, "timeout:5 attempts:1",
         failed + "Request timeout\n", 1900ms, 3000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = peer::NameServer::start(c.answer);
        ASSERT_TRUE(server) << server.error().message;
        std::string conf =
            "nameserver " + (*server)->address() + "\noptions " + std::string(c.options) + "\n";
        Measured run;
        auto ran = peer::with_resolver_conf(conf, [&] {
            // The trailing dot keeps the name from any search domain of the machine's.
            run = run_controller(Program::ShortLimit,
                                 {"--url", "http://daemon.test.:9944/", "peer-id"});
        });
        if (!ran)
            GTEST_SKIP() << ran.error().message;
        EXPECT_EQ(run.outcome.out, "");
        EXPECT_EQ(run.outcome.err, c.err);
        EXPECT_EQ(run.outcome.status, 1);
        EXPECT_GE(run.elapsed, c.at_least);
        EXPECT_LT(run.elapsed, c.below);
        auto questions = (*server)->questions();
        EXPECT_EQ(std::count(questions.begin(), questions.end(), "daemon.test 1"), 1)
            << testing::PrintToString(questions);
    }
}

} // namespace
