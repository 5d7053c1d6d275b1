// The URL's password leaves the process list once the program runs: other processes read the
// arguments with stars in its place, the rest as typed, and the client still signs in with it.
#include "console/windows/command_line.h"
#include "e2e/daemon.h"
#include "e2e/program.h"
#include "support/piped.h"
#include "support/pty.h"
#include "unicode/utf16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using pty_harness::printable;

// The program's arguments as another process reads them, each followed by a NUL. On Linux,
// /proc/PID/cmdline. For the Windows program, its command line as a Windows process reads it
// from the program's environment block, split as Windows splits it, the program's path given
// as this side knows it. Under Wine the Linux side of that process keeps the
// arguments Wine's loader was started with, which are Wine's and not the program's, so only
// the Windows side is read there.
std::string shown_arguments(const pty_harness::Terminal& shell, std::string_view marker) {
    if (platform() == Platform::Linux) {
        std::ifstream file("/proc/" + std::to_string(shell.pid()) + "/cmdline", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    const char* reader = std::getenv("TRELK_COMMAND_LINE_OF");
    if (!reader)
        return "TRELK_COMMAND_LINE_OF names no helper that reads a command line";
    auto read = pty_harness::run_piped({program_command().front(), reader, std::string(marker)},
                                       program_environment(), "", std::chrono::seconds(30));
    if (!read)
        return read.error().message;
    const std::string line = read->out.substr(0, read->out.find('\n'));
    std::string arguments = program_command().back() + '\0';
    const auto split = console::split_command_line(unicode::utf8_to_utf16(line));
    for (std::size_t i = 1; i < split.size(); ++i)
        arguments += unicode::utf16_to_utf8(split[i]) + '\0';
    return arguments;
}

std::string nul_terminated(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += word + '\0';
    return text;
}

TEST(ProcessList, ShowsTheUrlWithoutItsPassword) {
    Daemon daemon = Daemon::samples();
    const std::string host = "@127.0.0.1:" + std::to_string(daemon.peer->port());
    struct Case {
        std::vector<std::string> args;
        PerPlatform shown;         // the last argument as shown
        std::string authorization; // Base64 of the user, ':' and the password as parsed
    };
    const Case cases[] = {
        {{"--url", "http://user:s3cret-pw" + host},
         "http://user:*********" + host,
         "dXNlcjpzM2NyZXQtcHc="},
        {{"--url=http://user:s3cret-pw" + host},
         "--url=http://user:*********" + host,
         "dXNlcjpzM2NyZXQtcHc="},
        // The blank, which the Windows command line quotes, '|' and non-ASCII are
        // percent-encoded by the parser, "%40" is kept as typed: the typed units go, a byte
        // each on Linux and a UTF-16 unit each on Windows.
        {{"--url", "http://user:s3cret pw" + host},
         "http://user:*********" + host,
         "dXNlcjpzM2NyZXQlMjBwdw=="},
        {{"--url", "http://user:s3cret%40pw|" + host + "/"},
         "http://user:************" + host + "/",
         "dXNlcjpzM2NyZXQlNDBwdyU3Qw=="},
        {{"--url", "http://user:s3cr\u00EBt" + host},
         {"http://user:*******" + host, "http://user:******" + host},
         "dXNlcjpzM2NyJUMzJUFCdA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        pty_harness::Spawn spawn;
        spawn.argv = program_command();
        spawn.argv.insert(spawn.argv.end(), c.args.begin(), c.args.end());
        spawn.env = program_environment({"TERM=xterm"});
        auto shell = pty_harness::Terminal::spawn(spawn);
        ASSERT_TRUE(shell) << shell.error().message;
        // Wine's console draws the prompt's blank as a cursor move.
        ASSERT_TRUE(shell->expect("trelk>", std::chrono::seconds(30)))
            << printable(shell->output());

        const std::string shown = shown_arguments(*shell, host);
        EXPECT_EQ(shown.find("s3cr"), std::string::npos) << printable(shown);
        std::vector<std::string> expected = {program_command().back()};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        expected.back() = per_platform(c.shown);
        EXPECT_EQ(printable(shown), printable(nul_terminated(expected)));

        // The client kept the password: a command signs in with it.
        const std::size_t before = daemon.peer->requests().size();
        ASSERT_TRUE(shell->type("active-connections\r"));
        ASSERT_TRUE(shell->expect("Connected to 3 peers", std::chrono::seconds(30)))
            << printable(shell->output());
        const auto requests = daemon.peer->requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().header("authorization"), "Basic " + c.authorization);
        ASSERT_TRUE(shell->type("quit\r"));
        EXPECT_TRUE(shell->wait(std::chrono::seconds(30)).has_value());
    }
}

} // namespace
