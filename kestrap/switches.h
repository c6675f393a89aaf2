// The launcher's command-line switches and the state they give.
#pragma once

#include <string>
#include <vector>

namespace kestrap {

// What one start is asked to do; the last mode switch on the command line wins.
enum class Mode {
    none = 0,
    toolbarCheck = 1,     // "/gt"
    chromeCheck = 2,      // "/gc"
    primaryLanguage = 3,  // "/prilang"
    subLanguage = 4,      // "/sublang"
    reasonChrome = 5,     // "/reasongccc"
    reasonToolbar = 6,    // "/reasontcc"
    reasonDrive = 7,      // "/reasongdcc"
    launchChrome = 8,     // "/launchgc"
    launchDrive = 9,      // "/launchgd"
    selfTest = 10,        // "/test"
};

// An X window id stands for the window handle; 0 is no window.
using WindowHandle = unsigned long;

struct LauncherState {
    bool verbose = false;
    bool setFlag = false;
    Mode mode = Mode::none;
    WindowHandle targetWindow = 0;
    bool bBack = true;
};

// Reads the arguments (without the program name); arguments that match no switch are ignored.
LauncherState readSwitches(const std::vector<std::string>& args);

}  // namespace kestrap
