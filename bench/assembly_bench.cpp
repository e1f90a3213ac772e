// How fast and how lean the assembly is on a big newsletter: a run in import
// mode with page limits 9999 and 2 on a newsletter of 200 MB (or the size in
// MB given as the first argument), timed against `cp` of the same file in
// the same place, with the peak memory of each run. The run goes through the
// whole program in a child process on the headless platform; its pauses pass
// on a virtual clock, so the time is the files' work alone.
//
//   assembly_bench [megabytes] [directory]
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/run_sequence.h"
#include "bench_board.h"
#include "headless/headless_terminal.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"

namespace {

using bench::write_file;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

// Pages of 60 display lines of 100 characters, CR LF ends, each page closed
// by its pause line: what years of weekly news come to.
void make_newsletter(const std::string& path, long long bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(2);
    std::string line = "@07@ \xDB@78@\xB3@70@ " + std::string(72, 'n') + " @7F@\xB3@77@\xDB@07@\r\n";
    long long written = 0;
    for (int n = 0; written < bytes; ++n) {
        const std::string& out = n % 60 == 59 ? std::string("@N@@PAUSE@ \r\n") : line;
        std::fwrite(out.data(), 1, out.size(), f);
        written += static_cast<long long>(out.size());
    }
    if (std::fclose(f) != 0) std::exit(2);
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double time_command(const std::string& command) {
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::exit(2);
    return seconds_since(start);
}

struct Measure {
    double seconds;
    long peak_kb;
    int exit_code;
};

// One import run in a child, so that its peak memory is its own.
Measure time_run(const std::string& home) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        HeadlessTerminal terminal(false);
        VirtualClock clock;
        RecordingSpeaker speaker(clock);
        RunOutcome out = run_program({home + "varnok", "/I"}, terminal, clock, speaker);
        std::fputs(out.message.c_str(), stdout);
        _exit(out.exit_code);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {seconds_since(start), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

int main(int argc, char** argv) {
    long long megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    std::string base = argc > 2 ? argv[2] : std::filesystem::current_path().string();
    std::string home = base + "/assembly-bench-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(home + "DISP");
    std::filesystem::create_directories(home + "HTTP");
    std::filesystem::current_path(home);
    make_newsletter(home + "SOURCE.BBS", megabytes * 1000 * 1000);
    std::printf("newsletter: %lld MB in %s\n", megabytes, home.c_str());

    for (int limit : {9999, 2}) {
        write_file(home + "VARNOK.CFG", "\r\nNEWS.BBS\r\nBench Board\r\n0\r\n" + std::to_string(limit) + "\r\n");
        // The best of a few rounds: the disk's write-back of one round
        // would otherwise slow the next.
        double cp = 1e9, cp_synced = 1e9;
        Measure best{1e9, 0, 0};
        for (int round = 0; round < kRounds; ++round) {
            // The assembly syncs the new newsletter before it renames it
            // into place; cp does not, so cp followed by a sync of its copy
            // is timed too.
            std::system("sync");
            cp_synced = std::min(cp_synced, time_command("cp SOURCE.BBS NEWS.BBS && sync NEWS.BBS"));
            std::system("sync");
            cp = std::min(cp, time_command("cp SOURCE.BBS NEWS.BBS"));
            std::system("sync");
            write_file(home + "DISP/IMPORT.$$$", "This week on the board: the benchmark.\r\n");
            Measure run = time_run(home);
            if (run.exit_code != 0) std::printf("the run ended with exit code %d\n", run.exit_code);
            if (run.seconds < best.seconds) best.seconds = run.seconds;
            best.peak_kb = std::max(best.peak_kb, run.peak_kb);
        }
        std::printf("page limit %4d: assembly %.3f s; cp %.3f s (ratio %.2f); cp + sync %.3f s (ratio %.2f); "
                    "peak memory %ld KB\n",
                    limit, best.seconds, cp, best.seconds / cp, cp_synced, best.seconds / cp_synced, best.peak_kb);
    }
    std::filesystem::current_path(base);
    std::filesystem::remove_all(home);
}
