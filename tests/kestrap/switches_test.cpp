#include "kestrap/switches.h"

#include <gtest/gtest.h>

namespace {

using kestrap::Mode;

struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    Mode mode;
    bool verbose;
    bool setFlag;
    kestrap::WindowHandle window;
    bool bBack;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

const SwitchCase switchCases[] = {
    {"NoArguments", {}, Mode::none, false, false, 0, true},
    {"Toolbar", {"/gt"}, Mode::toolbarCheck, false, false, 0, true},
    {"Chrome", {"/gc"}, Mode::chromeCheck, false, false, 0, true},
    {"PrimaryLanguage", {"/prilang"}, Mode::primaryLanguage, false, false, 0, true},
    {"SubLanguage", {"/sublang"}, Mode::subLanguage, false, false, 0, true},
    {"ReasonChrome", {"/reasongccc"}, Mode::reasonChrome, false, false, 0, true},
    {"ReasonToolbar", {"/reasontcc"}, Mode::reasonToolbar, false, false, 0, true},
    {"ReasonDrive", {"/reasongdcc"}, Mode::reasonDrive, false, false, 0, true},
    {"LaunchChrome", {"/launchgc"}, Mode::launchChrome, false, false, 0, true},
    {"LaunchDrive", {"/launchgd"}, Mode::launchDrive, false, false, 0, true},
    {"SelfTest", {"/test"}, Mode::selfTest, false, false, 0, true},
    {"LastModeWinsCaseIgnored", {"/GC", "/gt"}, Mode::toolbarCheck, false, false, 0, true},
    {"TestIsAModeToo", {"/launchgc", "/Test"}, Mode::selfTest, false, false, 0, true},
    {"FlagsAnywhere", {"/set", "/gc", "/DEBUG"}, Mode::chromeCheck, true, true, 0, true},
    {"WholeArgumentsOnly", {"/debugx", "/settle", "gt", "/gt ", "-gt"}, Mode::none, false, false, 0, true},
    {"WindowHandle", {"/hwnd:4194305", "/launchgc"}, Mode::launchChrome, false, false, 4194305, true},
    {"WindowPrefixCaseIgnored", {"/HWND:77"}, Mode::none, false, false, 77, true},
    {"WindowHandleNotANumber", {"/hwnd:abc"}, Mode::none, false, false, 0, true},
    {"WindowHandleLeadingDigits", {"/hwnd:12ab"}, Mode::none, false, false, 12, true},
    {"WindowHandleEmpty", {"/hwnd:"}, Mode::none, false, false, 0, true},
    {"LastWindowWins", {"/hwnd:5", "/hwnd:abc"}, Mode::none, false, false, 0, true},
    {"BackFalse", {"/back:false", "/launchgc"}, Mode::launchChrome, false, false, 0, false},
    {"BackTrueAgain", {"/Back:False", "/BACK:TRUE"}, Mode::none, false, false, 0, true},
    {"BackOtherWordIgnored", {"/back:no"}, Mode::none, false, false, 0, true},
};

class ReadSwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(ReadSwitches, StateFromArguments) {
    const SwitchCase& c = GetParam();
    kestrap::LauncherState state = kestrap::readSwitches(c.args);
    EXPECT_EQ(state.mode, c.mode);
    EXPECT_EQ(state.verbose, c.verbose);
    EXPECT_EQ(state.setFlag, c.setFlag);
    EXPECT_EQ(state.targetWindow, c.window);
    EXPECT_EQ(state.bBack, c.bBack);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ReadSwitches, testing::ValuesIn(switchCases),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

}  // namespace
