// The second pass over the import files: the web page of the newest news,
// between the optional start and end templates.
#pragma once

#include <string>
#include <vector>

#include "news/import_text.h"

#include "dosfs/trusted_path.h"

struct WebPageSources {
    std::vector<ImportSource> import_files;
    std::string start_template;
    std::string end_template;
    std::string board_name;
    std::string date_stamp;
    bool news_as_html = false;   // the news lines' markup kept (the board name is always text)
};

// Replaces the web page at `path` whole, following links as `trust` allows.
// Ends the run when the import file cannot be read (with the missing import
// box) or the page cannot be made. Gives the line for standard error of a
// web page of several names (hard links), or "".
std::string write_web_page(const WebPageSources& sources, const std::string& path, const LinkTrust& trust);
