// libFuzzer target: any bytes as the current newsletter, through the two
// readers of it: the colour scheme probe and the copy of the earlier pages
// into the work file. The first byte picks the page limit.
#include <cstdint>
#include <string>

#include "dosfs/dos_file.h"
#include "dosfs/dos_path.h"
#include "dosfs/trusted_path.h"
#include "fuzz_scratch.h"
#include "news/checked_output.h"
#include "news/colour_scheme.h"
#include "news/earlier_pages.h"
#include "run/run_end.h"

namespace {
constexpr int kLimits[] = {0, 1, 2, 3, 5, 9999};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string newsletter = fuzz_scratch_path("NEWS.BBS");
    static const std::string work = fuzz_scratch_path("NEWS.$$$");
    if (size == 0) return 0;
    int limit = kLimits[data[0] % (sizeof kLimits / sizeof kLimits[0])];
    fuzz_write_file(newsletter, data + 1, size - 1);

    TrustedTarget resolved;
    resolve_trusted(newsletter, trust_with_owner_of(directory_of(newsletter)), resolved);
    int scheme = probe_colour_scheme(resolved);
    FUZZ_CHECK(scheme >= 0 && scheme <= 2);

    DosFile source, work_file;
    FUZZ_CHECK(source.open(newsletter, DosFile::Mode::read, DosFile::read_ahead));   // as the run reads it
    FUZZ_CHECK(work_file.open(work, DosFile::Mode::write));
    CheckedOutput out(work_file, exit_code::failed, "the work file", work);
    try {
        int pages = copy_earlier_pages(source, out, limit);
        FUZZ_CHECK(pages >= 0 && pages <= limit);
        out.close();
    } catch (const RunEnded&) {
        FUZZ_CHECK(!"writing the work file failed");
    }
    FUZZ_CHECK(source.close());
    // The copy is DOS text as the program writes it: a CR only before a LF,
    // no Ctrl-Z, whatever the old newsletter held.
    std::string copy = fuzz_read_file(work);
    for (size_t i = 0; i < copy.size(); ++i) {
        FUZZ_CHECK(copy[i] != DosFile::kCtrlZ);
        if (copy[i] == '\r') FUZZ_CHECK(i + 1 < copy.size() && copy[i + 1] == '\n');
    }
    return 0;
}
