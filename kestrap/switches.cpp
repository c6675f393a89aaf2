#include "kestrap/switches.h"

#include "kestrap/ascii.h"

#include <string_view>

namespace kestrap {

namespace {

// The decimal number after "/hwnd:", read like atoi: leading digits only, none gives 0.
WindowHandle readWindowHandle(std::string_view digits) {
    WindowHandle value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<WindowHandle>(c - '0');
    }
    return value;
}

struct ModeSwitch {
    const char* text;
    Mode mode;
};

constexpr ModeSwitch modeSwitches[] = {
    {"/gt", Mode::toolbarCheck},        {"/gc", Mode::chromeCheck},          {"/prilang", Mode::primaryLanguage},
    {"/sublang", Mode::subLanguage},    {"/reasongccc", Mode::reasonChrome}, {"/reasontcc", Mode::reasonToolbar},
    {"/reasongdcc", Mode::reasonDrive}, {"/launchgc", Mode::launchChrome},   {"/launchgd", Mode::launchDrive},
};

constexpr std::string_view windowPrefix = "/hwnd:";

}  // namespace

LauncherState readSwitches(const std::vector<std::string>& args) {
    LauncherState state;
    for (const std::string& arg : args) {
        if (equalsNoCase(arg, "/debug")) {
            state.verbose = true;
            continue;
        }
        if (equalsNoCase(arg, "/set")) {
            state.setFlag = true;
            continue;
        }
        bool matched = false;
        for (const ModeSwitch& s : modeSwitches) {
            if (equalsNoCase(arg, s.text)) {
                state.mode = s.mode;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (arg.size() >= windowPrefix.size() &&
            equalsNoCase(std::string_view(arg).substr(0, windowPrefix.size()), windowPrefix)) {
            state.targetWindow = readWindowHandle(std::string_view(arg).substr(windowPrefix.size()));
        } else if (equalsNoCase(arg, "/back:true")) {
            state.bBack = true;
        } else if (equalsNoCase(arg, "/back:false")) {
            state.bBack = false;
        } else if (equalsNoCase(arg, "/test")) {
            state.mode = Mode::selfTest;
        }
    }
    return state;
}

}  // namespace kestrap
