#include "console.h"

#include "error/report.h"

#include <cerrno>
#include <unistd.h>

namespace {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

void write_stdout(std::string_view text) {
    write_all(STDOUT_FILENO, text);
}
void write_stderr(std::string_view text) {
    write_all(STDERR_FILENO, text);
}

void write_failure(std::string_view lead, const error::Error& error) {
    std::string text(lead);
    error::append_report_form(text, error);
    text += '\n';
    write_stderr(text);
}
