/*
 * Runs nghttpd as a child process on a loopback port, with its document, keys, certificates and
 * log in a temporary folder of its own. Starting goes in order: make the folder, write the body,
 * have openssl make an authority and a server certificate signed by it, then launch nghttpd and
 * poll its port until it accepts. The object holds the folder and the process id from the moment
 * each exists, so its destructor also cleans up after a start that failed halfway.
 */
#include "peer/h2_server.h"

#include "peer/closed_port.h"
#include "peer/loopback.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace peer {
namespace {

bool on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // spawn() looks for nghttpd in /usr/sbin whatever PATH says, so the search has to cover that
    // folder too.
    dirs += ":/usr/sbin:/sbin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        // After the last entry, end equals dirs.size(), so start lands one past it and the loop
        // ends.
        start = end + 1;
    }
    return false;
}

// Starts `args` with its output written to `output`; returns the process id or -1.
int spawn(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn call
    // returns.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened afresh in the child, emptying a log left by an earlier attempt.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // nghttpd lives in /usr/sbin, which an ordinary user's PATH may lack.
    std::string program = args[0];
    if (program == "nghttpd" && ::access("/usr/sbin/nghttpd", X_OK) == 0)
        program = "/usr/sbin/nghttpd";
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool run(const std::vector<std::string>& args) {
    int pid = spawn(args);
    int status = 0;
    // A program that could not start, was killed by a signal or returned a nonzero status counts
    // as failed.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

error::Result<void> write_file(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        return error::fail("h2 server: cannot write " + path);
    return {};
}

error::Result<void> make_certificates(const std::string& dir, std::string_view names) {
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes"};
    // Inserts the key options at index 2, right after "openssl req", so both requests make a new
    // P-256 key, stored without a passphrase.
    auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.begin() + 2, more.begin(), more.end());
        return args;
    };
    TRY(write_file(dir + "/server.ext",
                   "subjectAltName=" + std::string(names) + "\nbasicConstraints=CA:FALSE\n"));
    // The order matters: the last command signs server.csr with ca.key, so it needs the files that
    // the first two wrote. The && chain stops at the first failure.
    bool made =
        run(with({"openssl", "req", "-x509", "-days", "1", "-subj", "/CN=Throwaway Test CA",
                  "-keyout", dir + "/ca.key", "-out", dir + "/ca.pem", "-addext",
                  "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"},
                 ec)) &&
        run(with({"openssl", "req", "-subj", "/CN=localhost", "-keyout", dir + "/server.key",
                  "-out", dir + "/server.csr"},
                 ec)) &&
        run({"openssl", "x509", "-req", "-days", "1", "-in", dir + "/server.csr", "-CA",
             dir + "/ca.pem", "-CAkey", dir + "/ca.key", "-CAcreateserial", "-extfile",
             dir + "/server.ext", "-out", dir + "/server.pem"});
    if (!made)
        return error::fail("h2 server: openssl could not make the certificates");
    return {};
}

bool accepts(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = loopback(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool exited(int pid) {
    int status;
    // A true result also reaps the child, after which its id must not be signalled or waited for
    // again.
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

bool H2Server::available() {
    return on_path("nghttpd") && on_path("openssl");
}

error::Result<std::unique_ptr<H2Server>> H2Server::start(std::string_view body,
                                                         std::string_view names) {
    auto server = std::unique_ptr<H2Server>(new H2Server());
    std::string pattern = std::filesystem::temp_directory_path() / "h2-server-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    if (!::mkdtemp(pattern.data()))
        return error::fail("h2 server: mkdtemp: " + std::string(std::strerror(errno)));
    // Set before anything is written, so that every later early return removes the folder through
    // the destructor.
    server->dir_ = pattern;
    const std::string& dir = server->dir_;
    std::filesystem::create_directory(dir + "/htdocs");
    TRY(write_file(dir + "/htdocs/index.html", body));
    TRY(make_certificates(dir, names));
    // closed_port() only reports a port that was free a moment ago. Another process may take it
    // before nghttpd binds it, so each attempt asks for a new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::uint16_t port = closed_port();
        int pid = spawn({"nghttpd", "-v", "-a", "127.0.0.1", "-d", dir + "/htdocs",
                         std::to_string(port), dir + "/server.key", dir + "/server.pem"},
                        dir + "/frames.log");
        if (pid < 0)
            return error::fail("h2 server: cannot start nghttpd");
        server->pid_ = pid;
        bool ended = false;
        // Up to 100 rounds with 20 ms between them give nghttpd about two seconds. An exit ends
        // the wait early, and ended records that the child is already reaped.
        for (int wait = 0; wait < 100 && !(ended = exited(pid)); ++wait) {
            if (accepts(port)) {
                server->port_ = port;
                return server;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Only a child that is still running is killed and reaped here.
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // Forgets the reaped id, which the destructor would otherwise signal although the system
        // may have given it to another process.
        server->pid_ = -1;
    }
    return error::fail("h2 server: nghttpd did not start listening");
}

H2Server::~H2Server() {
    // Waiting after SIGTERM makes sure that nghttpd has ended before its folder goes.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string H2Server::frame_log() const {
    // Reads the file that nghttpd may still be writing, so a later call can return more.
    std::ifstream in(dir_ + "/frames.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string H2Server::url(std::string_view rest) const {
    std::string text = "https://127.0.0.1:" + std::to_string(port_);
    text += rest;
    return text;
}

} // namespace peer
