// Copies a whole file's bytes from one descriptor to another inside the
// kernel where it can, as cp does.
#pragma once

// From the current offset of `from` to its end, written at the current
// offset of `to`. False, with errno set, when a read or write fails.
bool copy_bytes(int from, int to);
