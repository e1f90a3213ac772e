// How fast and how lean the assembly is on big newsletters. Each case is a
// whole `/I` run of the built program with no terminal (sound off, and its
// pauses skipped by skip_pauses_shim.so, so that its time is the files' work
// alone) on a newsletter of a given size and page limit, timed from outside
// and paired in the same round with two yardsticks on the same file in the
// same directory:
//   cp            cp NEWS.BBS COPY.BBS
//   cat+sync+mv   cat PAGE NEWS.BBS > NEWS.TMP && sync NEWS.TMP && mv NEWS.TMP NEWS.BBS
// The second has the run's durability: the new file synced, then renamed
// over the old one. Every round starts from the same newsletter; the best of
// the rounds is taken for each figure. It prints the newsletter's real size
// and page count, what the run kept, read and wrote, wall time, user and
// system CPU and peak memory.
//
//   assembly_bench [directory] [rounds] [MB:limit ...]
//
// The program is build/varnok beside this bench/ folder, the shim beside
// this program.
//
// Default: the current directory, 3 rounds, cases 1:9999 200:9999 1000:9999
// 1000:2. Pages are 106,000 bytes, so that page limit 9999 keeps every page
// of a 1,000 MB newsletter.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_board.h"

namespace {

namespace fs = std::filesystem;
using bench::write_file;
using Clock = std::chrono::steady_clock;

constexpr long long kPageBytes = 106000;
constexpr long long kMB = 1000 * 1000;
constexpr const char* kPauseLine = "@N@@PAUSE@ \r\n";

// One page: framed display lines of 104 bytes with CR LF, as the program
// writes a page's body, closed by its pause line.
std::string make_page() {
    const std::string line = "@07@ \xDB@78@\xB3@70@ " + std::string(72, 'n') + " @7F@\xB3@77@\xDB@07@\r\n";
    std::string page;
    while (page.size() + line.size() + std::strlen(kPauseLine) <= kPageBytes) page += line;
    page.append(static_cast<size_t>(kPageBytes) - page.size() - std::strlen(kPauseLine), 'n');
    return page + kPauseLine;
}

// Whole pages up to `bytes`; returns the page count.
long long make_newsletter(const std::string& path, long long bytes) {
    const std::string page = make_page();
    std::ofstream out(path, std::ios::binary);
    long long pages = 0;
    for (; (pages + 1) * kPageBytes <= std::max(bytes, kPageBytes); ++pages) out << page;
    if (!out) std::exit(2);
    return pages;
}

// Pause lines in a file, read in blocks.
long long count_pages(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    const std::string pause = "@N@@PAUSE@";
    std::string tail;
    long long pages = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        std::string text = tail + std::string(block.data(), static_cast<size_t>(in.gcount()));
        for (size_t at = 0; (at = text.find(pause, at)) != std::string::npos; at += pause.size()) ++pages;
        tail = text.substr(text.size() - std::min(text.size(), pause.size() - 1));
    }
    return pages;
}

struct Measure {
    double wall = 1e9, user = 1e9, system = 1e9;
    long peak_kb = 0;
    void keep_best(const Measure& m) {
        wall = std::min(wall, m.wall);
        user = std::min(user, m.user);
        system = std::min(system, m.system);
        peak_kb = std::max(peak_kb, m.peak_kb);
    }
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Runs `child` in a child process; its own CPU, that of the processes it
// waited for, and the peak memory of the largest of them.
Measure measure(const std::function<int()>& child) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a measured command failed (status %d)\n", status);
        std::exit(2);
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), seconds(usage.ru_utime),
            seconds(usage.ru_stime), usage.ru_maxrss};
}

Measure measure_shell(const std::string& command) {
    return measure([&] {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
}

// Bytes the run read and wrote through system calls, as the shim leaves
// them: rchar and wchar of the run's /proc/self/io.
struct Io {
    long long read = 0, written = 0;
    long peak_kb = 0;
};

Io io_of(const std::string& path) {
    std::ifstream in(path);
    Io io;
    for (std::string key, value; in >> key >> value;) {
        if (key == "rchar:") io.read = std::atoll(value.c_str());
        if (key == "wchar:") io.written = std::atoll(value.c_str());
        if (key == "VmHWM:") io.peak_kb = std::atol(value.c_str());
    }
    return io;
}

// The import run: the built program from the board, as a scheduler starts it.
int import_run(const std::string& home) {
    const fs::path shim = fs::read_symlink("/proc/self/exe").parent_path() / "skip_pauses_shim.so";
    setenv("LD_PRELOAD", shim.c_str(), 1);
    setenv("VARNOKE_SOUND", "off", 1);
    setenv("VARNOKE_BENCH_IO", (home + "/IO.TXT").c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    const std::string program = home + "/varnok";
    execl(program.c_str(), program.c_str(), "/I", static_cast<char*>(nullptr));
    return 127;
}

void run_or_die(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(2);
    }
}

double mb(long long bytes) { return static_cast<double>(bytes) / kMB; }

// Peak memory for the run alone: the yardsticks' would count the bench
// process they were forked from.
void print_row(const char* name, const Measure& m, bool with_peak) {
    std::printf("  %-12s %8.3f s %8.3f s %8.3f s", name, m.wall, m.user, m.system);
    if (with_peak) std::printf(" %8.2f MiB", m.peak_kb / 1024.0);
    std::printf("\n");
}

void run_case(const std::string& home, int rounds, long long megabytes, int limit) {
    write_file(home + "/VARNOK.CFG", "\r\nNEWS.BBS\r\nBench Board\r\n0\r\n" + std::to_string(limit) + "\r\n");
    long long pages = make_newsletter(home + "/SOURCE.BBS", megabytes * kMB);
    long long size = static_cast<long long>(fs::file_size(home + "/SOURCE.BBS"));
    Measure run, cp, cat;
    Io io;
    long long result_size = 0, result_pages = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each command starts from the same newsletter, with the disk's
        // write-back of the one before done.
        run_or_die("cp SOURCE.BBS NEWS.BBS && sync");
        write_file(home + "/DISP/IMPORT.$$$", "This week on the board: the benchmark.\r\n");
        fs::remove(home + "/IO.TXT");
        Measure one = measure([&] { return import_run(home); });
        io = io_of(home + "/IO.TXT");
        one.peak_kb = io.peak_kb;
        run.keep_best(one);
        if (round == 0) {
            result_size = static_cast<long long>(fs::file_size(home + "/NEWS.BBS"));
            result_pages = count_pages(home + "/NEWS.BBS");
            // The new page alone, for the cat yardstick.
            std::ifstream in(home + "/NEWS.BBS", std::ios::binary);
            std::string page, line;
            while (std::getline(in, line) && (page += line + "\n", line.find("@N@@PAUSE@") == std::string::npos)) {}
            write_file(home + "/PAGE.BBS", page);
        }
        run_or_die("cp SOURCE.BBS NEWS.BBS && sync");
        cp.keep_best(measure_shell("cp NEWS.BBS COPY.BBS"));
        run_or_die("rm COPY.BBS && sync");
        cat.keep_best(measure_shell("cat PAGE.BBS NEWS.BBS > NEWS.TMP && sync NEWS.TMP && mv NEWS.TMP NEWS.BBS"));
    }
    std::printf("\nnewsletter %.1f MB (%lld bytes, %lld pages of %lld bytes), page limit %d\n", mb(size), size, pages,
                kPageBytes, limit);
    std::printf("  the run kept %lld earlier pages (%lld pages, %.1f MB in the new newsletter); it read %.1f MB and "
                "wrote %.1f MB in all\n",
                result_pages - 1, result_pages, mb(result_size), mb(io.read), mb(io.written));
    std::printf("  best of %d      wall       user     system  peak memory\n", rounds);
    print_row("assembly", run, true);
    print_row("cp", cp, false);
    print_row("cat+sync+mv", cat, false);
    std::printf("  wall: assembly / cp %.2fx, assembly / cat+sync+mv %.2fx", run.wall / cp.wall, run.wall / cat.wall);
    if (result_pages - 1 == pages)
        std::printf("; user CPU per GB copied %.3f s", run.user / (static_cast<double>(result_size) / 1e9));
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string base = argc > 1 ? argv[1] : fs::current_path().string();
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<std::pair<long long, int>> cases;
    for (int i = 3; i < argc; ++i) {
        const char* limit = std::strchr(argv[i], ':');
        cases.emplace_back(std::atoll(argv[i]), limit ? std::atoi(limit + 1) : 9999);
    }
    if (cases.empty()) cases = {{1, 9999}, {200, 9999}, {1000, 9999}, {1000, 2}};

    bench::Board board(bench::default_binary(), "", base);
    std::printf("assembly bench in %s, %d rounds\n", board.home.c_str(), rounds);
    for (auto [megabytes, limit] : cases) run_case(board.home.string(), rounds, megabytes, limit);
}
