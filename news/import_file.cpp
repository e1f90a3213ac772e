#include "news/import_file.h"

#include "news/missing_import_box.h"
#include "run/run_end.h"

void open_import_file(DosFile& file, const std::string& path) {
    if (file.open(path, DosFile::Mode::read)) return;
    show_missing_import_box();
    fatal_error(FatalError::import_file_problem);
}
