// The viewer run in this process as its command line runs it, without a
// terminal (the exports), and what its export tests share: a shell
// command's output, and a newsletter page as varnok writes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "viewer/view_program.h"

struct Viewer {
    VirtualClock clock;
    RecordingSpeaker speaker{clock};
    // varnok-view with `args`.
    ViewOutcome run(const std::vector<std::string>& args);
};

// Standard output of a shell command, and its exit status.
std::pair<std::string, int> shell(const std::string& command);

// A page as varnok writes it in colour scheme `scheme`, with `lines` of
// news (each at most 72 characters).
std::string our_page(int scheme, const std::string& date, const std::vector<std::string>& lines);
