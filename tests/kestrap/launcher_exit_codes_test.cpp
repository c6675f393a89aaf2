#include "launcher_harness.h"

#include <gtest/gtest.h>

namespace {

using kestrap_test::allPartners;
using kestrap_test::Partner;
using kestrap_test::Partners;
using kestrap_test::Sandbox;

const char* const gccc = "GoogleChromeCompatibilityCheck";
const char* const tcc = "ToolbarCompatibilityCheck";
const char* const gdcc = "GoogleDriveCompatibilityCheck";

std::string call(const char* entry, int setFlag, int shellMode) {
    return std::string(entry) + " " + std::to_string(setFlag) + " " + std::to_string(shellMode) + " 0";
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    Partners partners;
    std::map<std::string, std::string> env;
    int status;
    std::vector<std::string> calls;  // every check must find its reasons word at 0
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

constexpr Partners none{};
constexpr Partners noEntries{Partner::noEntries, Partner::noEntries, Partner::noEntries};

const ExitCase exitCases[] = {
    // No mode: browser, toolbar, drive in turn; the first allowed offer decides.
    {"NoArgumentsBrowserAllowed", {}, allPartners, {{"STUB_GCCC", "1 0"}}, 2, {call(gccc, 0, 2)}},
    {"BrowserRefusedToolbarAllowed",
     {},
     allPartners,
     {{"STUB_GCCC", "0 0x24"}, {"STUB_TCC", "1 0"}},
     1,
     {call(gccc, 0, 2), call(tcc, 0, 0)}},
    {"OnlyDriveAllowed",
     {},
     allPartners,
     {{"STUB_GCCC", "0 4"}, {"STUB_TCC", "0 8"}, {"STUB_GDCC", "1 0"}},
     3,
     {call(gccc, 0, 2), call(tcc, 0, 0), call(gdcc, 0, 2)}},
    {"NothingAllowed", {}, allPartners, {}, 0, {call(gccc, 0, 2), call(tcc, 0, 0), call(gdcc, 0, 2)}},
    {"SetFlagReachesEveryCheck",
     {"/SET"},
     allPartners,
     {{"STUB_GDCC", "1 0"}},
     3,
     {call(gccc, 1, 2), call(tcc, 1, 0), call(gdcc, 1, 2)}},
    {"NoPartnersAtAll", {}, none, {}, 0, {}},
    {"MissingLibrarySkipped",
     {},
     {Partner::absent, Partner::full, Partner::full},
     {{"STUB_TCC", "1 0"}},
     1,
     {call(tcc, 0, 0)}},
    {"MissingEntriesSkipped",
     {},
     {Partner::noEntries, Partner::noEntries, Partner::full},
     {{"STUB_GDCC", "1 0"}},
     3,
     {call(gdcc, 0, 2)}},
    {"UnknownArgumentsIgnored",
     {"/foo", "gt", "/gtx", "/debugging"},
     allPartners,
     {{"STUB_GCCC", "1 0"}},
     2,
     {call(gccc, 0, 2)}},

    // "/gt": the toolbar check with the set flag on.
    {"ToolbarAllowed", {"/gt"}, allPartners, {{"STUB_TCC", "1 0"}}, 1, {call(tcc, 1, 0)}},
    {"ToolbarRefused", {"/gt"}, allPartners, {{"STUB_TCC", "0 0x10"}}, 0, {call(tcc, 1, 0)}},
    {"ToolbarMissing", {"/gt"}, none, {}, 0, {}},
    {"ToolbarWithoutEntry", {"/gt"}, noEntries, {}, 0, {}},
    {"LastModeWins", {"/GC", "/gt"}, allPartners, {{"STUB_TCC", "1 0"}, {"STUB_GCCC", "1 0"}}, 1, {call(tcc, 1, 0)}},

    // "/gc": the browser check off, then on; the second result is the answer.
    {"ChromeSecondResultAllows",
     {"/gc"},
     allPartners,
     {{"STUB_GCCC", "0 0x5 1 0"}},
     1,
     {call(gccc, 0, 2), call(gccc, 1, 2)}},
    {"ChromeSecondResultRefuses",
     {"/gc"},
     allPartners,
     {{"STUB_GCCC", "1 0 0 0x5"}},
     0,
     {call(gccc, 0, 2), call(gccc, 1, 2)}},
    {"ChromeMissing", {"/gc"}, none, {}, 0, {}},

    // Report modes: 0 when allowed, else the reasons (255 when the reasons are 0); 4096 (255 as a
    // process status) when missing.
    {"ReasonChromeAllowed", {"/reasongccc"}, allPartners, {{"STUB_GCCC", "1 0x7"}}, 0, {call(gccc, 0, 2)}},
    {"ReasonChromeRefused", {"/ReasonGCCC"}, allPartners, {{"STUB_GCCC", "0 0x24"}}, 0x24, {call(gccc, 0, 2)}},
    {"ReasonChromeMissing", {"/reasongccc"}, none, {}, 255, {}},
    {"ReasonChromeWithoutEntry", {"/reasongccc"}, noEntries, {}, 255, {}},
    {"ReasonBeyondStatusRange", {"/reasongccc"}, allPartners, {{"STUB_GCCC", "0 0x1000"}}, 255, {call(gccc, 0, 2)}},
    {"ReasonChromeRefusedWithoutReasons",
     {"/reasongccc"},
     allPartners,
     {{"STUB_GCCC", "0 0"}},
     255,
     {call(gccc, 0, 2)}},
    {"ReasonToolbarRefusedWithoutReasons", {"/reasontcc"}, allPartners, {{"STUB_TCC", "0 0"}}, 255, {call(tcc, 0, 0)}},
    {"ReasonDriveRefusedWithoutReasons", {"/reasongdcc"}, allPartners, {{"STUB_GDCC", "0 0"}}, 255, {call(gdcc, 0, 2)}},
    {"ReasonToolbarRefused", {"/reasontcc"}, allPartners, {{"STUB_TCC", "0 0x11"}}, 0x11, {call(tcc, 0, 0)}},
    {"ReasonToolbarMissing", {"/reasontcc"}, none, {}, 255, {}},
    {"ReasonDriveRefused", {"/reasongdcc"}, allPartners, {{"STUB_GDCC", "0 0x3"}}, 3, {call(gdcc, 0, 2)}},
    {"ReasonDriveAllowed", {"/reasongdcc"}, allPartners, {{"STUB_GDCC", "1 0x3"}}, 0, {call(gdcc, 0, 2)}},
    {"ReasonDriveMissing", {"/reasongdcc"}, none, {}, 255, {}},

    // Launches: 0 when started, 1 otherwise.
    {"LaunchChromeStarted", {"/launchgc"}, allPartners, {{"STUB_LAUNCH_GC", "1"}}, 0, {"LaunchGoogleChrome"}},
    {"LaunchChromeFailed", {"/launchgc"}, allPartners, {{"STUB_LAUNCH_GC", "0"}}, 1, {"LaunchGoogleChrome"}},
    {"LaunchChromeMissing", {"/launchgc"}, none, {}, 1, {}},
    {"LaunchChromeWithoutEntry", {"/launchgc"}, noEntries, {}, 1, {}},
    {"LaunchDriveStarted", {"/launchgd"}, allPartners, {{"STUB_LAUNCH_GD", "1"}}, 0, {"LaunchGoogleDrive 1"}},
    {"LaunchDriveBackFalse",
     {"/back:false", "/launchgd"},
     allPartners,
     {{"STUB_LAUNCH_GD", "1"}},
     0,
     {"LaunchGoogleDrive 0"}},
    {"LaunchDriveBackTrueAgain",
     {"/BACK:FALSE", "/back:true", "/launchgd"},
     allPartners,
     {{"STUB_LAUNCH_GD", "1"}},
     0,
     {"LaunchGoogleDrive 1"}},
    {"LaunchDriveFailed", {"/launchgd"}, allPartners, {}, 1, {"LaunchGoogleDrive 1"}},
    {"LaunchDriveMissing", {"/launchgd"}, none, {}, 1, {}},
    {"LaunchDriveWithoutEntry", {"/launchgd"}, noEntries, {}, 1, {}},

    // Language answers from the locale.
    {"PrimaryLanguage", {"/prilang"}, allPartners, {{"LANG", "de_AT.UTF-8"}}, 7, {}},
    {"SubLanguage", {"/sublang"}, allPartners, {{"LANG", "de_AT.UTF-8"}}, 3, {}},
    {"LcAllBeforeLang", {"/prilang"}, none, {{"LC_ALL", "fr_CA.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, 12, {}},
    {"CLocale", {"/prilang"}, none, {{"LANG", "C"}}, 9, {}},
    {"NoLocaleAtAll", {"/sublang"}, none, {}, 1, {}},

    {"SelfTest", {"/test"}, allPartners, {{"STUB_GCCC", "1 0"}}, 0, {}},
};

class LauncherExitCodes : public testing::TestWithParam<ExitCase> {};

TEST_P(LauncherExitCodes, ExitCodeAndPartnerCalls) {
    const ExitCase& c = GetParam();
    Sandbox sandbox;
    sandbox.installPartners(c.partners);
    kestrap_test::RunResult result = sandbox.run(c.args, c.env);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.calls, c.calls);
    EXPECT_EQ(result.errorOutput, "") << "without /debug nothing is shown";
}

INSTANTIATE_TEST_SUITE_P(Switches, LauncherExitCodes, testing::ValuesIn(exitCases),
                         [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// Partner libraries come from the program's own folder only: not from the current folder, the
// library search path, or the folder of a link to the program.
TEST(PartnerLoading, OnlyFromTheProgramsOwnFolder) {
    Sandbox sandbox;
    for (const char* name : {"gcapi_dll", "gtapi_signed", "gdapi"})
        Sandbox::placePartner(sandbox.workFolder(), name, Partner::full);
    std::map<std::string, std::string> env{{"STUB_GCCC", "1 0"}, {"LD_LIBRARY_PATH", sandbox.workFolder().string()}};

    EXPECT_EQ(sandbox.run({}, env).status, 0);
    std::filesystem::path link = sandbox.workFolder() / "Kestrap";
    std::filesystem::create_symlink(sandbox.programFile(), link);
    EXPECT_EQ(sandbox.run({}, env, link).status, 0);

    sandbox.installPartners(allPartners);
    EXPECT_EQ(sandbox.run({}, env).status, 2);
}

}  // namespace
