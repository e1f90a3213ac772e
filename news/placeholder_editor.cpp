// Placeholder until the page editor lands.
#include "news/page_editor.h"
void run_page_editor() {}
