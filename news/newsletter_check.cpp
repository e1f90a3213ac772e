#include "news/newsletter_check.h"

#include <sys/stat.h>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "run/run_end.h"

void refuse_unusable_newsletter(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(resolve_dos_path(path).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
    end_untouched(exit_code::failed, file_diagnostic("the newsletter file cannot be used at", path,
                                                     file_error::not_regular_file));
}
