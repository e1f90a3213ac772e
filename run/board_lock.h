// One run at a time on a board, and on the work file of a current
// directory: an advisory lock on VARNOK.LCK in the home directory and on
// NEWS.LCK beside the work file, taken before the run touches any file of
// its own. A second run waits a few seconds (VARNOKE_LOCK_WAIT), then says
// which run holds what (or that a process that is no run of this program
// holds it) and ends without touching a file. Who may open the lock files,
// and who owns them after a run as root: dosfs/lock_file.h.
//
// The board lock's record also says what a run is in the middle of: the
// temporary files it is making, and, from just before the new newsletter is
// renamed into place until the run's files are deleted, that the news is
// being published. A run killed in between leaves the record behind; the
// next run removes the temporary files, and when the news did reach the
// newsletter it deletes the import and body files instead of publishing the
// same news again.
//
// The record, one line each, fields separated by tabs, the path always last
// (it may hold tabs):
//
//   run        <pid> <start> <mode> <home>    the holder; <start> as process_start.h gives it
//   temporary  <path>                          a scratch file about to be made
//   publish    <dev> <ino> -1 -1 <path>        the new newsletter's identity
//   remove     <dev> <ino> <size> <ctime> <path>   a file to delete once published
//   end                                        the record ends here
//
// Other kinds of line are passed over by this code, so another kind can be
// added for a further scratch file. The next run trusts a record only when
// the lock file belongs to the running user, to the board's owner (the
// owner of the home directory), to root or, on a board its group may write,
// to a member of that group (whose post or run made it first), and no one
// else could have written it; otherwise it says so on standard error and
// ignores it. Even then a path is acted on only when it is one of the run's
// own:
//   - "temporary": a name of the temporary-name form (dosfs/temporary_name.h)
//     in a directory the run uses (is_run_scratch_file below): it is
//     removed, when it is a regular file and no link, of the lock file's
//     owner (who wrote the record) or of the running user;
//   - "remove": the run's import, body or work file, or a scratch file as
//     above, and only while it is still the very file recorded (device,
//     inode, size and change time);
//   - "publish": compared with the run's own newsletter, by identity.
#pragma once

#include <string>
#include <vector>

#include "dosfs/board_files.h"
#include "dosfs/file_identity.h"
#include "dosfs/lock_wait.h"
#include "dosfs/trusted_path.h"
#include "run/run_values.h"

inline constexpr const char* kBoardLockName = board_file::board_lock;
inline constexpr const char* kWorkLockName = "NEWS.LCK";

// Takes both locks for a run in `mode` on the board of `paths`, whose
// newsletter is `newsletter`, and completes what a killed run left undone;
// gives the lines for standard error that tell what it found (empty when
// nothing). Ends the run, with the saved screen back, when VARNOKE_LOCK_WAIT
// is no usable wait or a lock file cannot be used (exit_code::failed), or a
// lock is held by another process past the wait (exit_code::board_busy). On a
// terminal (`on_terminal`) a run that waits shows what it waits for.
std::string lock_board(const RunPaths& paths, const TrustedTarget& newsletter, RunMode mode, bool on_terminal);

// Gives both locks back.
void unlock_board();

// The accounts whose symbolic links the run follows to the newsletter and
// the web page: its own user, root and the board's owner.
LinkTrust board_link_trust(const RunPaths& paths);

// Whether `path` may name a scratch file of the board's runs: a name of the
// temporary-name form in a directory the run uses (beside the newsletter,
// beside the web page, beside the import and body files, the current
// directory).
bool is_run_scratch_file(const RunPaths& paths, const TrustedTarget& newsletter, const std::string& path);

// Records a temporary file before it is created; ends the run when the
// record cannot be written. `path` should pass is_run_scratch_file, or the
// next run will not act on it.
void record_temporary_file(const std::string& path);

// Records, on the disk, that the newsletter `newsletter` is about to become
// the file `new_newsletter`, after which the import file, the body file and
// the work file of `paths` are to be deleted.
void record_publishing(const RunPaths& paths, const TrustedTarget& newsletter, const FileIdentity& new_newsletter);

// Clears the records: the run's files are gone.
void record_run_files_removed();

// The import file is claimed under the board's lock before the news is
// read: renamed to a name of the run's own, so that a writer that opens
// DISP/IMPORT.$$$ afterwards makes a new one, which the run never deletes.
// The record names each claimed file; a run stopped before it published
// leaves them to the next run, which publishes them first.

// The claimed import files of the run, in the order of their news: those
// of stopped runs first.
std::vector<std::string> claimed_import_files();
// Records a claimed import file before the rename that claims it.
void record_claimed_import_file(const std::string& path);
// Takes a claimed import file out of the record again.
void forget_claimed_import_file(const std::string& path);
// Whether the news is published: the newsletter is the file that the
// record's publishing line names.
bool news_published(const TrustedTarget& newsletter);
