// The import file claimed for one run, so that news posted while the run
// publishes is never deleted with the news it published (run/board_lock.h
// keeps the record of the claimed files).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "news/import_text.h"
#include "run/run_values.h"

// Claims DISP/IMPORT.$$$ by renaming it to DISP/IMPORT.<process id>, under
// the board's lock and recorded before the rename. Gives the import files
// whose news this run publishes, in order: those left by stopped runs, then
// the one just claimed, which carries `editor_pages` (the bytes that this
// run's page editor appended to it). Shows the missing import box and ends
// the run with fatal error 7 when there is none.
std::vector<ImportSource> claim_import_files(const RunPaths& paths, const std::optional<ByteRange>& editor_pages);

// The import file that keeps the run's news until it is published, as a
// message names it: the one this run claimed, or DISP/IMPORT.$$$ before.
std::string file_keeping_the_news(const RunPaths& paths);

// Deletes the claimed import files, once their news is published or where
// a run's end deletes its files. News posted since the claim stays in
// DISP/IMPORT.$$$.
void remove_claimed_news();

// At an end that published nothing: a single claimed import file goes back
// to DISP/IMPORT.$$$ when no new one has been made since, so that the board
// looks as the run found it; otherwise the claimed files stay for the next
// run. Nothing once the news is published.
void give_back_unpublished_news(const RunPaths& paths, const TrustedTarget& newsletter);
