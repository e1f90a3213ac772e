// A whole run of the program in this process on the headless platform:
// scripted keys, a virtual clock, a recording speaker.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_sequence.h"
#include "headless/headless_terminal.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/screen_model.h"

struct HeadlessRun {
    HeadlessTerminal terminal{true};
    VirtualClock clock;
    RecordingSpeaker speaker{clock};

    // Runs the program as `program` with `args`; returns what it ended with.
    RunOutcome run(const std::string& program, const std::vector<std::string>& args = {});
};

// The model's row `row`, columns `col` .. col + width - 1, as UTF-8 text.
std::string screen_text(const ScreenModel& s, int row, int col, int width);
// The attributes of the same cells.
std::vector<uint8_t> screen_attrs(const ScreenModel& s, int row, int col, int width);

// Checks a region of the screen against rows of text (UTF-8) and, where
// given, rows of attribute letters: each letter maps to an attribute through
// `legend` ("a=4F b=07"), a "." leaves that cell unchecked.
::testing::AssertionResult screen_matches(const ScreenModel& s, int top, int left,
                                          const std::vector<std::string>& rows,
                                          const std::vector<std::string>& attr_rows = {},
                                          const std::string& legend = "");
