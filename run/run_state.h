// The process-wide values of a run, all in one place: paths, configuration,
// date stamp, modes, the screen found at start-up and the files held open. Set once at start-up
// (the web page path is completed by the body file phase) and read by every
// phase.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dosfs/file_identity.h"
#include "dosfs/lock_file.h"
#include "kit/platform.h"
#include "kit/screen_model.h"

class DosFile;

enum class RunMode { edit, import };

struct RunPaths {
    std::string help_file;
    std::string config_file;
    std::string start_template;
    std::string end_template;
    std::string body_file;
    std::string import_file;
    std::string web_page;      // the home directory until the body phase completes it
    std::string work_file;
    std::string newsletter;    // configuration line 2, "\" read as "/"
};

struct RunState {
    std::string program_path;
    std::string home_directory;
    RunPaths paths;

    // VARNOK.CFG
    std::string reserved_line;     // line 1
    std::string newsletter_line;   // line 2 as written
    std::string board_name;        // line 3
    unsigned long reserved_number = 0;
    int page_limit = 0;

    std::string date_stamp;        // "Jan  5 1996"
    RunMode mode = RunMode::edit;
    bool quiet = false;
    int colour_scheme = 0;

    std::unique_ptr<ScreenModel> saved_screen;
    int saved_cursor_row = 0, saved_cursor_col = 0;

    // The files a phase holds open while it waits for a key (open_files.h).
    std::vector<DosFile*> open_files;

    // The locks of the board and of the work file (board_lock.h), and the
    // lines of the board lock's record beyond its holder line.
    LockFile board_lock, work_lock;
    std::vector<std::string> lock_records;
    // The body file as the run created it, so that the assembly reads no
    // other file put in its place.
    FileIdentity body_file;
    // Lines for standard error that are no end of the run (what the run
    // found left by a killed one), printed after the terminal is given back.
    std::string notes;
};

RunState& the_run();
void reset_run_state();

// The one call at the start of a run: the run's values and the kit's state
// start afresh, with the platform pieces the run is given.
void start_run_state(Terminal& terminal, Clock& clock, Speaker& speaker);
