#include "e2e/program.h"

#include "support/pty.h"
#include "text/posix_quoted.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace e2e {
namespace {

std::string from_environment(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : std::string(fallback);
}

// What Wine needs to find its prefix and server and to stay quiet; the rest of this process's
// environment stays out, as it does for the Linux program.
constexpr const char* runner_settings[] = {"WINEPREFIX", "WINESERVER", "WINEDEBUG",
                                           "WINEDLLOVERRIDES", "LANG", "HOME", "USER"};

} // namespace

Platform platform() {
    return program_command().back().ends_with(".exe") ? Platform::Windows : Platform::Linux;
}

std::vector<std::string> program_command(Program program) {
    std::vector<std::string> command;
    if (std::string runner = from_environment("TRELK_PROGRAM_RUNNER", ""); !runner.empty()) {
        // Without its own prefix Wine would make one in the user's home, which takes long
        // and outlives the tests.
        if (!std::getenv("WINEPREFIX"))
            ADD_FAILURE() << "TRELK_PROGRAM_RUNNER without WINEPREFIX: run the tests through "
                             "ctest, whose fixture makes the prefix";
        command.push_back(runner);
    }
    command.push_back(program == Program::Normal
                          ? from_environment("TRELK_PROGRAM_UNDER_TEST", TRELK_CONTROLLER_PATH)
                          : from_environment("TRELK_PROGRAM_SHORT_LIMIT",
                                             TRELK_CONTROLLER_SHORT_LIMIT_PATH));
    return command;
}

std::vector<std::string> program_environment(std::vector<std::string> extra) {
    if (std::getenv("TRELK_PROGRAM_RUNNER"))
        for (const char* name : runner_settings)
            if (const char* value = std::getenv(name))
                extra.push_back(std::string(name) + '=' + value);
    return pty_harness::environment(std::move(extra));
}

std::string per_platform(const PerPlatform& texts) {
    return platform() == Platform::Windows ? texts.windows_text : texts.linux_text;
}

std::string program_command_line(Program program) {
    std::string line;
    for (const std::string& word : program_command(program))
        line += (line.empty() ? "" : " ") + text::posix_quoted(word);
    return line;
}

} // namespace e2e
