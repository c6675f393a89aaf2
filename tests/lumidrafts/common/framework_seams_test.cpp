/*
 * Runs the folder chooser without anyone at the screen: a test hook takes the place of the modal
 * dialog, notes what the dialog was given and returns the button to press. BrowseForFolder then
 * has to turn that answer into a result and a filled buffer.
 */
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/platform/folder_dialog.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A namespace-scope constant is initialised before the tests run, so the variable is set before
// GTK starts.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class FrameworkDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        InstallFrameworkDialogs();
    }
    // googletest calls this after a skipped SetUp too. The hook refers to locals of the test body,
    // so it must not outlive the test.
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        SetFolderChooser(nullptr);
    }
};

TEST_F(FrameworkDialogs, BrowseForFolderRunsTheFrameworksChooser) {
    support::temp_dir dir;
    // One name of 200 characters fits the 518 byte buffer, while two nested ones exceed 400 and
    // cannot fit the one of 300.
    const std::string longName = std::string(200, 'f');
    std::filesystem::create_directories(dir / longName + "/" + longName);
    struct Case {
        const char* start;
        std::string answer;
        int press;
        int size;
        bool chosen;
        std::string startShown;
    };
    const Case cases[] = {
        {"", dir.path(), IDOK, 518, true, std::filesystem::current_path().string()},
        {dir.path().c_str(), dir / longName, IDOK, 518, true, dir.path()},
        // A folder that does not fit the caller's buffer is refused rather than cut.
        {dir.path().c_str(), dir / longName + "/" + longName, IDOK, 300, false, dir.path()},
        {dir.path().c_str(), dir / "missing", IDOK, 518, false, dir.path()},
        {dir.path().c_str(), dir.path(), IDCANCEL, 518, false, dir.path()},
    };
    for (const Case& c : cases) {
        std::string startShown, titleShown;
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& folder = dynamic_cast<CFolderPickerDialog&>(d);
            startShown = folder.GetStartFolder();
            titleShown = folder.GetTitle();
            folder.SetChosenFolder(c.answer);
            return c.press;
        });
        // The buffer starts full of 'x', so an empty string after a refusal or a cancel proves
        // that the call wrote the terminator itself.
        std::string out(static_cast<size_t>(c.size), 'x');
        EXPECT_EQ(BrowseForFolder(nullptr, c.start, out.data(), c.size, "Choose the output folder", 0, 0), c.chosen)
            << c.answer;
        EXPECT_EQ(startShown, c.startShown);
        EXPECT_EQ(titleShown, "Choose the output folder");
        EXPECT_EQ(std::string(out.c_str()), c.chosen ? c.answer : "");
    }
}

}  // namespace
