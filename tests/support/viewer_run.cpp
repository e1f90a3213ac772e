#include "support/viewer_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "news/page_layout.h"

ViewOutcome Viewer::run(const std::vector<std::string>& args) {
    std::vector<std::string> all{"varnok-view"};
    all.insert(all.end(), args.begin(), args.end());
    return run_view_program(all, []() -> Terminal* { return nullptr; }, clock, speaker);
}

std::pair<std::string, int> shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {"", -1};
    std::array<char, 4096> chunk;
    for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) out.append(chunk.data(), n);
    int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string our_page(int scheme, const std::string& date, const std::vector<std::string>& lines) {
    std::string page = page_layout::page_header(scheme, date);
    for (const std::string& l : lines) page += page_layout::body_line(l + std::string(72 - l.size(), ' '));
    return page + page_layout::page_footer();
}
