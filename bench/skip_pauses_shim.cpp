// Loaded into the built program with LD_PRELOAD by the assembly benchmark:
// the run's timed pauses return at once, so that its wall time is the
// files' work alone, and at its exit the bytes it read and wrote through
// system calls (rchar and wchar of /proc/self/io) and its own peak memory
// (VmHWM of /proc/self/status: the program's alone, where the parent's
// accounting would count the process that started it before the exec too)
// are appended to the file that VARNOKE_BENCH_IO names.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>


extern "C" int clock_nanosleep(clockid_t, int, const struct timespec*, struct timespec*) { return 0; }

namespace {

void append_file(const char* from, int out) {
    char text[4096];
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    ssize_t n = read(in, text, sizeof text);
    close(in);
    if (n > 0 && write(out, text, static_cast<size_t>(n)) < 0) return;
}

__attribute__((destructor)) void report_io() {
    const char* target = getenv("VARNOKE_BENCH_IO");
    if (!target) return;
    int out = open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out < 0) return;
    append_file("/proc/self/io", out);
    append_file("/proc/self/status", out);
    close(out);
}

}  // namespace
