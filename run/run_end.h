// The ways a run ends. Each one unwinds to the entry point as a RunEnded,
// which carries the exit code and the line for standard output, so that the
// terminal is given back before the message is printed and whole runs can be
// tested in one process.
#pragma once

#include <string>

// The exit codes of the ends that are not fatal errors.
namespace exit_code {
inline constexpr int done = 0;     // a completed run, a confirmed quit, a help request
inline constexpr int failed = 1;   // a bad command line, a declined newsletter, a newsletter not written, ...
}  // namespace exit_code

// The fatal errors; each one's number is its exit code.
enum class FatalError : int {
    kit = 1,                  // the kit's error text: a window that cannot open, a form that cannot be read
    help_operation = 2,       // "Help Operation ERROR "
    save_screen = 4,          // "Save Screen problem "
    file_problem = 6,         // "Problem with File!!!! "
    import_file_problem = 7,  // "Problem with import File!!!! "
};

inline constexpr int exit_code_of(FatalError error) { return static_cast<int>(error); }

struct RunEnded {
    int exit_code;
    std::string message;   // printed on standard output after the screen
};

// Ends the process with `code`, printing `message` (as it stands) afterwards.
[[noreturn]] void end_process(int code, const std::string& message = "");

// The normal end: the saved screen and cursor back, exit code 0.
[[noreturn]] void end_run();

// Prints "\n%s\n" with the message of `error` and ends with its exit code.
[[noreturn]] void fatal_error(FatalError error);

// The messages of the fatal error table (the kit's error is its error text).
const char* fatal_error_message(FatalError error);
