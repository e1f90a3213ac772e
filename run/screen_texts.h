// The texts of the run's screens, byte for byte (code page 437).
#pragma once

#include <string>

namespace screen_text {
inline constexpr const char* help_hint = "[F1]=HELP";
inline constexpr const char* quit_hint = "[ESC]=QUIT";
inline constexpr const char* welcome = "Welcome to VARNOKE! for Wildcat 5! ";
inline constexpr const char* thanks = "Thanks for using VARNOKE!";
inline constexpr const char* quit_question = "\n Quit VARNOKE! are you sure? \033AnY\b";
// "\n  ─══ Varnoke! for Wildcat 5! ══─       %s          v1.8 "
inline constexpr const char* title_product =
    "\n  \xC4\xCD\xCD Varnoke! for Wildcat 5! \xCD\xCD\xC4       %s          v1.8 ";
inline constexpr const char* title_author = "\n \033Ap By Brellowquintz II     \033At Wildcat! Newsletter ";

inline constexpr const char* usage_lines[] = {
    "\n *********************************************************\n\n",
    "                   Problem Found!  \n\n",
    " *********************************************************\n",
    " Usage:  VARNOKE [/Q]  (enter)  \n",
    "     where:    \n ",
    "       /H is this help screen  \n ",
    "       /Q is QUIET mode. No Sound. \n ",
    "       The Program Attempted to use the internal   \n ",
    "       Editor but could not.  \n\n ",
    "Example:  VARNOKE     \n ",
    "* Make sure VARNOK.EXE & VARNOK.CFG are in WC Home dir. \n",
};

inline constexpr const char* config_error_lines[] = {
    "\n\n\n  ****************************************************\n\n",
    "        VARNOK.CFG FILE ERROR or FILE NOT FOUND!  \n\n",
    "  *****************************************************\n",
    "\n\n  Problem with the VARNOK.CFG File! \n",
    "\n Make sure that VARNOK.EXE and VARNOK.CFG are located in",
    "\n the current directory you are running the program from.",
    "\n\n The program files should be located in the Wildcat Home",
    "\n directory.\n ",
};
}  // namespace screen_text
