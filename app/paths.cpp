#include "app/paths.h"

#include "run/run_state.h"

std::string home_directory_of(const std::string& program_path) {
    size_t slash = program_path.rfind('/');
    return slash == std::string::npos ? std::string() : program_path.substr(0, slash + 1);
}

void derive_home_directory(const std::string& program_path) {
    RunState& run = the_run();
    run.program_path = program_path;
    run.home_directory = home_directory_of(program_path);
}

void set_working_paths(const std::string& home) {
    RunPaths& p = the_run().paths;
    p.help_file = home + "VARNOK.HLP";
    p.config_file = home + "VARNOK.CFG";
    p.start_template = home + "VKSTART.HTM";
    p.end_template = home + "VKEND.HTM";
    p.body_file = home + "DISP/VKBODY.$$$";
    p.import_file = home + "DISP/IMPORT.$$$";
    p.web_page = home;
    p.work_file = "NEWS.$$$";
}
