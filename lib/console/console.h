#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the program asks of the operating system's console and process: its arguments and
// its standard streams. Each platform has its backend in a folder of its own.
namespace console {

// Opens each of standard input, output and error that is closed on the null device, so that
// no descriptor the process makes later takes its place (a shell started with its input
// closed would otherwise read from whatever came first). Call it before anything else.
void ensure_standard_streams();

// The process's arguments as UTF-8 texts, the program's path first. `argc` and `argv` are
// main's; a platform whose arguments come from elsewhere ignores them.
std::vector<std::string> arguments(int argc, char** argv);

// Ends the process with `status` at once, without the libraries' teardown at exit, once all
// output is written; builds that check for leaks at exit return instead, to end normally.
void end_process(int status);

// The system's text for an error number alone, as a resolver's reason is given.
std::string system_message(int number);
// The system's text for an error number, followed by " (os error N)".
std::string system_error_text(int number);

// Each text goes out in one piece (retrying short writes, and waiting while a non-blocking
// stream is full); a failed write is dropped, as the program has nowhere left to report it.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

} // namespace console
