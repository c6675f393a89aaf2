// The editor tab as a page of a recording main window, in a shown top-level window, with
// photos in a scratch folder of its own; keys pressed as the tab gets them.
#pragma once

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/menu.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Members are destroyed in reverse order, so the tab goes before the recording window that lists
// it as a page, and before its parent host.
class EditorTabPageWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here.
        if (IsSkipped()) return;
        folder = std::filesystem::temp_directory_path() / FormatString("editor-tab-page-%d", int(getpid()));
        std::filesystem::create_directories(folder);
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
        unsetenv("LUMIDRAFTS_TEXTURE_DIR");
        unsetenv("LUMIDRAFTS_SCRATCH_DIR");
        // TearDown also runs after a skipped or half-finished SetUp, hence the null tests; the
        // child window goes before its host.
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    void LoadPhoto(int w, int h) {
        BitmapEx photo = PatternPhoto(w, h);
        const std::string path = (folder / FormatString("photo-%dx%d.png", w, h)).string();
        ASSERT_TRUE(photo.Save(path, false, 95, nullptr));
        ASSERT_TRUE(tab.LoadFile(path));
    }
    bool Key(UINT key, bool ctrl = false, bool alt = false, bool shift = false) {
        // Alt turns the press into a system key message, as Windows does; Ctrl and Shift travel as
        // arguments, so no real keyboard state is needed.
        MSG msg{tab.GetCanvas().GetSafeHwnd(), alt ? UINT(WM_SYSKEYDOWN) : UINT(WM_KEYDOWN), key, 1};
        return tab.HandleKey(msg, ctrl, shift);
    }
    void SelectToolTab(int page) {
        tab.GetToolTabs().SetCurSel(page);
        // Selecting a tab from code sends no change notification, so the handler is called by
        // hand.
        tab.OnToolTabChange();
    }

    std::filesystem::path folder;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    CSinglePhotoDlg tab;
};
