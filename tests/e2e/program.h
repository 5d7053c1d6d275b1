#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// The program under test: this build's own by default, or a build for another platform that
// the environment names, with the runner that starts it on this machine (Wine's loader):
//   TRELK_PROGRAM_UNDER_TEST    the program
//   TRELK_PROGRAM_SHORT_LIMIT   its variant with the short call and idle limits
//   TRELK_PROGRAM_RUNNER        what starts either one; unset to start them directly
namespace e2e {

enum class Program {
    Normal,
    ShortLimit, // the same program with a two-second call limit and a one-second idle limit
};

enum class Platform { Linux, Windows };

// The platform the program under test was built for.
Platform platform();

// A suite of tests of what only the Linux program has: against the Windows program each of its
// tests is skipped, for the reason the suite gives beside its tests.
class LinuxOnlySuite : public ::testing::Test {
protected:
    explicit LinuxOnlySuite(std::string_view reason) : reason_(reason) {}
    void SetUp() override {
        if (platform() == Platform::Windows)
            GTEST_SKIP() << reason_;
    }

private:
    std::string_view reason_;
};

// The words that start the program: the runner, if there is one, then the program's path.
std::vector<std::string> program_command(Program program = Program::Normal);

// An environment for the program: pty_harness::environment(extra), and the runner's own
// settings from this process's environment (WINEPREFIX and the like).
std::vector<std::string> program_environment(std::vector<std::string> extra = {});

// A text as each platform words it where it is the operating system's, the HTTP stack's or
// the TLS layer's own; one text where the platforms agree.
struct PerPlatform {
    PerPlatform(std::string same) : linux_text(same), windows_text(std::move(same)) {}
    PerPlatform(const char* same) : PerPlatform(std::string(same)) {}
    PerPlatform(std::string on_linux, std::string on_windows)
        : linux_text(std::move(on_linux)), windows_text(std::move(on_windows)) {}

    std::string linux_text;
    std::string windows_text;
};
std::string per_platform(const PerPlatform& texts);

// program_command() as one line for /bin/sh.
std::string program_command_line(Program program = Program::Normal);

} // namespace e2e
