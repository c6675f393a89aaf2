// The fixture of the caption tests: every window it checks is shown at its real size over a
// photo canvas, its faults are printed and counted, and its picture is kept in caption-shots/
// beside the test's output.
#pragma once

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/lumidrafts_dlg.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/page_template.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/caption_fit.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"
#include "tests/lumidrafts/window_walk.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace caption_fit {

namespace fs = std::filesystem;

// The toolkit's critical warnings while the windows are shown (a control given less than GTK's
// minimum for it, a misused widget), each a fault of the window it came with. GTK logs through
// the structured log, which only the process's one writer sees: the tests install it once, and
// it passes every message on to GLib's own writer.
// GLib may log from any thread.
inline std::mutex criticalSinkLock;
inline std::vector<std::string>* criticalSink = nullptr;

inline GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if ((level & G_LOG_LEVEL_CRITICAL) != 0) {
        std::string domain, message;
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const char* value = static_cast<const char*>(fields[i].value);
            if (value == nullptr || (key != "GLIB_DOMAIN" && key != "MESSAGE")) continue;
            const std::string text =
                fields[i].length < 0 ? std::string(value) : std::string(value, static_cast<size_t>(fields[i].length));
            (key == "GLIB_DOMAIN" ? domain : message) = text;
        }
        const std::lock_guard<std::mutex> hold(criticalSinkLock);
        for (const char* watched : {"Gtk", "Gdk", "GLib-GObject"})
            if (domain == watched && criticalSink != nullptr)
                criticalSink->push_back("critical " + domain + ": " + message);
    }
    return g_log_writer_default(level, fields, count, data);
}

inline void WatchCriticals(std::vector<std::string>* sink) {
    static const bool installed = [] {
        g_log_set_writer_func(WriteLog, nullptr, nullptr);
        return true;
    }();
    (void)installed;
    const std::lock_guard<std::mutex> hold(criticalSinkLock);
    criticalSink = sink;
}

class CaptionFitWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        WatchCriticals(&criticals);
        folder = fs::temp_directory_path() / ("lumidrafts-caption-fit-" + std::to_string(getpid()));
        fs::remove_all(folder);
        for (const char* sub : {"data", "frames", "pages", "cache"}) fs::create_directories(folder / sub);
        setenv(kDataFolderEnv, (folder / "data").c_str(), 1);
        setenv(kFrameFolderEnv, (folder / "frames").c_str(), 1);
        setenv(kPageFolderEnv, (folder / "pages").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        // The main window at its default size.
        options->winMaximized = false;
        options->winX = options->winY = 0;
        options->winWidth = options->winHeight = 0;
        shots = fs::current_path() / "caption-shots";
        fs::create_directories(shots);
        BitmapEx photo = PatternPhoto(400, 300);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
    }
    void TearDown() override {
        WatchCriticals(nullptr);
        for (const std::string& line : criticals) ADD_FAILURE() << line;
        criticals.clear();
        unsetenv(kDataFolderEnv);
        unsetenv(kFrameFolderEnv);
        unsetenv(kPageFolderEnv);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
        CCleanUp::DeleteAll();
    }
    // Shows the window, lists its faults under its name and keeps its picture.
    void Check(const std::string& name, CWnd* window) {
        ASSERT_TRUE(ShowAndDraw(window)) << name;
        std::vector<std::string> found = caption_fit::CheckWindow(window);
        {
            const std::lock_guard<std::mutex> hold(criticalSinkLock);
            found.insert(found.end(), criticals.begin(), criticals.end());
            criticals.clear();
        }
        for (const std::string& line : found) {
            std::printf("%s: %s\n", name.c_str(), line.c_str());
            ++counts[line.substr(0, line.find(' '))];
        }
        faults.insert(faults.end(), found.begin(), found.end());
        SaveWindowShot(window, (shots / (name + ".png")).string());
        ++windows;
    }
    // Every tab of every tab control the window shows, one after another.
    void CheckTabs(const std::string& name, CWnd* window) {
        std::vector<CTabCtrl*> tabs;
        ForEachShownWindow(window, [&](CWnd* w) {
            if (auto* t = dynamic_cast<CTabCtrl*>(w)) tabs.push_back(t);
        });
        for (CTabCtrl* t : tabs) {
            const int was = t->GetCurSel();
            for (int i = 0; i < t->GetItemCount(); ++i) {
                if (i == was) continue;
                Select(t, i);
                Check(name + "-tab" + std::to_string(i), window);
            }
            if (was >= 0) Select(t, was);
        }
    }
    static void Select(CTabCtrl* t, int index) {
        t->SetCurSel(index);
        NMHDR header{};
        header.hwndFrom = t->GetSafeHwnd();
        header.idFrom = UINT_PTR(t->GetDlgCtrlID());
        header.code = TCN_SELCHANGE;
        t->GetParent()->SendMessage(WM_NOTIFY, header.idFrom, LPARAM(&header));
    }
    // The main window as the program makes it, at its default size, with the arguments after the
    // program's name as its command line; it opens no browser and never restarts.
    std::unique_ptr<CLumidraftsDlg> MakeMainWindow(CWinApp& app, const std::vector<std::string>& arguments = {}) {
        auto main = std::make_unique<CLumidraftsDlg>();
        commandLine = {"Lumidrafts"};
        commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : commandLine) argv.push_back(word.data());
        app.SetCommandLine(int(argv.size()), argv.data());
        app.ParseCommandLine(main->m_cmdInfo);
        main->openUrl = [](const std::string&) { return true; };
        main->restart = [](const std::string&) {};
        if (!main->Create(CLumidraftsDlg::IDD, nullptr)) return nullptr;
        return main;
    }
    // A modal dialog, checked while its test hook answers it.
    template <class Dialog>
    void CheckModal(const std::string& name, Dialog& dialog) {
        AfxSetDialogTestHook([&](CDialog& d) {
            Check(name, &d);
            CheckTabs(name, &d);
            return IDCANCEL;
        });
        dialog.DoModal();
        AfxSetDialogTestHook(nullptr);
    }
    void Report() {
        std::printf("caption fit: %d windows, %d cut, %d overlapping, %d outside, %d critical\n", windows,
                    counts["cut"], counts["overlap"], counts["outside"], counts["critical"]);
    }

    fs::path folder, shots;
    std::vector<std::string> commandLine;  // the main window's, kept while the program reads it
    // Critical warnings not yet counted to a window; any left at the end fail the test.
    std::vector<std::string> criticals;
    TestCanvas canvas;
    std::vector<std::string> faults;
    std::map<std::string, int> counts;
    int windows = 0;
};

using Make = std::function<std::unique_ptr<CDialog>(CPhotoEditCtrl*)>;

template <class Dialog>
Make OverCanvas() {
    return [](CPhotoEditCtrl* canvas) { return std::make_unique<Dialog>(canvas, 40, 40); };
}
template <class Dialog>
Make Alone() {
    return [](CPhotoEditCtrl*) { return std::make_unique<Dialog>(); };
}

}  // namespace caption_fit
