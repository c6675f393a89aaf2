#include "lumidrafts/app/language_restart.h"
#include "lumidrafts/app/main_window.h"
#include "lumidrafts/app/page_lookup.h"
#include "lumidrafts/app/photo_registries.h"
#include "recording_main_window.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kTabs = {"intro", "viewer", "single", "batch", "page", "join", "anigif", "print"};

}  // namespace

TEST(MainWindowOrder, SwitchingHidesTheOldPageBeforeShowingTheNew) {
    RecordingMainWindow main(kTabs);
    EXPECT_EQ(main.GetCurrentTabName(), "");
    main.SelectTab("intro");
    EXPECT_EQ(main.log, (EventLog{"strip.select intro", "begin", "intro.OnTabShow", "end"}));
    EXPECT_EQ(main.GetCurrentTabName(), "intro");

    main.log.clear();
    main.SelectTab("single");
    EXPECT_EQ(main.log, (EventLog{"strip.select single", "begin", "intro.OnTabHide", "single.OnTabShow", "end"}));
    EXPECT_EQ(main.GetCurrentTabName(), "single");

    // Selecting the tab on show does nothing at all, not even in the strip.
    main.log.clear();
    main.SelectTab("single");
    main.ShowSelectedTab();
    EXPECT_TRUE(main.log.empty());

    // The strip changed by the user (or by an opening interface): ShowSelectedTab follows it.
    main.selected = "print";
    main.ShowSelectedTab();
    EXPECT_EQ(main.log, (EventLog{"begin", "single.OnTabHide", "print.OnTabShow", "end"}));

    // A tab without a page changes nothing.
    main.log.clear();
    main.SelectTab("help");
    EXPECT_EQ(main.log, EventLog{"strip.select help"});
    EXPECT_EQ(main.GetCurrentTabName(), "print");
}

TEST(MainWindowOrder, CloseChainStopsAtTheFirstRefusal) {
    RecordingMainWindow main({"intro", "single", "print"});
    main.Page("single").m_mayClose = false;
    EXPECT_FALSE(main.ClosePages());
    EXPECT_EQ(main.log, (EventLog{"intro.CanClose", "single.CanClose"})) << "no page after it is asked, none told";

    main.log.clear();
    main.Page("single").m_mayClose = true;
    EXPECT_TRUE(main.ClosePages());
    EXPECT_EQ(main.log, (EventLog{"intro.CanClose", "single.CanClose", "print.CanClose", "intro.OnClose",
                                  "single.OnClose", "print.OnClose"}));
}

TEST(MainWindowOrder, PagesAreFoundByExactNameAndTheLookupFollowsTheMainWindow) {
    RecordingMainWindow main(kTabs);
    EXPECT_EQ(main.FindPage("viewer"), &main.Page("viewer"));
    EXPECT_EQ(main.FindPage("Viewer"), nullptr);
    EXPECT_EQ(main.FindPage("help"), nullptr);
    EXPECT_EQ(main.GetPageWindow("viewer"), nullptr);

    CWnd pageWindow;
    EventLog log;
    RecordingPage withWindow("extra", log, &pageWindow);
    main.AddPage(&withWindow);
    EXPECT_EQ(main.GetPageWindow("extra"), &pageWindow);

    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(FindPageWindow("extra"), nullptr);
    {
        RecordingMainWindow second({"intro"});
        SetMainWindow(&main);
        EXPECT_EQ(GetMainWindow(), &main);
        EXPECT_EQ(FindPageWindow("extra"), &pageWindow);
        EXPECT_EQ(FindPageWindow("nothing"), nullptr);
        SetMainWindow(&second);
        EXPECT_EQ(FindPageWindow("extra"), nullptr);
    }
    EXPECT_EQ(GetMainWindow(), nullptr) << "a main window that goes takes itself out";
    EXPECT_EQ(FindPageWindow("intro"), nullptr);
}

namespace {

class FakeEditor : public BitmapExEditorInterface {
public:
    bool OpenImage(BitmapEx&, const std::string&) override { return true; }
    bool OpenFile(const std::string&) override { return true; }
    bool HasPhoto() override { return false; }
    bool CopyPhoto(BitmapEx&) override { return false; }
};

class FakePrinter : public BitmapExPrintInterface {
public:
    void AddImage(BitmapEx&, const std::string&) override {}
    void AddFiles(const std::vector<std::string>&) override {}
};

}  // namespace

TEST(PhotoRegistries, NullUntilATabRegisters) {
    EXPECT_EQ(GetBitmapExEditor(), nullptr);
    EXPECT_EQ(GetBitmapExPrinter(), nullptr);
    FakeEditor editor;
    FakePrinter printer;
    SetBitmapExEditor(&editor);
    SetBitmapExPrinter(&printer);
    EXPECT_EQ(GetBitmapExEditor(), &editor);
    EXPECT_EQ(GetBitmapExPrinter(), &printer);
    SetBitmapExEditor(nullptr);
    SetBitmapExPrinter(nullptr);
    EXPECT_EQ(GetBitmapExEditor(), nullptr);
    EXPECT_EQ(GetBitmapExPrinter(), nullptr);
}

namespace {

// A modal window standing in for the main window's loop: once running, it restarts.
class RestartingDialog : public CDialog {
public:
    explicit RestartingDialog(std::function<void()> restart) : m_restart(std::move(restart)) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_APP + 1);
        return TRUE;
    }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_APP + 1) {
            m_restart();
            return 0;
        }
        return CDialog::OnMessage(message, wParam, lParam);
    }

private:
    std::function<void()> m_restart;
};

}  // namespace

TEST(LanguageRestartWindow, StoresTheLanguageStartsTheProgramAndQuitsEvenWhenTheStartFails) {
    if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
    AfxInitUiThread();
    support::temp_dir dir;
    CCleanUp::DeleteAll();
    setenv(kDataFolderEnv, dir.path().c_str(), 1);
    for (bool startSucceeds : {true, false}) {
        SCOPED_TRACE(startSucceeds);
        std::vector<std::string> started;
        bool result = !startSucceeds;
        RestartingDialog main([&] {
            result = RestartWithLanguage(startSucceeds ? "file" : "en", [&](const std::string& path) {
                started.push_back(path);
                return startSucceeds;
            });
        });
        // The posted quit ends the modal loop; nobody pressed a button.
        EXPECT_EQ(main.DoModal(), IDCANCEL);
        EXPECT_EQ(result, startSucceeds);
        EXPECT_EQ(started, std::vector<std::string>{GetModulePath()});
        std::string written = support::temp_dir::read(dir / "lumidrafts.cfg");
        EXPECT_NE(written.find(startSucceeds ? "language.lang = file" : "language.lang = en"), std::string::npos)
            << written;
    }
    CCleanUp::DeleteAll();
    unsetenv(kDataFolderEnv);
}
