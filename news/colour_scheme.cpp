#include "news/colour_scheme.h"

#include "dosfs/dos_file.h"

namespace {
constexpr size_t kProbeLineLimit = 132;   // 131 characters a read
}

// Every page carries its scheme's code on its second line, the presents
// line; the newest page comes first, so the file's second line tells which
// scheme the previous run used.
int probe_colour_scheme(const TrustedTarget& newsletter) {
    DosFile file;
    if (!file.open_in(newsletter, DosFile::Mode::read, DosFile::regular_only | DosFile::no_follow)) return 0;
    std::string line, tested;
    for (int i = 0; i < 2 && file.read_line(line, kProbeLineLimit); ++i) tested = line;
    int scheme = 0;
    if (tested.find("@0B@") != std::string::npos) scheme = 1;
    if (tested.find("@0F@") != std::string::npos) scheme = 2;
    return scheme;
}
