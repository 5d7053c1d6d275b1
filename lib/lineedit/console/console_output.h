#pragma once

#include <memory>

namespace lineedit {

// The console's own screen, opened by name (CONOUT$) rather than taken from standard output,
// so that the editor draws on it when standard output goes to a file or a pipe. Closed when
// it ends.
class ConsoleOutput {
public:
    // None when the process has no console.
    static std::unique_ptr<ConsoleOutput> open();

    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;
    ~ConsoleOutput();

    void* handle() const { return handle_; } // a console output HANDLE

private:
    explicit ConsoleOutput(void* handle) : handle_(handle) {}
    void* handle_;
};

} // namespace lineedit
