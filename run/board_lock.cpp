#include "run/board_lock.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "dosfs/dos_path.h"
#include "dosfs/new_file_access.h"
#include "dosfs/temporary_name.h"
#include "kit/window.h"
#include "run/process_start.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/screens.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr const char* kEndLine = "end";

const char* mode_name(RunMode mode) { return mode == RunMode::import ? "import mode" : "edit mode"; }

std::string home_or_current(const std::string& home) { return home.empty() ? "." : home; }

// Fields between separators, as getline would give them (no field after a
// last separator). No string streams: their locale machinery would add half
// a megabyte to every run's memory.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> fields;
    for (size_t from = 0; from < text.size();) {
        size_t end = std::min(text.find(sep, from), text.size());
        fields.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return fields;
}

// Fields `from` on, joined again: the path at the end of a record line.
std::string rest_of(const std::vector<std::string>& f, size_t from) {
    std::string rest;
    for (size_t i = from; i < f.size(); ++i) rest += (i > from ? "\t" : "") + f[i];
    return rest;
}

bool all_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The holder line of a record: "run <pid> <start> <mode> <home>" (records of
// earlier versions have no <start>).
struct Holder {
    bool is_run = false;
    pid_t pid = 0;
    std::optional<unsigned long long> start;
    std::string mode, home;
};

Holder holder_of(const std::string& record) {
    std::vector<std::string> f = split(record.substr(0, record.find('\n')), '\t');
    Holder h;
    if (f.size() < 4 || f[0] != "run" || !all_digits(f[1])) return h;
    h.is_run = true;
    h.pid = static_cast<pid_t>(std::strtol(f[1].c_str(), nullptr, 10));
    const bool with_start = f.size() >= 5 && all_digits(f[2]);
    if (with_start) h.start = std::strtoull(f[2].c_str(), nullptr, 10);
    h.mode = f[with_start ? 3 : 2];
    h.home = rest_of(f, with_start ? 4 : 3);
    return h;
}

// The recorded run is still the process of that id: one that started later
// under a reused id is not.
bool still_running(const Holder& h) {
    if (!h.is_run || h.pid <= 0) return false;
    if (std::optional<unsigned long long> start = process_start(h.pid)) return !h.start || *h.start == *start;
    // Processes hidden from this user: only whether one has that id.
    return kill(h.pid, 0) == 0 || errno == EPERM;
}

std::string describe_run(const Holder& h, bool with_board) {
    return "run " + std::to_string(h.pid) + " (" + h.mode + ")" + (with_board ? " of the board " + h.home : "");
}

// "is in use by run 1234 (import mode)", or that it is no run of ours.
std::string holder_text(const std::string& record, bool with_board) {
    Holder h = holder_of(record);
    if (still_running(h)) return "is in use by " + describe_run(h, with_board);
    std::string text = "is held by another process, not a run of this program";
    if (h.is_run) text += " (the run " + std::to_string(h.pid) + " its record names has ended)";
    return text;
}

std::string holder_line(const std::string& home_directory, RunMode mode) {
    std::optional<unsigned long long> start = process_start(getpid());
    return "run\t" + std::to_string(getpid()) + "\t" + std::to_string(start ? *start : 0) + "\t" + mode_name(mode) +
           "\t" + full_path(home_directory) + "\n";
}

std::string format_seconds(double seconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", seconds);
    return number + std::string(seconds == 1 ? " second" : " seconds");
}

void take(LockFile& lock, const std::string& path, const std::string& what, bool name_board, double wait,
          bool on_terminal) {
    if (!lock.open(path)) end_untouched(exit_code::failed, file_diagnostic("lock file cannot be opened at", path, errno));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    bool box_shown = false;
    while (!lock.try_lock()) {
        if (errno != EWOULDBLOCK) end_untouched(exit_code::failed, file_diagnostic("cannot lock", path, errno));
        if (std::chrono::steady_clock::now() >= deadline) {
            end_untouched(exit_code::board_busy, "varnok: " + what + " " + holder_text(lock.read(), name_board) +
                                                     "; gave up after " + format_seconds(wait) + " (" +
                                                     kLockWaitVariable + " sets the wait)");
        }
        // The operator at a terminal sees what the run waits for rather than
        // a blank screen.
        if (!box_shown && on_terminal)
            box_shown = show_lock_wait_box(what + ":", holder_text(lock.read(), name_board),
                                           "the run gives up after " + format_seconds(wait) + ".");
        std::this_thread::sleep_for(kPollInterval);
    }
    if (box_shown) close_window();
}

void write_record(bool durable) {
    RunState& run = the_run();
    std::string text = run.lock_holder;
    for (const std::string& line : run.lock_records) text += line + "\n";
    text += std::string(kEndLine) + "\n";
    if (!run.board_lock.write(text, durable))
        end_process(exit_code::failed, "", file_diagnostic("cannot write the lock file", run.board_lock.path(), errno));
}

uid_t board_owner(const std::string& home_directory) {
    struct stat st;
    return stat(home_or_current(home_directory).c_str(), &st) == 0 ? st.st_uid : geteuid();
}

// Why the record in the board lock cannot be trusted, "" when it can: only
// the running user, the board's owner, root or, on a board its group may
// write, a member of that group (whose post or run made the lock file before
// any of the owner's) may have written it.
std::string distrust_of(const LockFile& lock, const std::string& home_directory) {
    const struct stat& st = lock.found_status();
    if (st.st_mode & S_IWOTH) return "any account could write the lock file";
    struct stat dir;
    const bool group_may_write_board = stat(home_or_current(home_directory).c_str(), &dir) == 0 &&
                                       group_shares_directory(dir) && dir.st_gid == st.st_gid;
    if ((st.st_mode & S_IWGRP) && !group_may_write_board)
        return "the lock file's group could write it, but may not write the board";
    const bool of_board_group = (st.st_mode & S_IWGRP) && group_may_write_board;
    if (st.st_uid != geteuid() && st.st_uid != board_owner(home_directory) && st.st_uid != 0 && !of_board_group)
        return "the lock file belongs to uid " + std::to_string(st.st_uid) +
               ", neither the running user nor the board's owner";
    return "";
}

// A file the killed run named, removed when it is still a regular file (a
// link or a directory put there since is left alone).
struct NamedFile {
    FileIdentity identity;
    long long size = -1;      // -1: any size
    long long changed = -1;   // status change time in ns, -1: any; tells a new file of a reused inode
    std::string path;
    // A temporary file: removed only when it belongs to whoever wrote the
    // record (the lock file's owner) or to the running user, never to a
    // third account that shares the directory.
    bool writers_only = false;
    uid_t writer = 0;
};

long long changed_ns(const struct stat& st) {
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

bool same_file(const NamedFile& f) {
    struct stat st;
    if (lstat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (f.identity.known() && !(identity_of(st) == f.identity))
        return false;
    if (f.writers_only && st.st_uid != f.writer && st.st_uid != geteuid()) return false;
    if (f.changed >= 0 && f.changed != changed_ns(st)) return false;
    return f.size < 0 || f.size == static_cast<long long>(st.st_size);
}

void remove_if_same(const NamedFile& f) {
    if (same_file(f)) unlink(f.path.c_str());
}

// "<kind> <device> <inode> <size> <change time> <path>", tab-separated.
std::string record_of(const char* kind, const FileIdentity& id, long long size, long long changed,
                      const std::string& path) {
    return std::string(kind) + "\t" + std::to_string(id.device) + "\t" + std::to_string(id.inode) + "\t" +
           std::to_string(size) + "\t" + std::to_string(changed) + "\t" + path;
}

NamedFile named_file_of(const std::vector<std::string>& f) {
    NamedFile file;
    if (f.size() < 6) return file;
    file.identity = {std::strtoull(f[1].c_str(), nullptr, 10), std::strtoull(f[2].c_str(), nullptr, 10)};
    file.size = std::strtoll(f[3].c_str(), nullptr, 10);
    file.changed = std::strtoll(f[4].c_str(), nullptr, 10);
    file.path = rest_of(f, 5);
    return file;
}

FileIdentity directory_identity(const std::string& path) {
    return identity_of(directory_of(resolve_dos_path(path)));
}

// The run's import, body or work file.
// A claimed import file of this board: IMPORT.<digits and dots> beside the
// import file, a regular file and no link. A record names no other file that a run would publish.
bool is_claimed_import_file(const std::string& path, const std::string& import_file) {
    const std::string name = name_of(path);
    const std::string_view prefix = board_file::claimed_import_prefix;
    if (directory_of(path) != directory_of(full_path(import_file)) || name.size() <= prefix.size() ||
        !name.starts_with(prefix) || name.find_first_not_of("0123456789.", prefix.size()) != std::string::npos)
        return false;
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_run_file(const RunPaths& p, const std::string& path) {
    return names_same_file(path, p.import_file) || names_same_file(path, p.body_file) ||
           names_same_file(path, p.work_file) || is_claimed_import_file(path, p.import_file);
}

FileIdentity trusted_directory_of(const RunPaths& paths, const std::string& path) {
    TrustedTarget target;
    struct stat st;
    if (path.empty() || !resolve_trusted(path, board_link_trust(paths), target) || fstat(target.dir_fd(), &st) != 0)
        return {};
    return identity_of(st);
}

// What a run that was killed left in the record, done now: its temporary
// files go; when its new newsletter is in place, so do the files of the
// news it published. Gives the line that tells so, or "".
std::string complete_killed_run(const std::string& record, uid_t writer, const RunPaths& paths,
                                const TrustedTarget& newsletter, std::vector<std::string>& claimed) {
    std::vector<NamedFile> temporaries, published_files;
    FileIdentity published_as;
    bool publishing = false;
    const std::vector<std::string> lines = split(record, '\n');
    for (size_t i = 1; i < lines.size() && lines[i] != kEndLine; ++i) {
        std::vector<std::string> f = split(lines[i], '\t');
        if (f.size() < 2) continue;
        if (f[0] == "temporary" && is_run_scratch_file(paths, newsletter, rest_of(f, 1)))
            temporaries.push_back({{}, -1, -1, rest_of(f, 1), true, writer});
        if (f[0] == "publish") {
            publishing = true;
            published_as = named_file_of(f).identity;
        }
        if (f[0] == "remove") {
            NamedFile file = named_file_of(f);
            file.writers_only = !is_run_file(paths, file.path);
            file.writer = writer;
            if (!file.writers_only || is_run_scratch_file(paths, newsletter, file.path)) published_files.push_back(file);
        }
        if (f[0] == "claimed") claimed.push_back(rest_of(f, 1));
    }
    for (const NamedFile& t : temporaries) remove_if_same(t);
    // The rename is the moment of publishing: the newsletter is the new file
    // exactly when it has the identity the record gives.
    if (!publishing || !published_as.known() || !(newsletter.identity() == published_as)) return "";
    for (const NamedFile& f : published_files) remove_if_same(f);
    claimed.clear();
    Holder h = holder_of(record);
    return "varnok: " + (h.is_run ? describe_run(h, false) : std::string("the previous run")) +
           " was stopped after it had published its news; its files are now removed, so that "
           "the news is not published twice\n";
}

const char* const kClaimed = "claimed\t";

std::string lock_path_beside(const std::string& file, const char* name) {
    std::string dir = directory_of(file);
    return file.find('/') == std::string::npos ? name : dir + "/" + name;
}

}  // namespace

LinkTrust board_link_trust(const RunPaths& paths) { return {board_owner(paths.home_directory)}; }

bool is_run_scratch_file(const RunPaths& paths, const TrustedTarget& newsletter, const std::string& path) {
    if (!is_temporary_name(name_of(path))) return false;
    const FileIdentity dir = identity_of(directory_of(path));
    if (!dir.known()) return false;
    for (const FileIdentity& used :
         {newsletter.directory_identity(), trusted_directory_of(paths, paths.web_page),
          directory_identity(paths.import_file), directory_identity(paths.body_file),
          directory_identity(paths.work_file)})
        if (used == dir) return true;
    return false;
}

std::string lock_board(const RunPaths& paths, const TrustedTarget& newsletter, RunMode mode, bool on_terminal) {
    RunState& run = the_run();
    const std::optional<double> checked_wait = lock_wait_seconds();
    if (!checked_wait) end_untouched(exit_code::failed, "varnok: " + lock_wait_problem());
    const double wait = *checked_wait;
    const std::string board_lock = paths.home_directory + kBoardLockName;
    const std::string work_lock = lock_path_beside(paths.work_file, kWorkLockName);
    // Always the board first, then the work file: two runs never wait for
    // each other in a circle.
    take(run.board_lock, board_lock, "the board " + full_path(paths.home_directory), false, wait, on_terminal);
    take(run.work_lock, work_lock, "the work file " + full_path(paths.work_file), true, wait, on_terminal);
    const std::string record = run.board_lock.read();
    const std::string distrust = distrust_of(run.board_lock, paths.home_directory);
    std::string notes;
    std::vector<std::string> claimed;
    if (distrust.empty())
        notes = complete_killed_run(record, run.board_lock.found_status().st_uid, paths, newsletter, claimed);
    else if (!record.empty())
        notes = "varnok: the record in " + full_path(board_lock) + " is ignored: " + distrust + "\n";
    run.lock_holder = holder_line(paths.home_directory, mode);
    run.lock_records.clear();
    // The news that a stopped run had claimed and not published is this
    // run's to publish, before the import file as it now stands.
    for (const std::string& path : claimed)
        if (is_claimed_import_file(path, paths.import_file)) run.lock_records.push_back(kClaimed + path);
    if (!run.lock_records.empty()) {
        Holder h = holder_of(record);
        notes += "varnok: " + (h.is_run ? describe_run(h, false) : std::string("the previous run")) +
                 " was stopped before it published its news; that news is published by this run\n";
    }
    write_record(false);
    if (!run.work_lock.write(run.lock_holder + kEndLine + "\n", false))
        end_untouched(exit_code::failed, file_diagnostic("cannot write the lock file", work_lock, errno));
    return notes;
}

void unlock_board() {
    RunState& run = the_run();
    run.work_lock.close();
    run.board_lock.close();
}

void record_temporary_file(const std::string& path) {
    RunState& run = the_run();
    if (!run.board_lock.is_open()) return;
    run.lock_records.push_back("temporary\t" + full_path(path));
    write_record(false);
}

void record_publishing(const RunPaths& paths, const TrustedTarget& newsletter, const FileIdentity& new_newsletter) {
    RunState& run = the_run();
    if (!run.board_lock.is_open()) return;
    run.lock_records.push_back(record_of("publish", new_newsletter, -1, -1, full_path(newsletter.path())));
    // Only the import files the run claimed: DISP/IMPORT.$$$ itself now
    // holds news posted since, which is the next run's.
    std::vector<std::string> files = claimed_import_files();
    files.push_back(paths.body_file);
    files.push_back(paths.work_file);
    for (const std::string& path : files) {
        std::string real = full_path(path);
        struct stat st;
        if (lstat(real.c_str(), &st) != 0) continue;
        const FileIdentity id = identity_of(st);
        run.lock_records.push_back(record_of("remove", id, static_cast<long long>(st.st_size), changed_ns(st), real));
    }
    write_record(true);
}

void record_run_files_removed() {
    RunState& run = the_run();
    if (!run.board_lock.is_open()) return;
    run.lock_records.clear();
    write_record(false);
}

std::vector<std::string> claimed_import_files() {
    std::vector<std::string> files;
    for (const std::string& line : the_run().lock_records)
        if (line.starts_with(kClaimed)) files.push_back(line.substr(std::string_view(kClaimed).size()));
    return files;
}

void record_claimed_import_file(const std::string& path) {
    RunState& run = the_run();
    if (!run.board_lock.is_open()) return;
    run.lock_records.push_back(kClaimed + full_path(path));
    write_record(false);
}

void forget_claimed_import_file(const std::string& path) {
    RunState& run = the_run();
    if (!run.board_lock.is_open()) return;
    std::erase(run.lock_records, kClaimed + full_path(path));
    write_record(false);
}

bool news_published(const TrustedTarget& newsletter) {
    const FileIdentity now = newsletter.identity();
    for (const std::string& line : the_run().lock_records)
        if (line.starts_with("publish\t") && now.known() && named_file_of(split(line, '\t')).identity == now)
            return true;
    return false;
}
