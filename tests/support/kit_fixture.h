// A fresh kit on the headless platform for tests of kit operations.
#pragma once

#include <gtest/gtest.h>

#include "console/headless_terminal.h"
#include "console/kit_state.h"
#include "console/recording_speaker.h"
#include "console/virtual_clock.h"

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { install_platform(terminal, clock, speaker); }

    const ScreenModel& screen() const { return kit().screen; }

    HeadlessTerminal terminal{true};
    VirtualClock clock;
    RecordingSpeaker speaker{clock};
};
