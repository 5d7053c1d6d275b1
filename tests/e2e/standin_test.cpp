// The daemon stand-in program, in each of its modes, driving the real binary.
#include "e2e/controller.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <unistd.h>

namespace {

using namespace e2e;

// The stand-in running in the background for one test; its first output line is its URL.
class StandIn {
public:
    // The pointers in argv point into the strings of args, so args must stay unchanged from here
    // until posix_spawn has returned.
    explicit StandIn(std::vector<std::string> args) {
        args.insert(args.begin(), TRELK_STANDIN_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        // Leaves url_ empty and pid_ at -1, so the destructor has no process to stop.
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Without this close the parent would itself hold the pipe's write end, and a child that
        // exits before printing a newline would leave the read below waiting forever.
        close(out[1]);
        char c;
        // Blocks until the line is complete, so url() is ready once the constructor returns; end
        // of file or a read error ends the loop too.
        while (read(out[0], &c, 1) == 1 && c != '\n')
            url_ += c;
        close(out[0]);
    }
    ~StandIn() {
        // kill with a pid of -1 would signal every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

TEST(StandIn, AnswersFromItsScript) {
    StandIn samples({});
    expect_output(controller({"--url", samples.url(), "active-connections"}),
                  "Connected to 3 peers\n", "", 0);

    StandIn result({"--result", R"({"peer_id":"12D3KooW"})"});
    EXPECT_TRUE(controller({"--url", result.url(), "peer-id"}).out.ends_with(
        "Your Peer ID is: 12D3KooW\n"));

    StandIn error({"--error", "-32000", "wallet is syncing"});
    EXPECT_EQ(controller({"--url", error.url(), "monero-balance"}).err,
              "Command failed with error: ErrorObject { code: ServerError(-32000), message: "
              "\"wallet is syncing\", data: none }\n\nCaused by:\n    ErrorObject { code: "
              "ServerError(-32000), message: \"wallet is syncing\", data: none }\n");

    std::string raw_path = testing::TempDir() + "standin-raw-" + std::to_string(getpid());
    std::ofstream(raw_path) << "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    StandIn raw({"--raw", raw_path});
    expect_output(controller({"--url", raw.url(), "get-swaps"}), "",
                  "Command failed with error: Malformed request\n", 1);
    std::remove(raw_path.c_str());
}

} // namespace
