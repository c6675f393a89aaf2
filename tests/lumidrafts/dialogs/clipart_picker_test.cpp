/*
 * Tests the clip art picker and the menu that chooses where a picture comes from, using small PNG
 * and JPEG files in temporary folders. The dialog and menu hooks stand in for the user: each is
 * called when a dialog or menu opens, and its return value ends it. The category and item last
 * used are kept in static state of CClipartAddDlg, and the thumbnail size and photo folder in the
 * options. Both outlive a dialog, so the fixture resets the static state around each test and the
 * tests set the options they depend on.
 */
#include "lumidrafts/dialogs/clipart_picker.h"

#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/menu.h"

#include "tests/lumidrafts/browser/browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ClipartPickerWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        InstallFrameworkWindowSystem();
        CCleanUp::DeleteAll();
        // The data folder is redirected before the options are asked for, so the instance made
        // here starts with the temporary folder in place.
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->thumbCacheOn = false;  // no cache file in the test folders
        // Three pictures in "cartoon" (category 0), four in "heart" (3); the others are empty.
        std::filesystem::create_directories(icons / "cartoon");
        std::filesystem::create_directories(icons / "heart");
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(WritePhoto(icons / ("cartoon/c" + std::to_string(i) + ".png"), 20, 20));
        for (int i = 1; i <= 4; ++i) ASSERT_TRUE(WritePhoto(icons / ("heart/h" + std::to_string(i) + ".png"), 20, 20));
        CClipartAddDlg::SetIconRoot(icons.path());
        // The remembered category and item are shared by all dialogs of the process; left over
        // from another test they would change what the first opening shows.
        CClipartAddDlg::ForgetRemembered();
    }
    // Undoes the global state in SetUp. The hooks in particular hold references to locals of the
    // test body and must not be called after it.
    void TearDown() override {
        CClipartAddDlg::SetIconRoot("");
        CClipartAddDlg::ForgetRemembered();
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        AfxSetDialogTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    std::string Icon(const std::string& name) const { return icons / name; }

    TempFolder icons, data, photos;
    COptions* options = nullptr;
};

void ChooseCategory(CClipartAddDlg& d, int index) {
    d.GetCategoryList().SetCurSel(index);
    // As with other list boxes, SetCurSel notifies nobody, so the selection change is sent by hand
    // to make the dialog load the category.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CClipartAddDlg::kCategoryListId, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(d.GetCategoryList().GetSafeHwnd()));
}

TEST_F(ClipartPickerWindowTest, TheRunRemembersTheCategoryAndTheChosenItem) {
    {
        CClipartAddDlg dialog;
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetCategoryList().GetCount(), 16);
            EXPECT_EQ(dialog.GetCategoryList().GetCurSel(), 0);
            std::string text;
            dialog.GetCategoryList().GetText(0, text);
            EXPECT_EQ(text, "Cartoon") << "icons.cartoon";
            dialog.GetCategoryList().GetText(1, text);
            EXPECT_EQ(text, "Faces") << "icons.face";
            EXPECT_EQ(dialog.GetModel().GetCount(), 3);
            ChooseCategory(dialog, 3);
            EXPECT_EQ(dialog.GetModel().GetCount(), 4);
            // Indices count from 0 in name order, so 2 is h3.png, the third of the four files.
            dialog.GetListCtrl().SelectOnly(2);
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_paths, std::vector<std::string>{Icon("heart/h3.png")});
    }
    // The first dialog is gone by now, so these values can't come from its controls.
    EXPECT_EQ(CClipartAddDlg::GetRememberedCategory(), 3);
    EXPECT_EQ(CClipartAddDlg::GetRememberedIndex(), 2);
    {
        // The next opening shows that category with the item selected; switching forgets it,
        // and clicking the line already selected loads nothing again.
        CClipartAddDlg dialog;
        // Replaces the hook that refers to the destroyed first dialog, which has to happen before
        // the next DoModal.
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetCategoryList().GetCurSel(), 3);
            EXPECT_EQ(dialog.GetListCtrl().GetSelection(), std::vector<int>{2});
            ChooseCategory(dialog, 0);
            // An index only has a meaning within its category, so it is dropped as soon as the
            // category changes and not when the dialog closes.
            EXPECT_EQ(CClipartAddDlg::GetRememberedIndex(), -1);
            // This selection is the marker for the next step: loading the category again would
            // clear it.
            dialog.GetListCtrl().SelectOnly(1);
            ChooseCategory(dialog, 0);
            EXPECT_EQ(dialog.GetListCtrl().GetSelection(), std::vector<int>{1}) << "not loaded again";
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // The category is remembered at the moment it is chosen, so it survives Cancel, unlike the
    // item.
    EXPECT_EQ(CClipartAddDlg::GetRememberedCategory(), 0);
    EXPECT_EQ(CClipartAddDlg::GetRememberedIndex(), -1) << "Cancel remembers no item";
}

TEST_F(ClipartPickerWindowTest, ARememberedItemThatIsGoneSelectsNothing) {
    CClipartAddDlg first;
    AfxSetDialogTestHook([&](CDialog&) {
        ChooseCategory(first, 3);
        first.GetListCtrl().SelectOnly(3);
        return IDOK;
    });
    ASSERT_EQ(first.DoModal(), IDOK);
    ASSERT_EQ(CClipartAddDlg::GetRememberedIndex(), 3);
    // Two files remain, with indices 0 and 1, so the remembered index 3 points past the end of the
    // list and must be ignored.
    std::filesystem::remove(Icon("heart/h3.png"));
    std::filesystem::remove(Icon("heart/h4.png"));
    CClipartAddDlg again;
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(again.GetModel().GetCount(), 2);
        EXPECT_TRUE(again.GetListCtrl().GetSelection().empty());
        return IDCANCEL;
    });
    again.DoModal();
}

TEST_F(ClipartPickerWindowTest, DoubleClicksAndOkWithoutASelection) {
    CClipartAddDlg dialog;
    bool stillOpen = false;
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.OnAction(&dialog.GetListCtrl(), "dclick", "");
        stillOpen = true;  // no item: the double click ended nothing
        return IDOK;
    });
    // OK is allowed without a selection; the caller learns from the empty path list that nothing
    // was chosen.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(dialog.m_paths.empty());
    EXPECT_EQ(CClipartAddDlg::GetRememberedIndex(), -1);

    // With an item a double click is OK.
    CClipartAddDlg chosen;
    AfxSetDialogTestHook([&](CDialog&) {
        chosen.GetListCtrl().SelectOnly(0);
        chosen.OnAction(&chosen.GetListCtrl(), "dclick", "");
        return IDCANCEL;  // ended already
    });
    // The hook returns IDCANCEL, so IDOK can only come from the double click: the first result
    // given to a dialog stands.
    EXPECT_EQ(chosen.DoModal(), IDOK);
    EXPECT_EQ(chosen.m_paths, std::vector<std::string>{Icon("cartoon/c1.png")});
}

TEST_F(ClipartPickerWindowTest, TheStoredThumbnailSizeIsClampedAndTheSliderStoresIt) {
    // Sizes are held between 35 and 90: 20 is raised to 35, 200 is lowered to 90, and 60 passes
    // unchanged.
    const struct { int stored, shown; } cases[] = {{20, 35}, {200, 90}, {60, 60}};
    for (const auto& c : cases) {
        options->dialogThumbSize = c.stored;
        CClipartAddDlg dialog;
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.GetListCtrl().thumbWidth, c.shown) << c.stored;
            EXPECT_EQ(dialog.GetSizeSlider().GetPos(), c.shown) << c.stored;
            // The model keeps its thumbnails at the upper limit of 90 whatever the list shows, so
            // the shown size and the loaded size are separate values.
            EXPECT_EQ(dialog.GetModel().GetThumbWidth(), 90);
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    CClipartAddDlg dialog;
    dialog.SetBackgroundColour(RGB(196, 196, 196));
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.GetModel().GetBackground(), RGB(196, 196, 196));
        EXPECT_TRUE(dialog.GetListCtrl().IsOleDropEnabled());
        EXPECT_EQ(dialog.GetListCtrl().GetDragOutEffects(), DWORD(DROPEFFECT_COPY)) << "clip art only copied";
        EXPECT_TRUE(dialog.GetListCtrl().allowDrag);
        EXPECT_TRUE(dialog.GetListCtrl().singleSelect);
        dialog.GetSizeSlider().SetPos(50);
        NMHDR header;
        header.idFrom = CClipartAddDlg::kSizeSliderId;
        header.code = NM_RELEASEDCAPTURE;
        // The release notification applies the slider position to the list, and the focus then
        // goes to the list.
        dialog.SendMessage(WM_NOTIFY, CClipartAddDlg::kSizeSliderId, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(dialog.GetListCtrl().thumbWidth, 50);
        EXPECT_EQ(CWnd::GetFocus(), &dialog.GetListCtrl());
        return IDCANCEL;
    });
    dialog.DoModal();
    // The size is stored on release and not on OK, so it is kept although this dialog was
    // cancelled.
    EXPECT_EQ(options->dialogThumbSize, 50);
}

TEST_F(ClipartPickerWindowTest, TheSourceMenuOffersWhatTheCallerAllows) {
    struct Case {
        bool clipboard, icons;
        std::vector<UINT> items;
    } cases[] = {
        {true, false, {kPictureSourcePhoto, kPictureSourceClipboard}},
        {false, true, {kPictureSourcePhoto, kPictureSourceIcons}},
    };
    for (const Case& c : cases) {
        std::vector<UINT> items;
        bool clipboardGreyed = false;
        // Returning 0 dismisses the menu. The hook only records which items were offered.
        AfxSetMenuTestHook([&](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) items.push_back(menu->GetMenuItemID(int(i)));
            clipboardGreyed = (menu->GetMenuState(kPictureSourceClipboard, MF_BYCOMMAND) & MF_GRAYED) != 0;
            return 0;
        });
        // Starts with a text of its own so that the check below proves the result is cleared, not
        // merely left alone.
        std::string result = "unchanged";
        ChoosePictureSource(result, c.clipboard, c.icons, nullptr, nullptr);
        EXPECT_EQ(result, "") << "dismissed";
        EXPECT_EQ(items, c.items);
        // The test display's clipboard holds no image.
        if (c.clipboard) {
            EXPECT_TRUE(clipboardGreyed);
        }
    }
}

TEST_F(ClipartPickerWindowTest, TheSourcesGiveOnePathOrNothing) {
    // The clip art: exactly one chosen item.
    AfxSetMenuTestHook([](HMENU) -> UINT { return kPictureSourceIcons; });
    AfxSetDialogTestHook([](CDialog& d) {
        // The cast to a reference throws if another kind of dialog opens, so a wrong source can't
        // pass unnoticed.
        auto& picker = dynamic_cast<CClipartAddDlg&>(d);
        EXPECT_EQ(picker.GetModel().GetBackground(), RGB(196, 196, 196));
        picker.GetListCtrl().SelectOnly(1);
        return IDOK;
    });
    std::string result;
    ChoosePictureSource(result, false, true, nullptr, nullptr);
    // Index 1 of the cartoon category, which is shown first because nothing is remembered.
    EXPECT_EQ(result, Icon("cartoon/c2.png"));

    // A photo file through the add-photos dialog: its folder is remembered however it ends,
    // and only one chosen file is a result.
    for (int i = 1; i <= 2; ++i) ASSERT_TRUE(WritePhoto(photos / ("p" + std::to_string(i) + ".jpg"), 30, 20));
    options->photoAddMsDefaultOn = false;
    options->clipartPath = photos.path();
    AfxSetMenuTestHook([](HMENU) -> UINT { return kPictureSourcePhoto; });
    struct Case {
        const char* name;
        std::vector<int> chosen;
        int button;
        bool result;
    } cases[] = {
        {"one file", {1}, IDOK, true},
        {"two files", {0, 1}, IDOK, false},
        {"cancelled", {0}, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        // Each round starts from the same folder, independent of where the round before ended.
        options->clipartPath = photos.path();
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& add = dynamic_cast<CPhotoAddDlg&>(d);
            // The tree gets the file system root as its single place, from which the temporary
            // folder can be reached.
            add.GetTree().SetPlaces({{"File System", "/"}});
            add.GetTree().SelectFolder(photos.path());
            EXPECT_EQ(add.GetModel().GetCount(), 2) << c.name;
            for (int i : c.chosen) add.GetList().AddToSelection(i);
            return c.button;
        });
        result = "unchanged";
        ChoosePictureSource(result, true, false, nullptr, nullptr);
        // The chosen index 1 is p2.jpg; the other two rounds must overwrite the starting text with
        // an empty string.
        EXPECT_EQ(result, c.result ? photos / "p2.jpg" : std::string()) << c.name;
        EXPECT_EQ(options->clipartPath, photos.path()) << c.name;
    }
    // The folder the dialog ended in is remembered, also after Cancel.
    std::filesystem::create_directory(photos / "more");
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& add = dynamic_cast<CPhotoAddDlg&>(d);
        add.GetTree().SetPlaces({{"File System", "/"}});
        add.GetTree().SelectFolder(photos / "more");
        return IDCANCEL;
    });
    // This time the dialog ends in a folder other than the stored one, so the option can only
    // match if Cancel writes it too.
    ChoosePictureSource(result, true, false, nullptr, nullptr);
    EXPECT_EQ(result, "");
    EXPECT_EQ(options->clipartPath, photos / "more");
}

}  // namespace
