// Placeholders until the newsletter phases land.
#include "news/assembly.h"
#include "news/body_and_web_page.h"
#include "news/colour_scheme.h"
#include "news/page_editor.h"

int probe_colour_scheme(const std::string&) { return 0; }
void run_page_editor() {}
void write_body_and_web_page() {}
void show_missing_import_box() {}
void assemble_newsletter(RunMode, int, int, bool) {}
