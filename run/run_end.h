// The ways a run ends. Each one unwinds to the entry point as a RunEnded,
// which carries the exit code and the line for standard output, so that the
// terminal is given back before the message is printed and whole runs can be
// tested in one process.
#pragma once

#include <string>

struct RunEnded {
    int exit_code;
    std::string message;   // printed on standard output after the screen
};

// Ends the process with `code`, printing `message` (as it stands) afterwards.
[[noreturn]] void end_process(int code, const std::string& message = "");

// The normal end: the saved screen and cursor back, exit code 0.
[[noreturn]] void end_run();

// Prints "\n%s\n" with the message of `code` and ends with that exit code.
[[noreturn]] void fatal_error(int code);

// The messages of the fatal error table (code 1 is the kit's error text).
const char* fatal_error_message(int code);
