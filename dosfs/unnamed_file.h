// A temporary file without a name, in $TMPDIR (or /tmp), that goes away
// with its descriptor: where a one-pass reader keeps what it cannot hold in
// memory.
#pragma once

// The descriptor (read and write), or -1 with errno set.
int unnamed_temporary_file();
