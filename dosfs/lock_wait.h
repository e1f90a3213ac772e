// How long a program of the board waits for the board's lock that another
// run holds: a few seconds, or what VARNOKE_LOCK_WAIT says.
#pragma once

#include <optional>
#include <string>

inline constexpr double kDefaultLockWaitSeconds = 5;
inline constexpr double kMaxLockWaitSeconds = 86400;   // a day
inline constexpr const char* kLockWaitVariable = "VARNOKE_LOCK_WAIT";

// The wait in seconds: the default when VARNOKE_LOCK_WAIT is unset or
// empty, its value when that is a plain decimal number of seconds from 0 to
// a day. Anything else gives nothing: a typo must not turn into a wait
// nobody asked for, so the caller ends before it touches a file.
std::optional<double> lock_wait_seconds();

// The line that says what is wrong with VARNOKE_LOCK_WAIT (after the
// program's name and ": ").
std::string lock_wait_problem();

class LockFile;

enum class LockTaken { taken, busy, failed };

// Opens the lock file at `path` and takes its lock, trying again until
// `seconds` have passed while another process holds it: busy then; failed,
// with errno set, when the file cannot be opened or locked.
LockTaken take_lock_within(LockFile& lock, const std::string& path, double seconds);
