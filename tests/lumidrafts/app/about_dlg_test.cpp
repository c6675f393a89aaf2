#include "lumidrafts/app/about_dlg.h"
#include "lumidrafts/app/diagnostics_report.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/ui_thread.h"
#include "support/child_run.h"
#include "support/desktop_handler.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// The desktop's per-user folders in the temporary folder, with a default web browser that
// writes the address it was given into "opened".
void UseDesktopIn(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home + "/sysdata").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home + "/sysconfig").c_str(), 1);
    setenv(kDataFolderEnv, (home + "/lumidata").c_str(), 1);
    support::install_recording_handler(home, "browser", {"x-scheme-handler/http", "x-scheme-handler/https"});
}

// The browser is another process: wait for its file with a generous bound.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 400; ++i) {
        std::string text = support::temp_dir::read(path);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return std::string();
}

class AboutBoxTest : public ::testing::Test {
protected:
    // The tests run in a fresh process each, whose desktop folders are set before the desktop
    // libraries first read them.
    void SetUp() override {
        if (support::in_test_child()) UseDesktopIn(dir.path());
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        CCleanUp::DeleteAll();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        SetWindowSystem(nullptr);
        CCleanUp::DeleteAll();
    }
    support::temp_dir dir;
};

}  // namespace

TEST_F(AboutBoxTest, ShowsTheTitleCopyrightAndALinkThatKeepsTheBoxOpen) {
    if (support::run_test_in_child()) return;
    CAboutDlg about;
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), 100u);
        EXPECT_EQ(GetWindowString(&d), "Lumidrafts");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CAboutDlg::kTextId)),
                  CLangs::GetInstance(true)->GetProductTitle() + "\n\n" + CLangs::GetCopyright());
        EXPECT_EQ(GetWindowString(d.GetDlgItem(IDOK)), "OK");
        auto* link = dynamic_cast<FooButton*>(d.GetDlgItem(CAboutDlg::kLinkId));
        EXPECT_NE(link, nullptr);
        if (link) {
            EXPECT_EQ(link->GetType(), FooButton::kLinkType);
            EXPECT_EQ(GetWindowString(link), CLangs::GetWebSiteUrl());
            link->Click();
        }
        return 77;  // ends the box unless the link already did
    });
    EXPECT_EQ(about.DoModal(), 77) << "the link does not close the box";
    EXPECT_EQ(WaitForFile(dir / "opened"), CLangs::GetWebSiteUrl());
}

TEST_F(AboutBoxTest, DiagnosticsReportNeedsCtrlAndShiftAndEndsWithTheLanguageParts) {
    if (support::run_test_in_child()) return;
    setenv("LC_ALL", "ko_KR.UTF-8", 1);  // primary language 0x12, sublanguage 1
    struct utsname name;
    ASSERT_EQ(uname(&name), 0);
    std::string release = name.release;
    size_t second = release.find('.', release.find('.') + 1);
    std::string version = release.substr(0, std::min(second, release.find_first_not_of("0123456789.")));

    std::string report = BuildDiagnosticsReport(GetSystemDefaultLangID());
    std::string expected = "GetVersion() : " + version + "\nNT\nVista\nexecpath() : " + GetModuleFolder() +
                           "\ndatapath() : " + dir / "lumidata" +
                           "\nCSIDL_MYPICTURES : " + GetSpecialFolderPath(CSIDL_MYPICTURES) +
                           "\nCSIDL_PERSONAL : " + GetSpecialFolderPath(CSIDL_PERSONAL) +
                           "\nCSIDL_APPDATA : " + dir / "config" + "\nCSIDL_LOCAL_APPDATA : " + dir / "data" +
                           "\nLang : " + CLangs::GetLanguageCode() + "\nDefaultLang : ko\nPrim : 0x12 Sub: 0x01";
    EXPECT_EQ(report, expected);
    const std::string tail = "\nPrim : 0x12 Sub: 0x01";
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
    EXPECT_NE(BuildDiagnosticsReport(0x0409).find("\nPrim : 0x09 Sub: 0x01"), std::string::npos);

    std::vector<std::string> shown;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    EXPECT_FALSE(ShowDiagnosticsReport(0));
    EXPECT_FALSE(ShowDiagnosticsReport(MK_CONTROL));
    EXPECT_FALSE(ShowDiagnosticsReport(MK_SHIFT | MK_RBUTTON));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(ShowDiagnosticsReport(MK_CONTROL | MK_SHIFT | MK_RBUTTON));
    EXPECT_EQ(shown, std::vector<std::string>{expected});
}
