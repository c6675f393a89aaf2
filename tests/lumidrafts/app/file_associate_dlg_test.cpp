#include "lumidrafts/app/file_associate_dlg.h"

#include "lumidrafts/app/options_dlg.h"
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/file_association.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

constexpr int kBoxIds[CFileAssociateDlg::kBoxCount] = {1994, 1995, 1996, 1997};

// The desktop as the dialog's OK sees it; it also notes whether the wait cursor showed.
class RecordingDesktop : public AssociationDesktop {
public:
    std::vector<std::string> defaults;
    int notices = 0;
    bool waitCursorThroughout = true;
    void SetDefaultFor(const char* mimeType) override {
        defaults.push_back(mimeType);
        waitCursorThroughout = waitCursorThroughout && AfxIsWaitCursorShown();
    }
    void NotifyChanged() override {
        ++notices;
        waitCursorThroughout = waitCursorThroughout && AfxIsWaitCursorShown();
    }
};

// Keeps an environment variable for the test's life and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_saved) setenv(m_name, m_saved->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

CButton& Box(CDialog& d, int id) {
    auto* button = dynamic_cast<CButton*>(d.GetDlgItem(id));
    EXPECT_NE(button, nullptr) << id;
    return *button;
}

std::string Read(HKEY root, const std::string& key, const char* name = "") {
    std::string text = "<missing>";
    ReadRegistryString(key, name, root, text);
    return text;
}

const char* const kUserFileExts = "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";

class FileAssociateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();  // the dialog's texts go through it
        CCleanUp::DeleteAll();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        SetWindowSystem(nullptr);
        CCleanUp::DeleteAll();
    }
    std::string RegistryFile() const { return support::temp_dir::read(dir / "config/Lumidrafts/registry"); }

    support::temp_dir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    ScopedEnv data{"XDG_DATA_HOME", dir / "data"};
    ScopedEnv settings{kDataFolderEnv, dir / "settings"};
};

TEST_F(FileAssociateDialogTest, AssociatedBoxesStartCheckedAndDisabledAndOkWritesEveryCheckedBox) {
    // The JPEG box asks for "jpg" only; a kind of another program counts as not associated.
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".jpg", "", "Lumidrafts.jpg"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".png", "", "Other.png"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".bmp", "", "lumidrafts.bmp"));

    RecordingDesktop desktop;
    CFileAssociateDlg dialog(nullptr, desktop);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(d.GetTemplateId(), 384u);
        const bool associated[] = {true, false, false, false};
        for (int i = 0; i < CFileAssociateDlg::kBoxCount; ++i) {
            SCOPED_TRACE(kBoxIds[i]);
            EXPECT_EQ(Box(d, kBoxIds[i]).GetCheck() == BST_CHECKED, associated[i]);
            EXPECT_EQ(Box(d, kBoxIds[i]).IsWindowEnabled() == TRUE, !associated[i]);
        }
        Box(d, 1995).Click();
        EXPECT_TRUE(desktop.defaults.empty()) << "nothing is written before OK";
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    const std::string program = GetModulePath();
    for (const char* ext : {"jpg", "jpe", "jpeg", "png"}) {
        SCOPED_TRACE(ext);
        const std::string progId = std::string("Lumidrafts.") + ext;
        EXPECT_EQ(Read(HKEY_CLASSES_ROOT, std::string(".") + ext), progId);
        EXPECT_EQ(Read(HKEY_CLASSES_ROOT, progId), "");
        EXPECT_EQ(Read(HKEY_CLASSES_ROOT, progId + "\\shell\\open\\command"), "\"" + program + "\" \"%1\"");
        EXPECT_EQ(Read(HKEY_CURRENT_USER, kUserFileExts + std::string(ext), "ProgID"), progId);
    }
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, "Lumidrafts.jpe\\DefaultIcon"), program + ",1");
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, "Lumidrafts.png\\DefaultIcon"), program + ",2");
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, ".gif"), "<missing>");
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, ".bmp"), "lumidrafts.bmp");
    EXPECT_EQ(desktop.defaults, (std::vector<std::string>{"image/jpeg", "image/png"}));
    EXPECT_EQ(desktop.notices, 1);
    EXPECT_TRUE(desktop.waitCursorThroughout);
    EXPECT_FALSE(AfxIsWaitCursorShown());
}

TEST_F(FileAssociateDialogTest, CancelAndAnOkWithNothingCheckedWriteNothing) {
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".gif", "", "Other.gif"));
    const std::string before = RegistryFile();
    for (int press : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(press);
        RecordingDesktop desktop;
        CFileAssociateDlg dialog(nullptr, desktop);
        AfxSetDialogTestHook([&](CDialog& d) {
            // Cancel after checking every box; OK after checking and clearing them again.
            for (int id : kBoxIds) Box(d, id).Click();
            if (press == IDOK)
                for (int id : kBoxIds) Box(d, id).Click();
            return press;
        });
        EXPECT_EQ(dialog.DoModal(), press);
        EXPECT_EQ(RegistryFile(), before);
        EXPECT_TRUE(desktop.defaults.empty());
        EXPECT_EQ(desktop.notices, 0);
    }
}

TEST_F(FileAssociateDialogTest, TheTextsComeFromTheLanguageTable) {
    RecordingDesktop desktop;
    CFileAssociateDlg dialog(nullptr, desktop);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Association");
        EXPECT_EQ(d.GetDlgItem(CFileAssociateDlg::kCommentId)->GetWindowText(),
                  "Choose the file types that open in this program.");
        EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), "OK");
        EXPECT_EQ(d.GetDlgItem(IDCANCEL)->GetWindowText(), "Cancel");
        const char* labels[] = {".jpg .jpe .jpeg", ".png", ".gif", ".bmp"};
        for (int i = 0; i < CFileAssociateDlg::kBoxCount; ++i)
            EXPECT_EQ(d.GetDlgItem(kBoxIds[i])->GetWindowText(), labels[i]);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The options dialog's association button: the options end as cancelled, then the association
// dialog runs on its own and its OK writes.
TEST_F(FileAssociateDialogTest, TheOptionsAssociationButtonOpensTheAssociationDialogAfterEnding) {
    std::vector<UINT> shown;
    std::optional<INT_PTR> optionsResult;
    COptionsDlg options;
    AfxSetDialogTestHook([&](CDialog& d) {
        shown.push_back(d.GetTemplateId());
        if (d.GetTemplateId() == COptionsDlg::IDD) {
            Box(d, COptionsDlg::kAssociationId).Click();
            return IDOK;  // too late: the options have ended
        }
        EXPECT_FALSE(options.IsWindowVisible());
        Box(d, 1996).Click();
        return IDOK;
    });
    optionsResult = options.DoModal();
    EXPECT_EQ(optionsResult, IDCANCEL);
    EXPECT_EQ(shown, (std::vector<UINT>{COptionsDlg::IDD, CFileAssociateDlg::IDD}));
    EXPECT_TRUE(IsFileTypeAssociated("gif", kProgIdPrefix));
    EXPECT_FALSE(IsFileTypeAssociated("jpg", kProgIdPrefix));
}

TEST_F(FileAssociateDialogTest, StartUpInstallsTheBitmapLoaderAndTheMetadataShutdown) {
    InstallStartUpServices();
    HBITMAP help = AfxLoadBitmapResource(184);
    EXPECT_NE(help, nullptr);
    if (help) DeleteObject(help);
    EXPECT_EQ(AfxLoadBitmapResource(1), nullptr);

    std::vector<CCleanUp*>& entries = CCleanUp::GetList();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetPriority(), 3);
    CCleanUp::DeleteAll();
    EXPECT_TRUE(entries.empty());

    // The options' help button draws its icon through the loader.
    COptionsDlg options;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* button = dynamic_cast<FooButton*>(d.GetDlgItem(COptionsDlg::kHelpId));
        EXPECT_TRUE(button != nullptr && button->GetBitmap() != nullptr);
        return IDCANCEL;
    });
    EXPECT_EQ(options.DoModal(), IDCANCEL);
    AfxSetBitmapResourceLoader(nullptr);
}

}  // namespace
