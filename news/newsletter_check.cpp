#include "news/newsletter_check.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "dosfs/file_error.h"
#include "dosfs/trusted_path.h"
#include "run/board_lock.h"
#include "run/run_end.h"

namespace {
constexpr const char* kCannotUse = "the newsletter file cannot be used at";
}

std::string usable_newsletter(const TrustedTarget& target, const std::string& path) {
    if (path.empty()) return path;
    if (!target.resolved()) {
        if (target.error() != file_error::untrusted_link) return path;   // the later steps say what is missing
        end_untouched(exit_code::failed, file_diagnostic(kCannotUse, path, target.error()) + " (" +
                                             refused_link_text(target) + "); the link is left as it is");
    }
    struct stat st;
    if (fstatat(target.dir_fd(), target.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        end_untouched(exit_code::failed, file_diagnostic(kCannotUse, path, file_error::not_regular_file));
    return target.path();
}
