#pragma once

// Shared by the tests of the document writers: a small program whose texts hold the characters
// that each target language treats specially, and a way to feed a document to a real tool.

#include "program_doc.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace docs::test {

inline ProgramDoc tricky_doc() {
    ProgramDoc doc;
    doc.grammar.name = "brew-tool";
    doc.grammar.about = "Makes coffee";
    doc.grammar.options = {{"url", "url", "URL", "Where it's served", "http://127.0.0.1:1"}};
    doc.grammar.commands = {
        {"pull-shot", "Pull a shot"},
        {"steam", "Steam 'the' milk \\ [hot]: now $HOME `x`"},
        {"pour-over", ".Pour slowly"},
    };
    doc.version = "1.2.3";
    doc.help_flag_about = "Print help";
    doc.help_command_about = "Print this message or the help of the given subcommand(s)";
    doc.description = {"brew-tool makes coffee.", "It also steams milk."};
    doc.shell = {"Without a command it opens a shell."};
    doc.shell_words = {{{"help"}, "Show this help message"}, {{"quit", ":q"}, "Exit the shell"}};
    doc.exit_statuses = {{0, "Success."}, {2, "Rejected."}};
    doc.examples = {{"Pull one:", "brew-tool --url http://127.0.0.1:1 pull-shot"}};
    return doc;
}

// A file that is removed again when the test ends.
class TempFile {
public:
    explicit TempFile(const std::string& text) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/trelk-docs-XXXXXX";
        int fd = ::mkstemp(path_.data());
        if (fd >= 0) {
            ssize_t written = ::write(fd, text.data(), text.size());
            (void)written;
            ::close(fd);
        }
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Run {
    int status;
    std::string output; // standard output and standard error together
};

inline Run run(const std::string& command) {
    Run result{-1, {}};
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    result.status = ::pclose(pipe);
    return result;
}

inline bool have(const std::string& tool) {
    return run("command -v " + tool + " >/dev/null").status == 0;
}

} // namespace docs::test
