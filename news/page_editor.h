#pragma once
// Edit mode: the operator types editor pages, each appended to the import
// file when saved. Returns after the last page is saved with F4 and Y.
void run_page_editor();
