#include "post/post_news.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "dosfs/board_files.h"
#include "dosfs/dos_file.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/lock_file.h"
#include "dosfs/lock_wait.h"
#include "dosfs/program_home.h"
#include "kit/outside_text.h"
#include "post/post_command.h"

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
constexpr auto kPollInterval = std::chrono::milliseconds(50);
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
    if (!lock.open(path)) end_on_file("lock file cannot be opened at", path, errno);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    while (!lock.try_lock()) {
        if (errno != EWOULDBLOCK) end_on_file("cannot lock", path, errno);
        if (std::chrono::steady_clock::now() >= deadline) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", wait);
            end_post(post_exit::busy, "the board " + full_path(home.empty() ? "." : home) +
                                          " is in use by a run of varnok; gave up after " + seconds +
                                          (wait == 1 ? " second (" : " seconds (") + kLockWaitVariable +
                                          " sets the wait); nothing was posted");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The last byte of the open file, when it has one.
std::optional<char> last_byte(int fd, off_t size) {
    char c;
    if (size <= 0 || pread(fd, &c, 1, size - 1) != 1) return std::nullopt;
    return c;
}

// A post as root (from cron, say) leaves an import file of root's to the
// owner and group of its directory, as a run does the lock files: root's
// file would stop the board owner's posts, and a companion program's,
// until the next run took the news.
void leave_to_directory_owner(int fd, const struct stat& file, const std::string& path) {
    struct stat dir;
    if (geteuid() != 0 || file.st_uid != 0 || stat(directory_of(resolve_dos_path(path)).c_str(), &dir) != 0 ||
        dir.st_uid == 0)
        return;
    if (fchown(fd, dir.st_uid, dir.st_gid) != 0) return;   // the post stands; the file stays root's
}

// Appends the news to the import file. A Ctrl-Z that a DOS program left at
// its end would hide the post from the run, so it goes; a last line
// without its line end gets one, so the post starts a line of its own. A
// write that fails takes the file back to what it held.
void append_news(const std::string& path, const std::string& news) {
    DosFile file;
    if (!file.open(path, DosFile::Mode::append_read, DosFile::no_follow | DosFile::regular_only))
        end_on_file("cannot open the import file", path, errno);
    struct stat st;
    if (fstat(file.fd(), &st) != 0) end_on_file("cannot read the import file", path, errno);
    leave_to_directory_owner(file.fd(), st, path);
    off_t size = st.st_size;
    if (last_byte(file.fd(), size) == kCtrlZ && ftruncate(file.fd(), size - 1) == 0) --size;
    const std::optional<char> last = last_byte(file.fd(), size);
    const bool joins = last && *last != '\n';
    errno = 0;
    if (!file.write(joins ? "\n" + news : news) || !file.flush(true)) {
        int error = errno;
        if (ftruncate(file.fd(), size) != 0) error = errno;
        file.close();
        end_on_file("cannot write the import file", path, error);
    }
    if (!file.close()) end_on_file("cannot write the import file", path, errno);
}

PostOutcome post(const std::vector<std::string>& args, int input) {
    std::string error;
    std::optional<PostCommand> command = parse_post_command(args, error);
    if (!command) return {post_exit::usage, "", "varnok-post: " + error + "\n" + kPostUsage};
    if (command->action == PostCommand::Action::help) return {post_exit::posted, kPostUsage, ""};
    if (command->action == PostCommand::Action::version) return {post_exit::posted, "varnok-post " VARNOKE_VERSION "\n", ""};
    const std::string home = board_directory(*command, args.empty() ? std::string() : args[0]);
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
