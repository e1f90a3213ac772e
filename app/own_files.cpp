#include "app/own_files.h"

#include <strings.h>

#include <cerrno>
#include <cstring>

#include "dosfs/board_files.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/file_identity.h"
#include "dosfs/trusted_path.h"
#include "run/board_lock.h"
#include "run/run_end.h"

namespace {
constexpr size_t kShownStart = 60;

// Whether `newsletter` is, or is a link to, a name a run claims the import
// file under (IMPORT.<process id>, and .<n> after it, beside the import
// file): a stopped run's claimed file is published and then deleted, so a
// newsletter there would be deleted with it.
bool names_claimed_import_file(const std::string& newsletter, const std::string& import_file) {
    const std::string target = final_target(newsletter);
    const std::string name = name_of(target);
    const size_t prefix = std::strlen(board_file::claimed_import_prefix);
    return name.size() > prefix && strncasecmp(name.c_str(), board_file::claimed_import_prefix, prefix) == 0 &&
           name.find_first_not_of("0123456789.", prefix) == std::string::npos &&
           names_same_file(directory_of(target), directory_of(resolve_dos_path(import_file)));
}

[[noreturn]] void refuse(const std::string& newsletter, const char* role) {
    end_untouched(exit_code::no_configuration, "varnok: line 2 of VARNOK.CFG names " + full_path(newsletter) +
                                                   ", which is the run's own " + role +
                                                   ", not a newsletter file; nothing was touched");
}

}  // namespace

void refuse_own_file_as_newsletter(const RunPaths& p, const std::string& newsletter, const TrustedTarget& file) {
    if (newsletter.empty()) return;
    // /proc/self/fd/3 and its like name whatever the run has open there:
    // the lock files, once the run holds them.
    if (!file.resolved() && file.error() == file_error::process_file)
        end_untouched(exit_code::no_configuration,
                      "varnok: line 2 of VARNOK.CFG names " + newsletter +
                          ", a file of the process table (/proc), not a newsletter file; nothing was touched");
    const std::string work_dir = p.work_file.find('/') == std::string::npos ? "" : directory_of(p.work_file) + "/";
    const struct {
        const char* role;
        std::string path;
    } own[] = {
        {"configuration file", p.config_file},
        {"board lock file", p.home_directory + kBoardLockName},
        {"work lock file", work_dir + kWorkLockName},
        {"work file", p.work_file},
        {"body file", p.body_file},
        {"import file", p.import_file},
        {"web page", p.web_page},
        {"start template", p.start_template},
        {"end template", p.end_template},
        {"help file", p.help_file},
        {"program file", "/proc/self/exe"},
    };
    for (const auto& file : own)
        if (names_same_file(newsletter, file.path)) refuse(newsletter, file.role);
    if (names_claimed_import_file(newsletter, p.import_file)) refuse(newsletter, "claimed import file");
}

std::string start_of_line(const std::string& line) {
    return line.size() <= kShownStart ? line : line.substr(0, kShownStart) + "...";
}
