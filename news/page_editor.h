#pragma once

#include <cstdint>

// Edit mode: the operator types editor pages, each appended to the import
// file when saved. Returns after the last page is saved with F4 and Y.
void run_page_editor();

// The form's key reader: one key through read_key; F4 and PgDn end the form.
uint16_t read_editor_key(int& end_flag);
