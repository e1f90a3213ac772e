// How BBS packages read the display files written for them, each after that
// package's own reading rules, written from its source or documentation:
// the caller's screen page by page (a page is what follows a clear screen),
// where each page asks the caller to go on, and every code the package
// would act on. A test plays an export on one of these and compares the
// screen with the viewer's cell by cell; a code acted on is a fault (the
// exports hold no codes but colours, clears and pauses of their own).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display_scanner.h"
#include "display/page_summary.h"

struct ReadPage {
    std::vector<ScreenRow> rows;              // up to the last row written to
    std::optional<PagePosition> pause;        // where the page's (last) pause code stood
    int prompts = 0;                          // times the caller was asked to go on, the clear after it included
};

struct PackageReading {
    std::vector<ReadPage> pages;
    std::vector<std::string> acted_on;   // codes the package expanded or ran, as they were in the file
};

struct SynchronetSettings {
    bool screen_pause = true;   // the caller's pause after a screenful
    bool extra_attrs = true;    // the sysop's PCBoard, Wildcat, Renegade, Celerity and WWIV codes
    int rows = 25;
};

// Synchronet's display routine (putmsg): Ctrl-A codes, @ codes (any word
// between two "@" that is no number and holds no blank, cut at a "|"
// format), the extra attribute codes, and the row counter that makes it
// pause: at a full screen, and before a clear screen when a row was counted
// since the last pause.
PackageReading read_synchronet(const std::string& bytes, const SynchronetSettings& settings = {});

struct PipeSettings {
    // Synchronet with Renegade codes on goes back to light grey at a line
    // end after a line with a pipe code in it.
    bool grey_at_line_end = false;
};

// Mystic and Renegade: "|" and two digits a colour (|24-|31 blinking
// backgrounds), |CL clears, |PA pauses, "|" and two capitals another MCI
// code; Renegade's "%" and two capitals and "@" and a letter or digit are
// MCI codes too.
PackageReading read_pipe(const std::string& bytes, const PipeSettings& settings = {});

// PCBoard: "@X" and two upper-case hexadecimal digits (@X00 saves the
// attribute, @XFF restores it), @CLS@, @WAIT@ and @PAUSE@ pause, any other
// "@WORD@" a macro.
PackageReading read_pcboard(const std::string& bytes);

// The board's own codes as Wildcat reads them: "@XY@" in upper-case
// hexadecimal, @CLS@, @N@@PAUSE@, any other "@WORD@" a code.
PackageReading read_wildcat(const std::string& bytes);

// ENiGMA's art display: ANSI SGR colours (bold a bright foreground, blink a
// blinking background), the file ending at Ctrl-Z (its SAUCE record after
// it), and "%" with two capitals in the text between escape sequences an
// MCI code. Art has no pages: all rows come as one page.
PackageReading read_enigma_art(const std::string& bytes);
