// What the tests of the tab's commands share: the tab as the page of a recording main window in
// a shown top-level window, a photo put straight on its canvas, the menus and dialogs answered
// by the framework's hooks, and pixel probes.
#pragma once

#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/menu.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"
#include "tests/lumidrafts/dialogs/frame_folder_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One item of a tracked menu: its command and whether it can be chosen.
struct TrackedMenuItem {
    int id;
    bool enabled;
};

class EditorTabCommandTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        folder = std::filesystem::temp_directory_path() / FormatString("editor-commands-%d", int(getpid()));
        std::filesystem::create_directories(folder);
        // The process's frame list and its thumbnail cache read these on first use.
        ASSERT_TRUE(WriteFrameFolder(folder / "frames"));
        setenv(kFrameFolderEnv, (folder / "frames").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        ASSERT_TRUE(
            host.Create("lumidrafts.EditorHost", "editor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        main.selected = "home";
        main.AddPage(&tab);
        tab.SetMainWindow(&main);
        ASSERT_TRUE(tab.Create(&host));
        tab.MoveWindow(0, 0, 1000, 700);
    }
    void TearDown() override {
        AfxSetMenuTestHook(nullptr);
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }

    CSingleCanvas& Canvas() { return tab.GetCanvas(); }
    // The patterned photo of that size on the canvas, with an empty history.
    void Open(int width, int height) { OpenImage(PatternPhoto(width, height)); }
    // A photo of one colour: quick at large sizes.
    void OpenPlain(int width, int height, Gdiplus::ARGB colour = 0xFF808080u) {
        BitmapEx photo;
        ASSERT_TRUE(photo.CreateAndFill(width, height, colour));
        OpenImage(photo);
    }
    void OpenImage(BitmapEx photo) {
        ASSERT_TRUE(tab.LoadBitmap(photo));
        ASSERT_TRUE(Canvas().HasPhoto());
        ASSERT_FALSE(Canvas().CanUndo());
    }
    int LastCode() { return Canvas().GetState().opCode; }
    int Steps() { return Canvas().GetHistory().GetCursor(); }
    CSize PhotoSize() { return Canvas().GetPhotoSize(); }
    uint64_t PhotoHash() { return ImageHash(Canvas().GetPhoto()); }
    uint32_t Pixel(int x, int y) { return Canvas().GetPhoto().GetPixelArgb(x, y); }

    // Every tracked menu is answered with the command choose gives for its items.
    void AnswerMenus(std::function<int(const std::vector<TrackedMenuItem>&)> choose) {
        AfxSetMenuTestHook([this, choose](HMENU handle) -> UINT {
            CMenu menu;
            menu.Attach(handle);
            std::vector<TrackedMenuItem> items;
            for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
                const UINT id = menu.GetMenuItemID(int(i));
                if (id == 0 || id == UINT(-1)) continue;
                items.push_back({int(id), (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0});
            }
            menu.Detach();
            shownMenus.push_back(items);
            return UINT(choose(items));
        });
    }
    // The split button's arrow part pressed, as its drop-down sends the command.
    void PressArrow(int id) {
        auto* button = static_cast<CCoolButton*>(tab.GetControl(id));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->PressDropDown());
    }
    // Every modal dialog is answered by the function, which sees it once it is initialised.
    void AnswerDialogs(std::function<int(CDialog&)> answer) {
        AfxSetDialogTestHook([this, answer](CDialog& dialog) {
            ++dialogsShown;
            return answer(dialog);
        });
    }

    std::filesystem::path folder;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    CSinglePhotoDlg tab;
    std::vector<std::vector<TrackedMenuItem>> shownMenus;
    int dialogsShown = 0;
};
