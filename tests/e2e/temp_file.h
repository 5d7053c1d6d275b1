#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace e2e {

// A file of its own for one test, removed afterwards: a configuration to hand to the
// program, or its standard error, which can be read after a hang-up too.
class TempFile {
public:
    explicit TempFile(std::string_view content = "") {
        int fd = ::mkstemp(path_);
        if (fd >= 0)
            ::close(fd);
        std::ofstream(path_) << content;
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::remove(path_); }

    const char* path() const { return path_; }
    std::string content() const {
        std::ifstream file(path_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    char path_[32] = "/tmp/trelk-e2e-XXXXXX";
};

// A folder of its own for one test, removed with all it holds afterwards.
class TempDir {
public:
    TempDir() {
        if (!::mkdtemp(path_))
            path_[0] = '\0';
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        if (path_[0])
            std::filesystem::remove_all(path_, ignored);
    }

    std::string path() const { return path_; }

private:
    char path_[32] = "/tmp/trelk-e2e-XXXXXX";
};

// Runs `argv` through the shell with standard error sent to `path`, which takes it off the
// terminal that a pseudo-terminal gives all three streams.
inline std::vector<std::string> with_stderr_to(const char* path, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" 2>") + path});
    return argv;
}

} // namespace e2e
