// The files a phase holds open while it waits for a key. A confirmed quit
// closes them before it deletes the run's files, so nothing is written to a
// file after its deletion.
#pragma once

#include "dosfs/dos_file.h"

class OpenFileGuard {
public:
    explicit OpenFileGuard(DosFile& file);
    ~OpenFileGuard();
    OpenFileGuard(const OpenFileGuard&) = delete;
    OpenFileGuard& operator=(const OpenFileGuard&) = delete;

private:
    DosFile& file_;
};

// Closes every file held by a guard.
void close_run_files();
