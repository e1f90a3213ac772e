// The values a run works out at start-up and never changes afterwards: the
// working paths, the configuration, the date stamp and the run mode. The run
// sequence builds them once and hands them by const reference to each phase.
#pragma once

#include <string>

#include "dosfs/trusted_path.h"

enum class RunMode { edit, import };

// The board's files, every one built from the home directory at start-up.
struct RunPaths {
    std::string home_directory;   // the program file's directory with its "/", or ""
    std::string help_file;
    std::string config_file;
    std::string start_template;
    std::string end_template;
    std::string body_file;
    std::string import_file;
    std::string web_page;
    std::string work_file;        // in the current directory
};

// VARNOK.CFG.
struct Configuration {
    std::string newsletter;   // line 2, "\" read as "/"
    std::string board_name;   // line 3
    int page_limit = 0;       // line 5, clamped to 0 .. 9999
};

struct RunValues {
    RunPaths paths;
    Configuration configuration;
    // Line 2 resolved once, before the board is locked: the newsletter's
    // directory held open and its name there, for every step that reads,
    // replaces, records or cleans up beside the newsletter.
    // configuration.newsletter is its path, for the messages.
    TrustedTarget newsletter_file;
    std::string date_stamp;   // "Jan  5 1996"
    RunMode mode = RunMode::edit;
    bool quiet = false;       // no falling sweep
    bool web_news_as_html = false;   // VARNOKE_WEB_HTML=raw: the news' markup kept on the web page
};
