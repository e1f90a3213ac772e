// The windows of the assembly: the activity window and the box that says
// the body file is missing.
#pragma once

// Opens the activity window; it stays open until the assembly is done.
void open_activity_window();

// The two progress messages of the activity window.
void report_imported_file_processed();
void report_bbs_format_processing();

// Shown when the body file cannot be opened; the usage box follows.
void show_missing_body_file_box();
