#include "news/import_claim.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dosfs/board_files.h"
#include "dosfs/dos_path.h"
#include "news/import_file.h"
#include "news/missing_import_box.h"
#include "run/board_lock.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/signal_report.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A rename that never replaces a file: a file made under the new name in
// the meantime stays. Where the file system cannot say so, the name is
// looked at first (the board's lock keeps other runs away).
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// DISP/IMPORT.<pid>, or DISP/IMPORT.<pid>.<n> when a stopped run of the
// same number left that name.
std::string claimed_name(const std::string& import_file) {
    std::string base = directory_of(import_file) + "/" + board_file::claimed_import_prefix + std::to_string(getpid());
    std::string name = base;
    for (int n = 1; exists(name); ++n) name = base + "." + std::to_string(n);
    return name;
}

void replace_import_in_run_files(const std::string& import_file, const std::vector<ImportSource>& claimed) {
    std::vector<std::string>& files = the_run().run_files;
    std::erase(files, import_file);
    for (const ImportSource& source : claimed) files.push_back(source.path);
}

}  // namespace

std::vector<ImportSource> claim_import_files(const RunPaths& paths, const std::optional<ByteRange>& editor_pages) {
    std::vector<ImportSource> sources;
    for (const std::string& path : claimed_import_files())
        if (exists(path))
            sources.push_back({path, "the import file of a stopped run (" + name_of(path) + ")", "", std::nullopt});
    const std::string import = resolve_dos_path(paths.import_file);
    struct stat st;
    if (lstat(import.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A link or a device is never taken as news: refused as before.
        DosFile refused;
        open_import_file(refused, paths.import_file);
    }
    const std::string own = claimed_name(import);
    record_claimed_import_file(own);
    // A signal in the instant of the rename finds the news under one name or the other.
    set_news_state(NewsState::pending, full_path(import), full_path(own));
    if (rename_no_replace(import, own)) {
        sources.push_back({own, board_file::import, paths.import_file, editor_pages});
        replace_import_in_run_files(paths.import_file, sources);
        set_news_state(NewsState::pending, file_keeping_the_news(paths));
        return sources;
    }
    const int error = errno;
    forget_claimed_import_file(own);
    if (error == ENOENT && !sources.empty()) {
        replace_import_in_run_files(paths.import_file, sources);
        return sources;
    }
    if (error == ENOENT) {
        DosFile missing;
        open_import_file(missing, paths.import_file);
    }
    // A DISP/ that this account may not change (read-only, unreadable) holds
    // no body file either: the news is read where it is, and the run ends
    // at the body file, as it did before import files were claimed.
    sources.push_back({paths.import_file, board_file::import, "", editor_pages});
    return sources;
}

std::string file_keeping_the_news(const RunPaths& paths) {
    std::vector<std::string> claimed = claimed_import_files();
    return full_path(claimed.empty() ? paths.import_file : claimed.back());
}

void remove_claimed_news() {
    for (const std::string& path : claimed_import_files()) remove_dos_file(path);
}

void give_back_unpublished_news(const RunPaths& paths, const TrustedTarget& newsletter) {
    if (news_published(newsletter)) return;
    std::vector<std::string> claimed = claimed_import_files();
    std::erase_if(claimed, [](const std::string& path) { return !exists(path); });
    if (claimed.size() != 1) return;
    if (rename_no_replace(claimed[0], resolve_dos_path(paths.import_file))) forget_claimed_import_file(claimed[0]);
}
