#include "console/console.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A non-blocking stream (the flag belongs to the open file, which other programs
        // share) takes more once its reader has caught up.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, -1) < 0 && errno != EINTR)
                return;
            continue;
        }
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

void ensure_standard_streams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, as the ones below it are open by now.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

void end_process([[maybe_unused]] int status) {
#if !defined(__SANITIZE_ADDRESS__)
    ::_exit(status);
#endif
}

std::string system_message(int number) {
    char buffer[256];
    return ::strerror_r(number, buffer, sizeof buffer);
}

std::string system_error_text(int number) {
    std::string text = system_message(number);
    text += " (os error ";
    text += std::to_string(number);
    text += ')';
    return text;
}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void write_stdout(std::string_view text) {
    write_all(STDOUT_FILENO, text);
}

void write_stderr(std::string_view text) {
    write_all(STDERR_FILENO, text);
}

} // namespace console
