/*
 * Runs the launcher in a sandbox with stubbed partner components and compares what it writes to
 * standard error with the message boxes expected. A table of cases drives one parameterised test,
 * which runs each case first without /debug, where nothing may appear, and then with it, where the
 * boxes must appear in order. A separate test leaves the partners out and expects silence even
 * with /debug.
 */
#include "launcher_harness.h"

#include <gtest/gtest.h>

namespace {

using kestrap_test::allPartners;
using kestrap_test::Sandbox;

// With no display the boxes go to standard error as the title, then the text. "%CMD%" stands for
// the raw command line.
struct MessageCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string hive;  // the hive file's text, empty for none
    // Searched for as fragments, in this order. A text may stop early, as those ending in "today:"
    // do, because the date that follows changes from day to day.
    std::vector<std::string> boxes;
};

// GoogleTest finds this by its name and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// Section header for the hive text; used alone it gives a key without a stored date.
const std::string driveKey = "[SOFTWARE\\Google\\No Drive Offer Until]\n";

// A stub value lists result and reason pairs: "0 0x24" comes back as Ret:0, Reason:0x24.
// ChromeTwice gives two pairs, "0 0x5 1 0x6", for two calls: the results 0 and 1 are both shown,
// but only the second reason, 0x6. In the Language case the ID packs both parts: 3 * 1024 + 7 =
// 3079.
const MessageCase messageCases[] = {
    {"BrowserCheck",
     {},
     {{"STUB_GCCC", "1 0x0"}},
     "",
     {"GoogleChomeCompatibilityCheck\nGCCC %CMD%\nRet:1, Reason:0x0\n"}},
    {"EveryCheckOfTheChain",
     {"/set"},
     {{"STUB_GCCC", "0 0x24"}, {"STUB_TCC", "0 0x3"}, {"STUB_GDCC", "1 0"}},
     "",
     {"GoogleChomeCompatibilityCheck\nGCCC %CMD%\nRet:0, Reason:0x24\n",
      "ToolbarCompatibilityCheck\nTCC %CMD%\nRet:0 Reason:0x3\n",
      "GoogleDriveCompatibilityCheck\nGDCC %CMD%\nRet:1, Reason:0x0\n"}},
    {"HoldBackWithoutStoredDate",
     {"/set"},
     {{"STUB_GDCC", "1 0"}},
     driveKey,
     {"setNoDriveOfferUntil()\nNoDriveOfferUntil/Tavix:None, today:"}},
    {"HoldBackPastDate",
     {"/set"},
     {{"STUB_GDCC", "1 0"}},
     driveKey + "Tavix=dword:20000101\n",
     {"setNoDriveOfferUntil()\nNoDriveOfferUntil/Tavix:20000101 < today:"}},
    {"Toolbar", {"/gt"}, {{"STUB_TCC", "1 0x2"}}, "", {"GTAPI\n%CMD%\nRet:1 Reason:0x2\n"}},
    {"ChromeTwice", {"/gc"}, {{"STUB_GCCC", "0 0x5 1 0x6"}}, "", {"GCAPI\n%CMD%\nRet_OFF:0, nRet_ON:1, Reason:0x6\n"}},
    {"ReportChrome",
     {"/reasongccc"},
     {{"STUB_GCCC", "0 0x24"}},
     "",
     {"Kestrap\nGoogleCCC. result_flag:0 reason:0x24\n"}},
    {"ReportToolbar",
     {"/reasontcc"},
     {{"STUB_TCC", "1 0"}},
     "",
     {"Kestrap\nToolbarCompatibilityCheck. result_flag:1 reason:0x0\n"}},
    {"ReportDrive",
     {"/reasongdcc"},
     {{"STUB_GDCC", "0 0x3"}},
     "",
     {"Kestrap\nGoogleDriverCompatibilityCheck. result_flag:0 reason:0x3\n"}},
    {"LaunchChrome",
     {"/back:false", "/launchgc"},
     {{"STUB_LAUNCH_GC", "1"}},
     "",
     {"Kestrap\nLaunchGoogleChrome returns 1. (0:fail, 1:succeed) bBack:0\n"}},
    {"LaunchDrive", {"/launchgd"}, {}, "", {"Kestrap\nLaunchGoogleDrive returns 0. (0:fail, 1:succeed) bBack:1\n"}},
    {"Language", {"/prilang"}, {{"LANG", "de_AT.UTF-8"}}, "", {"Kestrap\n%CMD%\nID:3079 LANG:7 SUBLANG:3\n"}},
    {"SelfTestShowsNothing", {"/test"}, {}, "", {}},
};

std::string expand(std::string text, const std::string& commandLine) {
    // The search restarts from the beginning after each replacement, so it ends only if the
    // command line does not itself contain "%CMD%". The 5 is the length of that marker.
    for (size_t at; (at = text.find("%CMD%")) != std::string::npos;) text.replace(at, 5, commandLine);
    return text;
}

class DebugMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(DebugMessages, ShownOnlyWithDebug) {
    const MessageCase& c = GetParam();
    Sandbox sandbox;
    sandbox.installPartners(allPartners);
    if (!c.hive.empty()) kestrap_test::writeFile(sandbox.hiveFile(), c.hive);

    // The same arguments without /debug must stay silent, which ties the boxes to the switch and
    // not to the mode.
    EXPECT_EQ(sandbox.run(c.args, c.env).errorOutput, "");

    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "/debug");
    // Must repeat the arguments in the order they are passed, joined by single spaces: for "/set"
    // it is the program path, then " /debug /set".
    std::string commandLine = sandbox.programFile().string() + " /debug";
    for (const std::string& a : c.args) commandLine += " " + a;
    // Written again so that the second run starts from the same hive even if the first one changed
    // it.
    if (!c.hive.empty()) kestrap_test::writeFile(sandbox.hiveFile(), c.hive);
    std::string shown = sandbox.run(args, c.env).errorOutput;

    size_t from = 0;
    for (const std::string& box : c.boxes) {
        size_t at = shown.find(expand(box, commandLine), from);
        ASSERT_NE(at, std::string::npos) << "missing, in order: " << expand(box, commandLine) << "\nshown:\n" << shown;
        // Moving past the start of each match forces the order of the boxes, while other output
        // between them is tolerated.
        from = at + 1;
    }
    // The loop above proves nothing for an empty list, so silence is checked explicitly.
    if (c.boxes.empty()) {
        EXPECT_EQ(shown, "");
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Verbose, DebugMessages, testing::ValuesIn(messageCases),
                         [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST(DebugMessages, MissingPartnerIsNoMessage) {
    // installPartners is deliberately not called here, and one sandbox serves all the modes.
    Sandbox sandbox;
    for (const char* mode : {"/reasongccc", "/gt", "/gc", "/launchgc", "/launchgd"}) {
        kestrap_test::RunResult result = sandbox.run({"/debug", mode});
        EXPECT_EQ(result.errorOutput, "") << mode;
    }
}

}  // namespace
