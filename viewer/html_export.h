// The newsletter as one standalone web page: one block per newsletter page,
// each row of the caller's screen one line of it, CP437 shown as Unicode and
// the 16 PC colours as CSS classes. No script.
#pragma once

#include <string>

#include "dosfs/dos_file.h"
#include "viewer/display_scanner.h"

// Writes the page to `out`; `title` names the file shown. False when a
// write failed.
bool write_html_export(DisplayScanner& scanner, const std::string& title, DosFile& out);
