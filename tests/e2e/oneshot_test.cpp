// The built program in one-shot mode, against a scripted daemon on loopback.
#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>

namespace {

using namespace e2e;

// The usage line names the program by its file name, which has its extension on Windows.
std::string usage_name() {
    // The help and grammar tests build their expected text from this name, so they hold on both
    // platforms without a branch of their own.
    return per_platform({"trelk-controller", "trelk-controller.exe"});
}

// One daemon serves the whole table, while the program is started afresh for each command. A row
// is therefore a full run: parse the arguments, ask the daemon, print, exit.
TEST(OneShot, EveryCommandAgainstTheStandInSamples) {
    Daemon daemon = Daemon::samples();
    struct Case {
        std::string command;
        std::string out;
    };
    // The amounts pin the number of decimals as well as the value: Bitcoin has eight with trailing
    // zeros kept (1.50023000), Monero twelve (2718.281828459045).
    const Case cases[] = {
        {"check-connection", "Connected\n"},
        {"bitcoin-balance", "Current Bitcoin balance is 1.50023000 BTC\n"},
        {"bitcoin-seed",
         "Descriptor (BIP-0382) containing the private keys of the internal Bitcoin wallet: \n"
         "wpkh(tprv8ZgxMBicQKsPd9TeAdPADNnSyH9SSUUbTVeFszDE23Ki6TBB5nCefAdHkK8Fm3qMQR6sHwA56zqRm"
         "KmxnHk37JkiFzvncDqoKmPWubu7hDF/84'/1'/0'/0/*)#x5nz6yc2\n"},
        {"monero-balance", "Current Monero balance is 2718.281828459045 XMR\n"},
        {"monero-address",
         "The primary Monero address is 4AdUndXHHZ6cfufTMvppY6JwXNouMBzSkbLYfpAV5Usx3skxNgYeYTRj5"
         "UzqtReoS44qo9mtmXCqY45DJ852K5Jv2684Rge\n"},
        {"monero-seed",
         "The seed of the internal Monero wallet is: \n"
         "hemlock jubilee eden hacksaw boil superb suture swagger crowd ungainly orbit eccentric "
         "vowels yodel hockey jigsaw soapy bakery waking bamboo muddy shyness peaches ponies "
         "orbit\n\nThe restore height of the internal Monero wallet is 3145728\n"},
        {"multiaddresses", "/ip4/203.0.113.7/tcp/9939\n/dns4/trelk.example.org/tcp/9939/wss\n"},
        {"peer-id", "Peer IDs are used to identify peers within the P2P network.\n"
                    "They are effectively the hash of your public key and are used for end-to-end "
                    "encryption of network traffic.\n\n"
                    "Your Peer ID is: 12D3KooWCbZqGhEzk4sYTNcnHqzYAmEF6hFTbnuPYFqbu8aeTbMU\n"},
        {"active-connections", "Connected to 3 peers\n"},
        {"get-swaps", "6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f: btc is locked\n"
                      "1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d: xmr lock transaction sent\n"
                      "9e8d7c6b-5a4f-4e3d-2c1b-0a9f8e7d6c5b: done: xmr redeemed\n"},
        {"registration-status",
         "Your trelk registers at rendezvous to make itself discoverable to takers.\n\n"
         "Connection status to rendezvous point at \"/dns4/rendezvous.example.org/tcp/8888/p2p/"
         "12D3KooWQ8hPkqVv4BdX1HyZ1qGmwAtz5oBzW3CZ1nGkBPWLd3Jp\" is \"Connected\". Registration "
         "status is \"Registered\"\n"
         "Connection status to rendezvous point at \"?\" is \"Disconnected\". Registration status "
         "is \"RegisterOnceConnected\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The arguments after the run are the expected standard output, standard error and exit
        // status, so a stray warning on standard error fails the case even when the answer is
        // right.
        expect_output(controller({"--url", daemon.url(), c.command}), c.out, "", 0);
    }
}

// Here the daemon's result is chosen per case, to reach edges the samples do not: empty lists, a
// zero height, a count of one that still reads "peers", and text whose blanks and tabs must
// survive unchanged.
TEST(OneShot, AnswersAreWrittenExactlyAsReceived) {
    struct Case {
        std::string command;
        std::string result;
        std::string out;
    };
    const Case cases[] = {
        {"get-swaps", "[]", "No swaps found\n"},
        {"multiaddresses", R"({"multiaddresses":[]})", "No external multiaddresses configured\n"},
        {"registration-status", R"({"registrations":[]})",
         "Your trelk registers at rendezvous to make itself discoverable to takers.\n\n"
         "No rendezvous points configured\n"},
        {"get-swaps", R"([{"id":"a b","state":" x: y \u00e9\u4e2d "}])",
         "a b:  x: y \u00e9\u4e2d \n"},
        {"monero-seed", R"({"seed":"  two  blanks\tand tab ","restore_height":0})",
         "The seed of the internal Monero wallet is: \n  two  blanks\tand tab \n\n"
         "The restore height of the internal Monero wallet is 0\n"},
        {"active-connections", R"({"connections":1})", "Connected to 1 peers\n"},
        {"bitcoin-balance", R"({"balance":18446744073709551615})",
         "Current Bitcoin balance is 184467440737.09551615 BTC\n"},
    };
    for (const Case& c : cases) {
        // The trace shows the result and not the command, because get-swaps appears in two rows
        // and its name would not tell which one failed.
        SCOPED_TRACE(c.result);
        Daemon daemon = Daemon::answering(c.result);
        expect_output(controller({"--url", daemon.url(), c.command}), c.out, "", 0);
    }
}

// The rows cover different layers: an error object sent by the daemon, results of the wrong shape,
// a refused HTTP status, and a reply that belongs to no pending request. In every case standard
// output must stay empty, so a script never takes an error for an answer.
TEST(OneShot, FailedCommandsWriteOnlyToStandardErrorAndExitWithOne) {
    struct Case {
        std::string name;
        peer::Step step;
        std::string command;
        std::string err;
    };
    const std::string failed = "Command failed with error: ";
    // The columns follow from the replies. {"peer":"x"} is 12 characters long, and the missing
    // field is only certain at the closing brace, hence column 12. The row with identifier 7
    // carries a well-formed result, so only the identifier can be the reason for its failure.
    const Case cases[] = {
        {"error object", peer::echo_error(-32601, "Method not found"), "peer-id",
         failed + "ErrorObject { code: MethodNotFound, message: \"Method not found\", data: none "
                  "}\n\nCaused by:\n    ErrorObject { code: MethodNotFound, message: \"Method "
                  "not found\", data: none }\n"},
        {"unreadable result", peer::echo_result(R"({"peer":"x"})"), "peer-id",
         failed + "Parse error: missing field `peer_id` at line 1 column 12\n\nCaused by:\n    "
                  "missing field `peer_id` at line 1 column 12\n"},
        {"non-null connection check", peer::echo_result("{}"), "check-connection",
         failed + "Parse error: invalid type: map, expected unit at line 1 column 0\n\nCaused "
                  "by:\n    invalid type: map, expected unit at line 1 column 0\n"},
        {"status 500", peer::with(peer::respond(500, "text/plain", "boom")), "get-swaps",
         failed + "Request rejected `500`\n"},
        {"other request's identifier", peer::with(peer::result("7", "[]")), "get-swaps",
         failed + "request ID=7 is not a pending call\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The daemon is made anew inside the loop with a script of one step, so no row depends on
        // what an earlier one used up.
        Daemon daemon(peer::sequence({c.step}));
        expect_output(controller({"--url", daemon.url(), c.command}), "", c.err, 1);
    }
}

TEST(OneShot, DaemonDown) {
    std::string url;
    {
        // The daemon is started only to obtain a URL with a real port. It is destroyed at the end
        // of this block, and the URL is copied to the outer variable first, so the program then
        // calls a port where nothing listens.
        Daemon gone = Daemon::answering("null");
        url = gone.url();
    }
    // The system's text for the socket's error, with its number.
    const std::string refused =
        per_platform({"Connection refused (os error 111)", "Connection refused. (os error 10061)"});
    // Two causes are expected here, and they are numbered 0 and 1; the single causes in the
    // failed-command cases above carry no number.
    expect_output(controller({"--url", url, "check-connection"}), "",
                  "Command failed with error: client error (Connect)\n\nCaused by:\n"
                  "    0: tcp connect error\n    1: " +
                      refused + "\n",
                  1);
}

TEST(OneShot, RefusedUrlsEndBeforeAnyCommandRuns) {
    struct Case {
        std::string url;
        std::string err;
    };
    const Case cases[] = {
        {"127.0.0.1:9944", "Error: Invalid Url: Invalid URL: relative URL without a base\n"},
        {"localhost:9944", "Error: Invalid Url: Invalid host\n"},
        {"ftp://127.0.0.1/",
         "Error: Invalid Url: URL scheme not supported, expects 'http' or 'https'\n"},
        {"http://127.0.0.1:99999", "Error: Invalid Url: Invalid URL: invalid port number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The status is 1, as for a failed command, and not the 2 of a grammar error: the command
        // line itself is well formed and only the URL's value is refused.
        expect_output(controller({"--url", c.url, "peer-id"}), "", c.err, 1);
        // Without a command the shell would open; the refused URL stops it first.
        expect_output(controller({"--url", c.url}), "", c.err, 1);
    }
}

TEST(OneShot, GrammarErrorsAndHelp) {
    ProgramRun help = controller({"--help"});
    // Only the start of the help is compared, so the option and command lists can change freely.
    // The blank after the name makes sure the name ends there, with no path or further extension.
    EXPECT_TRUE(
        help.out.starts_with("Control tool for TRELK daemon\n\nUsage: " + usage_name() + " "));
    EXPECT_EQ(help.status, 0);
    // Grammar errors end with status 2, which tells them apart from the 1 of a command that ran
    // and failed. No daemon is needed, since the parse stops first.
    expect_output(controller({"peer-i"}), "",
                  "error: unrecognized subcommand 'peer-i'\n\n"
                  "  tip: a similar subcommand exists: 'peer-id'\n\n"
                  "Usage: " +
                      usage_name() +
                      " [OPTIONS] [COMMAND]\n\n"
                      "For more information, try '--help'.\n",
                  2);
}

TEST(OneShot, HelpNamesTheFirstUnknownWord) {
    const std::string usage = "Usage: " + usage_name() +
                              " [OPTIONS] [COMMAND]\n\n"
                              "For more information, try '--help'.\n";
    // get-swaps is a valid command, so the error has to name the word before it. Nothing resembles
    // 'foo', so no tip is expected, unlike for 'peer-i' below.
    expect_output(controller({"help", "foo", "get-swaps"}), "",
                  "error: unrecognized subcommand 'foo'\n\n" + usage, 2);
    expect_output(controller({"help", "peer-i", "get-swaps"}), "",
                  "error: unrecognized subcommand 'peer-i'\n\n"
                  "  tip: a similar subcommand exists: 'peer-id'\n\n" +
                      usage,
                  2);
}

// Ill-formed UTF-8 is judged where the parse reaches it; only an option value is refused for it.
TEST(OneShot, IllFormedArgumentsCountWhereTheParseReachesThem) {
    // Wine turns invalid UTF-8 in argv into U+FFFD before the program sees its UTF-16 command
    // line; lone surrogates are the console backend's unit tests.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "Wine turns invalid UTF-8 in argv into U+FFFD";
    // The leading newline makes the blank line after the error line. The name can be written out
    // in its Linux form because Windows has already been skipped.
    const std::string usage = "\nUsage: trelk-controller [OPTIONS] [COMMAND]\n\n"
                              "For more information, try '--help'.\n";
    // The byte 0xFF never occurs in UTF-8. The parse ends at --help, so the output must equal that
    // of --help alone, with nothing on standard error.
    ProgramRun help = controller({"--help", "\xff"});
    EXPECT_EQ(help.out, controller({"--help"}).out);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);
    expect_output(controller({"foo", "\xff"}), "", "error: unrecognized subcommand 'foo'\n" + usage,
                  2);
    // Here the bad byte sits in an option's value, which the parse does read. The refusal is a
    // grammar error with status 2, not the "Invalid Url" message with status 1.
    expect_output(controller({"--url", "http://h\xff/", "peer-id"}), "",
                  "error: invalid UTF-8 was detected in one or more arguments\n" + usage, 2);
}

// The usage line shows the program's file name as a path library finds it.
TEST(OneShot, UsageNameFromAProgramPathWithATrailingSlash) {
    // Wine builds the Windows command line from the .exe's path, not from the argv[0] that
    // `exec -a` sets.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "Wine builds the command line from the .exe's path";
    // With bash -c, the word after the script becomes $0, so the program's real path goes in that
    // way while exec -a gives it another argv[0]. The unknown option --bogus is there to make it
    // print the usage line.
    auto finished = pty_harness::run_piped(
        {"/bin/bash", "-c", "exec -a /opt/x/trelk/ \"$0\" --bogus", TRELK_CONTROLLER_PATH},
        pty_harness::environment({}), "");
    ASSERT_TRUE(finished) << finished.error().message;
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; a death
    // by signal fails here and the raw status is printed.
    EXPECT_TRUE(WIFEXITED(finished->status) && WEXITSTATUS(finished->status) == 2)
        << finished->status;
    EXPECT_EQ(finished->out, "");
    // The name comes from argv[0], not from the file that was run: /opt/x/trelk/ gives "trelk",
    // with the trailing slash ignored.
    EXPECT_EQ(finished->err, "error: unexpected argument '--bogus' found\n\n"
                             "Usage: trelk [OPTIONS] [COMMAND]\n\n"
                             "For more information, try '--help'.\n");
}

// With no descriptor left for its event loop the run-time cannot be built: nothing else runs.
TEST(OneShot, RunTimeThatCannotBeBuiltEndsWith101) {
    // A descriptor limit (prlimit) starves Wine's loader before the program starts.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "a descriptor limit starves Wine's loader before the program starts";
    // Descriptors that the test runner left open would take the few the limit allows.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        if (int fd = std::stoi(entry.path().filename()); fd > 2)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A limit of 4 allows descriptor numbers 0 to 3, so beside the three standard streams just one
    // is left. The program inherits the limit from prlimit. No daemon or URL is given, as the run
    // must end before any connection.
    auto finished =
        pty_harness::run_piped({"/usr/bin/prlimit", "--nofile=4", TRELK_CONTROLLER_PATH, "peer-id"},
                               pty_harness::environment({}), "");
    ASSERT_TRUE(finished) << finished.error().message;
    EXPECT_TRUE(WIFEXITED(finished->status) && WEXITSTATUS(finished->status) == 101)
        << finished->status << " " << finished->err;
    EXPECT_EQ(finished->out, "");
    // Only the fixed opening is compared; the cause below it is left open, so its wording does not
    // matter.
    EXPECT_TRUE(finished->err.starts_with("Failed building the Runtime\n\nCaused by:\n    "))
        << finished->err;

    // Help needs no run-time, so the same limit leaves it alone.
    auto help =
        pty_harness::run_piped({"/usr/bin/prlimit", "--nofile=4", TRELK_CONTROLLER_PATH, "--help"},
                               pty_harness::environment({}), "");
    ASSERT_TRUE(help) << help.error().message;
    EXPECT_TRUE(WIFEXITED(help->status) && WEXITSTATUS(help->status) == 0) << help->err;
    EXPECT_TRUE(help->out.starts_with("Control tool for TRELK daemon\n")) << help->out;
}

} // namespace
