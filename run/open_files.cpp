#include "run/open_files.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<DosFile*>& open_files() {
    static std::vector<DosFile*> files;
    return files;
}
}  // namespace

OpenFileGuard::OpenFileGuard(DosFile& file) : file_(file) { open_files().push_back(&file); }

OpenFileGuard::~OpenFileGuard() {
    auto& files = open_files();
    files.erase(std::remove(files.begin(), files.end(), &file_), files.end());
}

void close_run_files() {
    for (DosFile* file : open_files()) file->close();
}
