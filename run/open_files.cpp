#include "run/open_files.h"

#include <algorithm>

#include "run/run_state.h"

OpenFileGuard::OpenFileGuard(DosFile& file) : file_(file) { the_run().open_files.push_back(&file); }

OpenFileGuard::~OpenFileGuard() {
    auto& files = the_run().open_files;
    files.erase(std::remove(files.begin(), files.end(), &file_), files.end());
}

void close_run_files() {
    for (DosFile* file : the_run().open_files) file->close();
}
