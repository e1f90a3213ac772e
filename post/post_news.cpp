#include "post/post_news.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "dosfs/board_files.h"
#include "dosfs/byte_copy.h"
#include "dosfs/dos_file.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/lock_file.h"
#include "dosfs/lock_wait.h"
#include "dosfs/program_home.h"
#include "dosfs/replace_file.h"
#include "dosfs/temporary_name.h"
#include "ftn/id_record.h"
#include "kit/outside_text.h"
#include "post/echomail_news.h"
#include "post/post_command.h"
#include "post/post_signals.h"

#ifndef VARNOKE_VERSION
#error "VARNOKE_VERSION is set by the build from the project's version"
#endif

namespace {

namespace post_exit {
constexpr int posted = 0;
constexpr int failed = 1;
constexpr int usage = 2;
constexpr int busy = 3;
}  // namespace post_exit

// A post is news for one newsletter page, not a disk image: more than this
// is refused rather than held in memory.
constexpr size_t kLongestPost = 16u << 20;
constexpr char kCtrlZ = 0x1A;

struct PostEnded {
    int exit_code;
    std::string line;
};

[[noreturn]] void end_post(int code, const std::string& line) { throw PostEnded{code, "varnok-post: " + line}; }

[[noreturn]] void end_on_file(const std::string& what, const std::string& path, int error) {
    end_post(post_exit::failed, what + " " + full_path(path) + ": " + file_error_text(error, path));
}

std::string read_all(int fd, const std::string& name) {
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) end_on_file("cannot read", name, errno);
        if (got == 0) return text;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kLongestPost)
            end_post(post_exit::failed, name + " holds more than " + std::to_string(kLongestPost >> 20) +
                                            " MiB: that is no post of news");
    }
}

std::string read_news(const std::string& file, int input) {
    if (file.empty() || file == "-") return read_all(input, "standard input");
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) end_on_file("cannot open", file, errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int error = errno ? errno : EISDIR;
        close(fd);
        end_on_file("cannot read", file, S_ISDIR(st.st_mode) ? EISDIR : error);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string text = read_all(fd, file);
    close(fd);
    return text;
}

bool holds_text(const std::string& text) {
    return text.find_first_not_of(std::string_view(" \t\n\r\v\f\0", 7)) != std::string::npos;
}

size_t line_of(const std::string& text, size_t at) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

// A Ctrl-Z ends the text, as in any DOS text file; text after it is said
// to be left out. NUL bytes, which would end the text of their line in the
// import file, are left out themselves, and said so: the text around them
// stays.
std::string dos_text_of(std::string text, std::string& err) {
    const size_t end = text.find(kCtrlZ);
    if (end != std::string::npos) {
        const size_t after = text.size() - end - 1;
        std::string rest = text.substr(end + 1);
        std::erase(rest, kCtrlZ);
        if (holds_text(rest))
            err += "varnok-post: a Ctrl-Z on line " + std::to_string(line_of(text, end)) +
                   " of the post ends its text, as in a DOS file: the " + std::to_string(after) +
                   (after == 1 ? " byte after it is" : " bytes after it are") + " not posted\n";
        text.resize(end);
    }
    const size_t first_nul = text.find('\0');
    if (first_nul != std::string::npos) {
        const size_t line = line_of(text, first_nul);
        const size_t nuls = static_cast<size_t>(std::count(text.begin(), text.end(), '\0'));
        std::erase(text, '\0');
        err += "varnok-post: " + std::to_string(nuls) + (nuls == 1 ? " NUL byte" : " NUL bytes") +
               " of the post left out (the first on line " + std::to_string(line) + "), the text around them kept\n";
    }
    return text;
}

// The news as the import file takes it: DOS text as above, line ends as
// single line feeds (the import file is written in DOS text mode, which
// gives each its CR), CP437 by the rule for text from outside, and a line
// end at the end.
std::string import_text(std::string text, std::string& err) {
    text = dos_text_of(std::move(text), err);
    std::string lines;
    lines.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    OutsideTextConverter converter(outside_encoding(lines));
    std::string cp437 = converter.convert(lines) + converter.finish();
    std::string report = replacement_report(converter, "the post");
    if (!report.empty()) err += "varnok-post: " + report + "\n";
    if (!cp437.empty() && cp437.back() != '\n') cp437 += '\n';
    return cp437;
}

std::string board_directory(const PostCommand& command, const std::string& argument0) {
    std::string home = command.board.empty() ? derive_home_directory(argument0) : command.board;
    if (!home.empty() && home.back() != '/') home += '/';
    struct stat st;
    const std::string config = home + board_file::config;
    if (stat(resolve_dos_path(config).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        end_post(post_exit::failed, "no board at " + full_path(home.empty() ? "." : home) + " (no " +
                                        board_file::config + " there); name its directory with --board DIR");
    }
    return home;
}

void take_board_lock(LockFile& lock, const std::string& home) {
    const std::optional<double> checked_wait = lock_wait_seconds();
    if (!checked_wait) end_post(post_exit::failed, lock_wait_problem() + "; nothing was posted");
    const double wait = *checked_wait;
    const std::string path = home + board_file::board_lock;
    const LockTaken taken = take_lock_within(lock, path, wait);
    if (taken == LockTaken::failed)
        end_on_file(lock.is_open() ? "cannot lock" : "lock file cannot be opened at", path, errno);
    if (taken == LockTaken::busy) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", wait);
        end_post(post_exit::busy, "the board " + full_path(home.empty() ? "." : home) +
                                      " is in use by a run of varnok; gave up after " + seconds +
                                      (wait == 1 ? " second (" : " seconds (") + kLockWaitVariable +
                                      " sets the wait); nothing was posted");
    }
}

// The last byte of the open file, when it has one.
std::optional<char> last_byte(int fd, off_t size) {
    char c;
    if (size <= 0 || pread(fd, &c, 1, size - 1) != 1) return std::nullopt;
    return c;
}

// What the import file held, as the post goes on from it.
struct OldImport {
    off_t kept = 0;                 // its bytes the new file keeps: all but a last Ctrl-Z
    std::optional<char> last;       // the last of those
};

// The import file as it stands, copied byte for byte to the start of the
// new one open on `to` (a missing one is empty). False, errno set, when it
// cannot be read.
bool copy_old_import(const FileReplacement& replacement, int to, OldImport& old) {
    const TrustedTarget& target = replacement.resolved();
    int from = openat(target.dir_fd(), target.name().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) return errno == ENOENT;
    struct stat st;
    errno = 0;
    bool ok = fstat(from, &st) == 0 && S_ISREG(st.st_mode) && copy_bytes(from, to) && fstat(to, &st) == 0;
    const int error = ok ? 0 : errno ? errno : file_error::not_regular_file;
    if (ok) {
        old.kept = st.st_size;
        old.last = last_byte(from, old.kept);
        if (old.last == kCtrlZ) old.last = last_byte(from, --old.kept);
    }
    close(from);
    errno = error;
    return ok;
}

// A post killed outright (SIGKILL, a power cut) leaves its new import file
// half written beside the import file. Under the board's lock no other post
// is writing one, so the running user's files of that name form there,
// other than `own`, are such leftovers and go. A directory of more entries
// than a DISP/ ever holds is looked at no further.
void remove_killed_posts(const TrustedTarget& import, const std::string& own) {
    constexpr int kMostEntries = 100000;
    int fd = openat(import.dir_fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
        if (fd >= 0) close(fd);
        return;
    }
    int seen = 0;
    for (struct dirent* entry; seen < kMostEntries && (entry = readdir(dir)) != nullptr; ++seen) {
        const std::string name = entry->d_name;
        struct stat st;
        if (name != own && is_temporary_name_for(name, import.name()) &&
            fstatat(import.dir_fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            unlinkat(import.dir_fd(), name.c_str(), 0);
    }
    closedir(dir);
}

// The import file with the news after what it held, written aside and put
// in its place by one rename, so that a post is whole or absent however the
// process ends. A Ctrl-Z that a DOS program left at its end would hide the
// post from the run, so it goes; a last line without its line end gets
// one, so the post starts a line of its own. A new import file gets the
// access of a new file of the board, a replaced one what the old one had.
void append_news(const std::string& path, const std::string& news) {
    struct stat st;
    // The import file is never written through a link, whoever made it.
    if (lstat(resolve_dos_path(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        end_on_file("cannot open the import file", path,
                    S_ISLNK(st.st_mode) ? file_error::symbolic_link : file_error::not_regular_file);
    FileReplacement replacement;
    if (!replacement.begin(path, FileReplacement::NonRegular::refuse,
                           [](const std::string& temporary) { set_post_scratch_file(temporary); }))
        end_on_file("cannot open the import file", path, errno);
    remove_killed_posts(replacement.resolved(), name_of(replacement.temporary()));
    const int fd = replacement.file().fd();
    OldImport before;
    if (!copy_old_import(replacement, fd, before)) end_on_file("cannot read the import file", path, errno);
    const bool joins = before.last && *before.last != '\n';
    errno = 0;
    if (ftruncate(fd, before.kept) != 0 || lseek(fd, before.kept, SEEK_SET) != before.kept ||
        !replacement.file().write(joins ? "\n" + news : news) ||
        !replacement.seal())
        end_on_file("cannot write the import file", path, errno ? errno : EIO);
    const PostSignalsHeld held;
    errno = 0;
    const bool posted = replacement.commit();
    set_post_scratch_file("");
    if (!posted) end_on_file("cannot write the import file", path, errno ? errno : EIO);
    set_posted();
}

// The messages of the echo that the board has not taken yet, posted and
// recorded under the board's lock; the record is written after the news is
// in the import file, so a failure in between posts a message twice rather
// than never.
PostOutcome post_echomail(const PostCommand& command, const std::string& home) {
    std::vector<std::string> packets;
    if (!echomail_packets(command.echomail, packets)) end_on_file("cannot read", command.echomail, errno);
    LockFile lock;
    take_board_lock(lock, home);
    const std::string record_path = home + board_file::echomail_taken;
    IdRecord taken;
    if (!taken.load(record_path)) end_on_file("cannot read the record", record_path, errno);
    EchomailNews news = echomail_news(packets, command.area, taken);
    const int code = news.refused ? post_exit::failed : post_exit::posted;
    if (news.ids.empty()) return {code, "", news.err};
    if (holds_text(news.news)) append_news(home + board_file::import, news.news);
    for (const std::string& id : news.ids) taken.add(id);
    if (!taken.save(record_path))
        news.err += "varnok-post: the news is posted, but the record " + full_path(record_path) +
                    " could not be written (" + file_error_text(errno, record_path) +
                    "): the next post from the echo takes the same messages again\n";
    return {code, "", news.err};
}

PostOutcome post(const std::vector<std::string>& args, int input) {
    std::string error;
    std::optional<PostCommand> command = parse_post_command(args, error);
    if (!command) return {post_exit::usage, "", "varnok-post: " + error + "\n" + kPostUsage};
    if (command->action == PostCommand::Action::help) return {post_exit::posted, kPostUsage, ""};
    if (command->action == PostCommand::Action::version) return {post_exit::posted, "varnok-post " VARNOKE_VERSION "\n", ""};
    const std::string home = board_directory(*command, args.empty() ? std::string() : args[0]);
    if (!command->echomail.empty()) return post_echomail(*command, home);
    std::string err;
    const std::string news = import_text(read_news(command->file, input), err);
    if (!holds_text(news))
        end_post(post_exit::failed, "nothing to post: the news is empty or holds blank lines only");
    LockFile lock;
    take_board_lock(lock, home);
    append_news(home + board_file::import, news);
    return {post_exit::posted, "", err};
}

}  // namespace

PostOutcome run_post(const std::vector<std::string>& args, int input) {
    try {
        return post(args, input);
    } catch (const PostEnded& ended) {
        return {ended.exit_code, "", ended.line + "\n"};
    }
}
