/*
 * Tests the dialog that picks photos, its variant that opens a file dialog, and the small dialog
 * that asks for a number of copies. The fixture makes a folder of four photos with an empty
 * subfolder, and settings over a data folder of its own. A test constructs a dialog, limits its
 * tree to the file system and installs a hook; DoModal then runs the hook with the controls alive
 * and ends with the button it returns, unless the dialog was already closed. Control state is
 * therefore read inside the hook, and results after DoModal.
 */
#include "lumidrafts/browser/photo_add_dlg.h"

#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/file_dialog.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

namespace {

// Shared by all the dialogs here. The message hook captures the fixture, so TearDown must remove
// it before the fixture goes; the window system is reset before the base class tears down.
class PhotoAddWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        InstallFrameworkWindowSystem();
        // Fresh settings over a data folder of the test's own.
        CCleanUp::DeleteAll();
        // Set before COptions is created below, so that the options start from the empty folder.
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->thumbCacheOn = false;  // no cache file in the test folders
        // Each message box is answered with OK at once, so none waits for a user, and its text is
        // kept for the test to check.
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        // Makes p1.jpg to p4.jpg, which the dialog lists in that order: index 0 is p1.jpg.
        for (int i = 1; i <= 4; ++i) ASSERT_TRUE(WritePhoto(photos / ("p" + std::to_string(i) + ".jpg"), 30, 20));
        std::filesystem::create_directory(photos / "empty");
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    // The picker over the test folder, with only the file system below its root.
    void Prepare(CPhotoAddDlg& dialog) { dialog.GetTree().SetPlaces({{"File System", "/"}}); }

    TempFolder photos;
    // Belongs to the singleton and is gone after CCleanUp::DeleteAll, so it is not deleted here.
    COptions* options = nullptr;
    TempFolder data;
    std::vector<std::string> messages;
};

TEST_F(PhotoAddWindowTest, TheStoredThumbnailSizeIsClampedAndTheSliderMovesIt) {
    // The range is 35 to 90 with both ends allowed: 20 is raised to 35 and 200 is lowered to 90,
    // while 60 stays.
    const struct { int stored, shown; } cases[] = {{20, 35}, {35, 35}, {60, 60}, {90, 90}, {200, 90}};
    for (const auto& c : cases) {
        // Stored before the dialog is constructed, so the value is in place whenever the dialog
        // reads it.
        options->dialogThumbSize = c.stored;
        CPhotoAddDlg dialog(photos.path(), false, &top);
        Prepare(dialog);
        int cell = 0, slider = 0, model = 0;
        AfxSetDialogTestHook([&](CDialog&) {
            cell = dialog.GetList().thumbWidth;
            slider = dialog.GetSlider().GetPos();
            model = dialog.GetModel().GetThumbWidth();
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(cell, c.shown) << c.stored;
        EXPECT_EQ(slider, c.shown) << c.stored;
        // The model keeps thumbnails at 90, the largest size, whatever the cells show, so moving
        // the slider does not change what it holds.
        EXPECT_EQ(model, 90);
    }
    // A slider position within range becomes the cell size and the stored setting.
    CPhotoAddDlg dialog(photos.path(), false, &top);
    Prepare(dialog);
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.GetSlider().SetPos(50);
        // Called directly, as setting the position in code is not a user's drag of the slider.
        dialog.ApplySliderSize();
        EXPECT_EQ(dialog.GetList().thumbWidth, 50);
        EXPECT_EQ(dialog.GetList().thumbHeight, 50);
        return IDCANCEL;
    });
    dialog.DoModal();
    // The new size is stored although the dialog was cancelled.
    EXPECT_EQ(options->dialogThumbSize, 50);
}

TEST_F(PhotoAddWindowTest, OkGivesTheSelectionInSelectionOrderAndTheFolder) {
    CPhotoAddDlg dialog(photos.path(), false, &top);
    Prepare(dialog);
    // Starts false, so the check after DoModal also fails if the hook did not run.
    bool hintShown = false;
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.GetModel().GetCount(), 4);
        // A child window counts as visible only when its parents are visible too, so the dialog
        // has to be shown before the hint is asked.
        dialog.ShowWindow(SW_SHOW);
        hintShown = dialog.GetHint().IsWindowVisible();
        // Photo 2 is added before photo 0, and the results keep that order: p3.jpg, then p1.jpg.
        dialog.GetList().AddToSelection(2);
        dialog.GetList().AddToSelection(0);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(hintShown);
    EXPECT_EQ(dialog.GetResults(), (std::vector<std::string>{photos / "p3.jpg", photos / "p1.jpg"}));
    EXPECT_EQ(dialog.GetFolder(), photos.path());
    EXPECT_FALSE(dialog.GetCurrentFolder().empty());

    // Nothing selected: OK with no results.
    CPhotoAddDlg none(photos.path(), false, &top);
    Prepare(none);
    AfxSetDialogTestHook([](CDialog&) { return IDOK; });
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_TRUE(none.GetResults().empty());
}

// The path label shows the folder's names from the places down with "/" between them, also after
// another folder is chosen in the tree; the current folder stays the display path it was.
TEST_F(PhotoAddWindowTest, ThePathLabelShowsTheNamesWithSlashes) {
    std::string shown = ShellRootName() + "/File System";
    // relative_path drops the leading slash, so a folder such as /tmp/x adds "/tmp" and "/x"
    // without a doubled slash after the place name.
    for (const auto& part : std::filesystem::path(photos.path()).relative_path()) shown += "/" + part.string();
    CPhotoAddDlg dialog(photos.path(), false, &top);
    Prepare(dialog);
    std::string first, second, current;
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.GetDlgItem(CPhotoAddDlg::kPathId)->GetWindowText(first);
        dialog.GetTree().SelectFolder(photos / "empty");
        // Handles the messages waiting after the new selection, so the label is read in its final
        // state.
        AfxPumpPending();
        dialog.GetDlgItem(CPhotoAddDlg::kPathId)->GetWindowText(second);
        current = dialog.GetCurrentFolder();
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(first, shown);
    EXPECT_EQ(second, shown + "/empty");
    EXPECT_EQ(SplitDisplayPath(current).back(), "empty");
    // The current folder still has backslashes between its names; the slashes are for the label
    // alone.
    EXPECT_NE(current.find('\\'), std::string::npos);
}

TEST_F(PhotoAddWindowTest, SingleSelectionHidesTheHint) {
    CPhotoAddDlg dialog(photos.path(), false, &top);
    Prepare(dialog);
    // Set before DoModal, so the list and the hint are created for a single selection.
    dialog.SetSingleSelection();
    // Both start at the opposite of what is expected, so a hook that did not run would fail the
    // test.
    bool hintShown = true, single = false;
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.ShowWindow(SW_SHOW);
        hintShown = dialog.GetHint().IsWindowVisible();
        single = dialog.GetList().singleSelect;
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_FALSE(hintShown);
    EXPECT_TRUE(single);
}

TEST_F(PhotoAddWindowTest, DoubleClickClosesOnlyAFolderWithPhotos) {
    for (const bool empty : {true, false}) {
        CPhotoAddDlg dialog(empty ? photos / "empty" : photos.path(), false, &top);
        Prepare(dialog);
        AfxSetDialogTestHook([&](CDialog&) {
            if (!empty) dialog.GetList().AddToSelection(1);
            // With photos in the folder this ends the dialog with OK, and the IDCANCEL returned
            // below no longer counts. In the empty folder it does nothing, so IDCANCEL becomes the
            // result.
            dialog.OnAction(&dialog.GetList(), "dclick", "1");
            return IDCANCEL;  // what is left open is cancelled
        });
        EXPECT_EQ(dialog.DoModal(), empty ? IDCANCEL : IDOK) << empty;
        if (!empty) {
            EXPECT_EQ(dialog.GetResults(), std::vector<std::string>{photos / "p2.jpg"});
        }
    }
}

TEST_F(PhotoAddWindowTest, TheSameFolderAgainDoesNotReload) {
    CPhotoAddDlg dialog(photos.path(), false, &top);
    Prepare(dialog);
    AfxSetDialogTestHook([&](CDialog& d) {
        // The selection serves as a marker: it survives only if the photo list is not loaded
        // again.
        dialog.GetList().AddToSelection(3);
        // A selection change built by hand, since choosing the same tree item again might send no
        // notification. The tree still has the same folder selected when it arrives.
        NMTREEVIEW change{};
        change.hdr.code = TVN_SELCHANGED;
        change.hdr.idFrom = CPhotoAddDlg::kTreeId;
        change.hdr.hwndFrom = dialog.GetTree().GetSafeHwnd();
        d.SendMessage(WM_NOTIFY, CPhotoAddDlg::kTreeId, reinterpret_cast<LPARAM>(&change));
        // A reload would have emptied the selection.
        EXPECT_EQ(dialog.GetList().GetSelection(), std::vector<int>{3});
        // Another folder loads.
        dialog.GetTree().SelectFolder(photos / "empty");
        // The subfolder has no photos, and the model is already up to date when SelectFolder
        // returns.
        EXPECT_EQ(dialog.GetModel().GetCount(), 0);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFolder(), photos / "empty");
}

// The second constructor argument selects file mode, in which DoModal opens a CFileDialog. The
// chosen paths need not exist. OK takes the folder from them, with its trailing slash; Cancel
// leaves no results and the start folder unchanged.
TEST_F(PhotoAddWindowTest, FileModeTakesTheChosenPathsAndTheirFolder) {
    const std::vector<std::string> chosen = {"/photos/a.jpg", "/photos/b.png", "/photos/c.gif"};
    struct Case {
        int press;
        std::vector<std::string> results;
        std::string folder;
    };
    for (const Case& c : {Case{IDOK, chosen, "/photos/"}, Case{IDCANCEL, {}, "/start"}}) {
        CPhotoAddDlg dialog("/start", true, &top);
        std::string initialFolder;
        DWORD flags = 0;
        size_t filters = 0;
        AfxSetDialogTestHook([&](CDialog& d) {
            // A reference cast throws if any other kind of dialog was opened, which fails the
            // test.
            auto& file = dynamic_cast<CFileDialog&>(d);
            // The pointer may be null, and a string must not be built from a null pointer.
            initialFolder = file.m_ofn.lpstrInitialDir != nullptr ? file.m_ofn.lpstrInitialDir : "";
            flags = file.m_ofn.Flags;
            filters = file.GetFilters().size();
            if (c.press == IDOK) file.SetChosenFiles(chosen);
            return c.press;
        });
        EXPECT_EQ(dialog.DoModal(), c.press);
        EXPECT_EQ(initialFolder, "/start");
        EXPECT_TRUE(flags & OFN_ALLOWMULTISELECT);
        EXPECT_EQ(filters, 5u);
        EXPECT_EQ(dialog.GetResults(), c.results);
        EXPECT_EQ(dialog.GetFolder(), c.folder);
    }
}

TEST_F(PhotoAddWindowTest, CopyCountAcceptsOneToAHundred) {
    const std::string outOfRange = "Enter a number between 1 and 100.";
    // Pins the text the expected message is built from, so a changed wording fails here and not in
    // each refused case.
    ASSERT_EQ(CLangs::GetInstance(true)->GetText("howmanycopiesdlg.outofrange"), "Enter a number between %d and %d.");
    struct Case {
        std::string typed;
        bool accepted;
        int count;
    };
    // Commas are skipped: "1,0" reads as 10 and is accepted, while "1,000" reads as 1000 and is
    // above 100. A leading space is allowed. The eleven-digit number does not fit in a 32-bit int
    // and has to be refused, not wrapped into range.
    const Case cases[] = {
        {"1", true, 1},      {"100", true, 100}, {"1,0", true, 10},         {" 7", true, 7},
        {"1,000", false, 0}, {"101", false, 0},  {"0", false, 0},           {"", false, 0},
        {"-3", false, 0},    {"abc", false, 0},  {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        CPhotoAddCountDlg dialog(&top);
        std::string initial;
        AfxSetDialogTestHook([&](CDialog&) {
            initial = GetWindowString(&dialog.GetEdit());
            SetWindowTextString(&dialog.GetEdit(), c.typed);
            // An accepted number closes the dialog with OK. A refused one shows the message and
            // leaves the dialog open, so the IDCANCEL below decides the result.
            dialog.OnOK();
            return IDCANCEL;  // pressed only when the dialog stayed open
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(initial, "1");
        if (c.accepted) {
            // The count is checked for accepted input only; the 0 in the refused rows is a filler.
            EXPECT_EQ(dialog.GetCount(), c.count);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{outOfRange});
        }
    }
}

}  // namespace
