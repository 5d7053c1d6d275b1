// A stand-in for the daemon's RPC server, for trying the controller and for end-to-end tests.
// It serves the controller API on loopback and writes its URL as the first line of standard
// output; it stops on SIGTERM or SIGINT.
//
//   trelk-standin                       plausible answers for every method
//   trelk-standin --result JSON         this result for every call
//   trelk-standin --error CODE MESSAGE  this error object for every call
//   trelk-standin --raw FILE            the bytes of FILE as the whole HTTP response

#include "peer/scripted_peer.h"
#include "standin/samples.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string unquote(std::string_view json_string) {
    if (json_string.size() >= 2 && json_string.front() == '"')
        return std::string(json_string.substr(1, json_string.size() - 2));
    return std::string(json_string);
}

peer::Reply sample_reply(const peer::Request& request) {
    std::string method = unquote(request.json_member("method").value_or(""));
    if (auto result = standin::sample_result(method))
        return peer::result(request.id_json(), *result);
    return peer::rpc_error(request.id_json(), -32601, "Method not found");
}

int usage() {
    std::fputs("usage: trelk-standin [--result JSON | --error CODE MESSAGE | --raw FILE]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    peer::Responder responder = [](const peer::Request& request, size_t) {
        return sample_reply(request);
    };
    if (args.size() == 2 && args[0] == "--result") {
        responder = peer::sequence({peer::echo_result(std::string(args[1]))});
    } else if (args.size() == 3 && args[0] == "--error") {
        std::int32_t code = 0;
        auto [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), code);
        if (ec != std::errc{} || end != args[1].data() + args[1].size())
            return usage();
        responder = peer::sequence({peer::echo_error(code, std::string(args[2]))});
    } else if (args.size() == 2 && args[0] == "--raw") {
        std::ifstream file{std::string(args[1]), std::ios::binary};
        if (!file)
            return usage();
        std::string bytes{std::istreambuf_iterator<char>(file), {}};
        responder = peer::sequence({peer::with(peer::raw(std::move(bytes), true))});
    } else if (!args.empty()) {
        return usage();
    }

    // The peer's threads start with these signals blocked; this thread waits for them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    auto server = peer::ScriptedPeer::start(std::move(responder));
    if (!server) {
        std::fprintf(stderr, "trelk-standin: %s\n", server.error().message.c_str());
        return 1;
    }
    std::string url = (*server)->url("") + "\n";
    if (::write(STDOUT_FILENO, url.data(), url.size()) < 0)
        return 1;

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
