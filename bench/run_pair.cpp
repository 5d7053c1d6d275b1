// Runs one or two commands in turn (A B A B ...) after a warm-up and writes, for each, one
// line: median wall milliseconds, median peak resident KiB, fastest milliseconds, runs.
//
//   run_pair [--runs N] [--warmup N] COMMAND [COMMAND]
//
// A COMMAND is one string split at blanks, with '...' quoting; a word "<FILE" feeds the bytes
// of FILE to the command through a pipe, as when they are typed into it. A command holding a
// '|' runs under /bin/sh -c as it stands, and its peak memory is that of its largest process.
// Standard output goes to /dev/null; standard error is left as it is. A run that fails stops
// everything.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_samples.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using bench::Sample;

struct Command {
    std::string text;
    std::vector<std::string> argv;
    std::optional<std::string> input;
};

std::optional<Command> parse_command(std::string_view text) {
    Command command{std::string(text), {}, std::nullopt};
    if (text.find('|') != std::string_view::npos) {
        command.argv = {"/bin/sh", "-c", std::string(text)};
        return command;
    }
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (char c : text) {
        if (c == '\'') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(std::move(word));
    if (quoted || words.empty())
        return std::nullopt;
    for (std::string& w : words) {
        if (!w.starts_with('<')) {
            command.argv.push_back(std::move(w));
            continue;
        }
        std::ifstream file(w.substr(1), std::ios::binary);
        if (!file)
            return std::nullopt;
        command.input = std::string(std::istreambuf_iterator<char>(file), {});
    }
    return command;
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the command stopped reading; its exit status tells the rest
        text.remove_prefix(std::size_t(n));
    }
}

std::optional<Sample> run_once(const Command& command) {
    int input[2] = {-1, -1};
    if (command.input && ::pipe2(input, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (command.input)
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    for (const std::string& word : command.argv)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (command.input) {
        ::close(input[0]);
        if (spawned == 0)
            write_all(input[1], *command.input);
        ::close(input[1]);
    }
    if (spawned != 0) {
        std::fprintf(stderr, "run_pair: cannot start %s\n", argv[0]);
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return std::nullopt;
    std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - started;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "run_pair: `%s` failed (status %d)\n", command.text.c_str(), status);
        return std::nullopt;
    }
    return Sample{wall.count(), usage.ru_maxrss};
}

int usage() {
    std::fputs("usage: run_pair [--runs N] [--warmup N] COMMAND [COMMAND]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    auto options = bench::parse_options(argc, argv);
    if (!options)
        return usage();
    std::vector<Command> commands;
    for (std::string_view operand : options->operands) {
        auto command = parse_command(operand);
        if (!command) {
            std::fprintf(stderr, "run_pair: cannot use the command `%s`\n",
                         std::string(operand).c_str());
            return 2;
        }
        commands.push_back(std::move(*command));
    }
    return bench::measure_in_turn(commands, *options, run_once);
}
