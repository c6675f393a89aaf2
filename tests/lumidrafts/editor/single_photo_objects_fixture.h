// What the tests of the editor tab's object, insert and brush commands share: the tab as a page
// of a recording main window in a shown window, with its own data, frame, balloon and icon
// folders, a photo on the canvas, and the dialogs and menus it opens answered by test hooks.
#pragma once

#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/dialogs/clipart_picker.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/menu.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/canvas/balloon_fixture.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"
#include "tests/lumidrafts/dialogs/frame_folder_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

class EditorTabObjectsTest : public DialogWindowTest {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("editor-tab-objects-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "data");
        // The process-wide lists and settings start again from this test's folders.
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, (folder / "data").c_str(), 1);
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        options->thumbCacheOn = false;
        ASSERT_TRUE(WriteFrameFolder(folder / "frames"));
        setenv(kFrameFolderEnv, (folder / "frames").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        const std::filesystem::path balloons = folder / "balloon";
        std::filesystem::create_directories(balloons);
        ASSERT_TRUE(WriteBalloonPicture((balloons / "b.png").string(), 60, 40));
        ASSERT_TRUE(WriteBalloonDefinition((balloons / "b.lmb").string(), "hand_01", "b.png"));
        setenv(kBalloonFolderEnv, balloons.c_str(), 1);
        std::filesystem::create_directories(folder / "icon" / "cartoon");
        CClipartAddDlg::SetIconRoot((folder / "icon").string());
        CClipartAddDlg::ForgetRemembered();
        ASSERT_TRUE(
            host.Create("lumidrafts.EditorHost", "editor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        main.selected = "home";
        main.AddPage(&tab);
        tab.SetMainWindow(&main);
        ASSERT_TRUE(tab.Create(&host));
        tab.MoveWindow(0, 0, 1000, 700);
        ASSERT_TRUE(tab.LoadFile(WritePhoto("photo.png", 400, 300)));
    }
    void TearDown() override {
        AfxSetMenuTestHook(nullptr);
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        DialogWindowTest::TearDown();
        CClipartAddDlg::SetIconRoot("");
        CClipartAddDlg::ForgetRemembered();
        CCleanUp::DeleteAll();
        for (const char* name : {kDataFolderEnv, kFrameFolderEnv, kBalloonFolderEnv, "XDG_CACHE_HOME"}) unsetenv(name);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string WritePhoto(const std::string& name, int w, int h) {
        BitmapEx photo = PatternPhoto(w, h);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(photo.Save(path, false, 95, nullptr));
        return path;
    }
    // Every modal dialog the tab opens goes to the handler, which gives the button to press; the
    // dialogs' classes are logged in order.
    template <class Handler>
    void AnswerDialogs(Handler handler) {
        AfxSetDialogTestHook([this, handler](CDialog& d) {
            dialogs.push_back(typeid(d).name());
            return handler(d);
        });
    }
    // Every menu the tab shows answers this command (0 dismisses it); the menu is kept for a look
    // at its check marks.
    void AnswerMenus(UINT command) {
        AfxSetMenuTestHook([this, command](HMENU menu) {
            menuChecks.clear();
            menuIds.clear();
            CMenu* m = CMenu::FromHandle(menu);
            for (UINT i = 0; m != nullptr && i < m->GetMenuItemCount(); ++i) {
                const UINT id = m->GetMenuItemID(int(i));
                menuIds.push_back(int(id));
                if (id != 0 && (m->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0) menuChecks.push_back(int(id));
            }
            return command;
        });
    }
    static std::string NameOf(const std::type_info& type) { return type.name(); }
    CSingleCanvas& Canvas() { return tab.GetCanvas(); }
    size_t ObjectCount() { return Canvas().GetObjects().size(); }
    int HistoryCount() { return Canvas().GetHistory().GetCount(); }

    std::filesystem::path folder;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    CSinglePhotoDlg tab;
    std::vector<std::string> dialogs;
    std::vector<int> menuChecks;
    std::vector<int> menuIds;  // 0 for separators
};
