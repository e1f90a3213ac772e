#include "dosfs/lock_wait.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dosfs/lock_file.h"

std::optional<double> lock_wait_seconds() {
    const char* text = std::getenv(kLockWaitVariable);
    if (!text || !*text) return kDefaultLockWaitSeconds;
    // Read without the locale, so "2.5" is two and a half seconds everywhere.
    const char* end = text + std::strlen(text);
    double seconds = -1;
    const std::from_chars_result read = std::from_chars(text, end, seconds);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(seconds) || seconds < 0 ||
        seconds > kMaxLockWaitSeconds)
        return std::nullopt;
    return seconds;
}

std::string lock_wait_problem() {
    const char* text = std::getenv(kLockWaitVariable);
    return std::string(kLockWaitVariable) + " is \"" + (text ? text : "") +
           "\"; it must be a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxLockWaitSeconds)) +
           ", such as 5 or 2.5";
}

LockTaken take_lock_within(LockFile& lock, const std::string& path, double seconds) {
    constexpr auto kPollInterval = std::chrono::milliseconds(50);
    if (!lock.open(path)) return LockTaken::failed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!lock.try_lock()) {
        if (errno != EWOULDBLOCK) return LockTaken::failed;
        if (std::chrono::steady_clock::now() >= deadline) return LockTaken::busy;
        std::this_thread::sleep_for(kPollInterval);
    }
    return LockTaken::taken;
}
