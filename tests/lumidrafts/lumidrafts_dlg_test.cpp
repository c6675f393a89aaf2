/*
 * Drives the real main window through its command line, tab strip, menus, keys and closing. The
 * fixture points the program's folders at a scratch folder and replaces the clock, the browser and
 * the restart; Make then builds and shows the window. Strip and Click send what the tab strip
 * would report, and RecordingPage objects write their calls to one shared log, so the order across
 * pages can be checked. Placement options and test hooks have to be set before the step that uses
 * them.
 */
#include "lumidrafts/lumidrafts_dlg.h"

#include "lumidrafts/app/about_dlg.h"
#include "lumidrafts/app/page_lookup.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/browser/viewer_dlg.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/tools/page_template.h"
#include "lumidrafts/tools/rename_dlg.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/app/shown_texts.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Serves the UI thread until the condition holds; the window manager's moves arrive as events.
bool PumpUntil(const std::function<bool()>& done) {
    // The limit turns a move that never arrives into a failed test instead of a hang. A steady
    // clock is not affected by changes of the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // When nothing was waiting, the loop rests for 1 ms (1000 microseconds) rather than spin.
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

// The real main window with its eight real pages, shown, its data folder, frames and page
// templates in a scratch folder; the clock, the browser and the restart are the test's.
class MainWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // The base class may have skipped the test; then no folders or variables are set up.
        if (IsSkipped()) return;
        folder = fs::temp_directory_path() / ("lumidrafts-main-window-" + std::to_string(getpid()));
        fs::remove_all(folder);
        for (const char* sub : {"data", "frames", "pages", "cache"}) fs::create_directories(folder / sub);
        // Set before a window exists, so that everything its pages load or save stays in the
        // scratch folder.
        setenv(kDataFolderEnv, (folder / "data").c_str(), 1);
        setenv(kFrameFolderEnv, (folder / "frames").c_str(), 1);
        setenv(kPageFolderEnv, (folder / "pages").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        options->winMaximized = false;
        // Each test starts with a zeroed placement; one that needs a saved placement sets it
        // before Make.
        options->winX = options->winY = 0;
        options->winWidth = options->winHeight = 0;
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, and those are gone by now, so
        // the hook is dropped before the window is touched.
        AfxSetMenuTestHook(nullptr);
        // The window may be missing or already destroyed, as some tests destroy it themselves.
        if (main && main->GetSafeHwnd() != nullptr) main->DestroyWindow();
        // The window holds plain pointers to the recorder pages, so it goes while they still live.
        main.reset();
        unsetenv(kDataFolderEnv);
        unsetenv(kFrameFolderEnv);
        unsetenv(kPageFolderEnv);
        std::error_code ignored;
        // The error_code form does not throw, so a failed removal cannot cut the rest of the
        // clean-up short.
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
        // As the program's exit does: the singletons and tool windows the pages made go too.
        CCleanUp::DeleteAll();
    }
    // Makes and shows the window for a command line (the program's name left out).
    void Make(const std::vector<std::string>& args = {}) {
        main = std::make_unique<CLumidraftsDlg>();
        std::vector<char*> argv = {const_cast<char*>("Lumidrafts")};
        // The pointers refer to the strings in args, which live until Make returns; parsing is
        // finished by then.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        CWinApp app("main-window-test");
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        // Parsed before Create, so the window already knows its arguments when it is built.
        app.ParseCommandLine(main->m_cmdInfo);
        main->tickCount = [this] { return now; };
        // Only notes the address and reports success, so no browser starts.
        main->openUrl = [this](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        main->restart = [this](const std::string& code) { restarts.push_back(code); };
        // A failed ASSERT leaves only Make, not the test that called it.
        ASSERT_TRUE(main->Create(CLumidraftsDlg::IDD, nullptr));
        main->ShowWindow(SW_SHOW);
    }
    std::string WritePhoto(const std::string& name) {
        const std::string path = (folder / name).string();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(PatternPhoto(64, 48).Save(path, false, 95, nullptr));
        return path;
    }
    // A page of the test's own after the real ones, by a name no real page has.
    RecordingPage& AddRecorder(const std::string& name) {
        // Each recorder is allocated on its own, so the returned reference and the window's
        // pointer stay valid when the vector grows.
        recorders.push_back(std::make_unique<RecordingPage>(name, log));
        main->AddPage(recorders.back().get());
        return *recorders.back();
    }
    bool Exists(const char* name) const { return fs::exists(folder / "data" / name); }
    // Calls the window's handler directly, as the strip would. The event is a tab's name or
    // "contextmenu"; the argument holds the dropped files or the tab under the pointer.
    void Strip(const std::string& event, const std::string& argument = "") {
        main->OnAction(&main->GetTabStrip(), event, argument);
    }
    // A tab clicked in the strip: the strip selects it, then reports it.
    void Click(const std::string& tab) {
        main->GetTabStrip().SelectTabByName(tab);
        Strip(tab);
    }

    fs::path folder;
    std::unique_ptr<CLumidraftsDlg> main;
    std::vector<std::unique_ptr<RecordingPage>> recorders;
    EventLog log;
    // Milliseconds given out by tickCount. It stands still until a test moves it, so time limits
    // can be checked to the millisecond.
    uint64_t now = 100000;
    std::vector<std::string> opened, restarts;
};

TEST_F(MainWindowTest, ShowsNineTabsWithPicturesAndStartsOnTheHomePage) {
    Make();
    const FlatTabCtrl& strip = main->GetTabStrip();
    // Nine tabs but only eight pages: help has a tab and no page of its own.
    ASSERT_EQ(strip.GetTabCount(), 9);
    std::string names;
    for (int i = 0; i < strip.GetTabCount(); ++i) {
        names += strip.GetTab(i).name + " ";
        EXPECT_TRUE(strip.GetTab(i).hasIcon) << strip.GetTab(i).name;
        EXPECT_EQ(strip.GetTab(i).icon.GetWidth(), 16) << strip.GetTab(i).name;
    }
    EXPECT_EQ(names, "intro viewer single batch page join anigif print help ");
    // The tab named "single" is the editor, and its title comes from the editor's texts.
    EXPECT_EQ(strip.GetTab(2).title, LangText("editor.title"));
    EXPECT_EQ(main->GetCurrentTabName(), "intro");
    EXPECT_EQ(strip.GetSelectedName(), "intro");
    // One page on show, in the page area below the strip; the others hidden.
    ASSERT_EQ(main->GetPages().size(), 8u);
    for (CTabbedDialog* page : main->GetPages())
        EXPECT_EQ(page->GetWindow()->IsWindowVisible() != FALSE, page->GetTabName() == "intro") << page->GetTabName();
    CRect client, page;
    main->GetClientRect(&client);
    main->GetIntroPage().GetWindowRect(&page);
    // GetWindowRect gives screen coordinates, while the expected area is relative to the client
    // area.
    main->ScreenToClient(&page);
    // The page leaves 5 pixels at the left, 28 at the top for the strip, 3 at the right and 5 at
    // the bottom. A client area of 800 x 600 gives the rectangle (5, 28, 797, 595).
    EXPECT_EQ(page, CRect(5, 28, client.Width() - 3, client.Height() - 5));
    // The code beneath the main window finds the pages through it.
    EXPECT_EQ(GetMainWindow(), main.get());
    EXPECT_EQ(FindPageWindow("viewer"), &main->GetViewerPage());
    EXPECT_EQ(FindPageWindow("help"), nullptr);
    EXPECT_EQ(GetCurrentLanguageCode(), CLangs::GetLanguageCode());
    EXPECT_NE(CPageTemplateList::GetInstance(false), nullptr);
}

TEST_F(MainWindowTest, TheCommandLineChoosesTheStartTab) {
    const std::string photo = WritePhoto("start.png");
    const struct {
        std::vector<std::string> args;
        const char* tab;
        bool opened;
    } cases[] = {
        {{photo}, "single", true},
        {{"/p", photo}, "print", false},
        {{}, "intro", false},
    };
    for (const auto& c : cases) {
        Make(c.args);
        EXPECT_EQ(main->GetCurrentTabName(), c.tab);
        EXPECT_EQ(main->GetTabStrip().GetSelectedName(), c.tab);
        // Only the editor's start loads the photo into the editor; with /p the same file leaves it
        // empty.
        EXPECT_EQ(main->GetEditorPage().HasPhoto(), c.opened) << c.tab;
        // Each case makes a new window, so the old one is taken down first.
        main->DestroyWindow();
    }
}

TEST_F(MainWindowTest, ARefusingPageKeepsTheProgramAndNothingIsToldOrWritten) {
    Make();
    RecordingPage& first = AddRecorder("first");
    RecordingPage& refusing = AddRecorder("refusing");
    RecordingPage& after = AddRecorder("after");
    // The page in the middle refuses, which shows both that earlier pages are asked and that later
    // ones are not.
    refusing.m_mayClose = false;
    // SendMessage returns only after the message has been handled, so the log can be read at once.
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(log, (EventLog{"first.CanClose", "refusing.CanClose"}));
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_FALSE(Exists("lumidrafts.cfg"));
    log.clear();
    refusing.m_mayClose = true;
    // The second attempt asks everyone again from the start. OnClose is called only after the last
    // page has agreed, so no page shuts down for a close that is then refused.
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(log, (EventLog{"first.CanClose", "refusing.CanClose", "after.CanClose", "first.OnClose",
                             "refusing.OnClose", "after.OnClose"}));
    EXPECT_FALSE(main->IsWindowVisible());
    (void)first;
    (void)after;
}

TEST_F(MainWindowTest, TheEditorWithUnsavedChangesRefusesWhenTheQuestionIsCancelled) {
    Make({WritePhoto("edited.png")});
    RecordingPage& after = AddRecorder("after");
    // Turning the photo is the unsaved change that makes the editor ask.
    main->GetEditorPage().OnRotateRight();
    ASSERT_TRUE(main->GetEditorPage().GetCanvas().IsModified());
    // Leaves the editor's tab, so that its return to the front during the close can be seen.
    Click("viewer");
    // The answer the next message box gets; it must be set before the close, which waits for it.
    messageAnswer = IDCANCEL;
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(messages.size(), 1u);
    // The editor showed itself to ask; the pages after it were not asked.
    EXPECT_EQ(main->GetCurrentTabName(), "single");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_FALSE(Exists("lumidrafts.cfg"));
    (void)after;
}

TEST_F(MainWindowTest, HelpOpensTheCurrentPagesHelpAndLeavesTheTabAlone) {
    Make();
    Click("viewer");
    Click("help");
    ASSERT_EQ(opened.size(), 1u);
    // The address depends on the page that was current before the click, since help never becomes
    // the current tab.
    EXPECT_EQ(opened[0], options->GetHelpUrl("viewer"));
    EXPECT_EQ(main->GetCurrentTabName(), "viewer");
    EXPECT_EQ(main->GetTabStrip().GetSelectedName(), "viewer");

    // Help within 1500 ms of choosing print means the home page's help.
    opened.clear();
    Click("print");
    // At 1499 ms the home page's help opens. One more millisecond makes 1500, which no longer
    // counts as soon after, so the second click opens the help for print. The first help click
    // does not restart the time.
    now += CLumidraftsDlg::kPrintHelpMillis - 1;
    Click("help");
    now += 1;
    Click("help");
    EXPECT_EQ(opened, (std::vector<std::string>{options->GetHelpUrl("intro"), options->GetHelpUrl("print")}));
    EXPECT_EQ(main->GetCurrentTabName(), "print");
}

TEST_F(MainWindowTest, FilesDroppedOnATabGoToItsPageInDropOrder) {
    Make();
    AddRecorder("extra");
    // Dropped files arrive in one string, separated by "|".
    Strip("extra", "/a/one.png|/b/two.png");
    // The empty piece between two bars is passed on as an empty name, which appears as two spaces
    // in the log.
    Strip("extra", "/a/one.png||/c/three.png");
    EXPECT_EQ(log, (EventLog{"extra.OnDropFiles /a/one.png /b/two.png", "extra.OnDropFiles /a/one.png  /c/three.png"}));

    // The help tab has no page: its selection opens the help, the files go nowhere.
    log.clear();
    // A drop reaches the window as two events: the tab's selection, then the files. Only the first
    // of them opens the help, hence the single address below.
    main->GetTabStrip().SelectTabByName("help");
    Strip("help");
    Strip("help", "/a/one.png");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(main->GetCurrentTabName(), "intro");

    // A photo dropped on the editor's tab opens there.
    const std::string photo = WritePhoto("dropped.png");
    main->GetTabStrip().SelectTabByName("single");
    Strip("single");
    Strip("single", photo);
    EXPECT_EQ(main->GetCurrentTabName(), "single");
    EXPECT_TRUE(main->GetEditorPage().HasPhoto());
}

// Every window, menu and tool tip the program makes shows its text, never a "<key>" that the
// texts were looked up in the wrong table for: each page is shown, the viewer's refresh and
// favourites menus and the tools menu opened.
TEST_F(MainWindowTest, NoWindowMenuOrTipShowsATextKey) {
    Make();
    std::vector<ShownText> texts;
    int menus = 0;
    // Returning 0 chooses no command, so each menu is read and closed again. The running number
    // tells the menus apart in a failure message.
    AfxSetMenuTestHook([&](HMENU menu) -> UINT {
        CollectMenuTexts(menu, "menu " + std::to_string(++menus), texts);
        return 0;
    });
    // Any dialog opened on the way is cancelled at once, so the test cannot stop at a modal
    // window.
    AfxSetDialogTestHook([](CDialog&) { return IDCANCEL; });
    for (const char* tab : {"viewer", "single", "batch", "page", "join", "anigif", "print", "intro"}) {
        Click(tab);
        // Lets the page finish its pending work before the next tab is clicked.
        AfxPumpPending();
    }
    CViewerDlg& viewer = main->GetViewerPage();
    // The scratch folder gives the viewer a known folder before its menus are opened.
    viewer.GetTree().SelectFolder(folder.string());
    AfxPumpPending();
    // A click on either button, sent in the form a button reports it to its parent.
    for (int id : {int(CViewerDlg::kRefreshId), int(CViewerDlg::kFavoritesId)})
        viewer.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Strip("contextmenu", "");
    AfxSetDialogTestHook(nullptr);
    // The two viewer menus and the tools menu; without this check a menu that never opened would
    // go unnoticed.
    EXPECT_GE(menus, 3);
    for (const ShownText& t : CollectAllWindowTexts()) texts.push_back(t);
    // Guards against a collection that finds next to nothing and lets the loop below pass without
    // testing much.
    EXPECT_GT(texts.size(), 100u);
    for (const ShownText& t : texts) EXPECT_FALSE(HoldsRawKey(t.text)) << t.where << ": " << t.text;
}

TEST_F(MainWindowTest, TheToolsMenuOpensOnlyOutsideTheTabs) {
    Make();
    int menus = 0;
    // The hook reads this by reference, so a new value decides what the next menu returns.
    UINT choice = 0;
    AfxSetMenuTestHook([&](HMENU) {
        ++menus;
        return choice;
    });
    // The argument names the tab under the pointer. Over a tab no menu opens; empty text means the
    // free part of the strip.
    Strip("contextmenu", "viewer");
    EXPECT_EQ(menus, 0);
    Strip("contextmenu", "");
    EXPECT_EQ(menus, 1);
    // The about command opens the about box modally.
    std::vector<UINT> dialogs;
    // Notes the template of each dialog and ends it with OK, so the modal call returns at once.
    AfxSetDialogTestHook([&](CDialog& d) {
        dialogs.push_back(d.GetTemplateId());
        return IDOK;
    });
    choice = CLumidraftsDlg::kAboutCommand;
    Strip("contextmenu", "");
    EXPECT_EQ(dialogs, std::vector<UINT>{CAboutDlg::IDD});
    EXPECT_EQ(main->GetCurrentTabName(), "intro");
    // A tool goes to the home page's action, which shows its window.
    choice = 5;
    Strip("contextmenu", "");
    EXPECT_EQ(menus, 3);
    CRenameDlg* rename = nullptr;
    // The rename window is a top-level window of its own, so it is looked for among all of GTK's.
    // The cast gives null for windows of other types, and the search keeps the first match.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
        if (GtkWidget* inner = gtk_bin_get_child(GTK_BIN(w->data)); inner != nullptr && rename == nullptr)
            rename = dynamic_cast<CRenameDlg*>(AfxWindowOfWidget(inner));
    // Frees only the list; the windows in it belong to GTK.
    g_list_free(windows);
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->IsWindowVisible());
}

TEST_F(MainWindowTest, ASavedSizeSmallerThanTheWindowIsRaised) {
    options->winX = 20;
    options->winY = 30;
    // Far smaller than the dialog's resource size, which is 566 x 402 dialog units and is
    // converted to pixels below.
    options->winWidth = 120;
    options->winHeight = 90;
    Make();
    // The window manager places the window some time after it is shown, so the test waits for the
    // left edge to arrive.
    EXPECT_TRUE(PumpUntil([&] {
        CRect r;
        main->GetWindowRect(&r);
        return r.left == 20;
    }));
    CRect r;
    main->GetWindowRect(&r);
    const CSize resource = CDialog::DialogUnitsToPixels(CSize(566, 402));
    EXPECT_GE(r.Width(), resource.cx);
    EXPECT_GE(r.Height(), resource.cy);
    // Only the size is corrected; the saved position is kept.
    EXPECT_EQ(r.TopLeft(), CPoint(20, 30));
}

TEST_F(MainWindowTest, EnterAndEscapeNeverCloseTheWindow) {
    Make();
    RecordingPage& recorder = AddRecorder("recorder");
    // The keys are tried on the window itself and on two of its pages, since the focus may lie in
    // either.
    for (CWnd* target : {static_cast<CWnd*>(main.get()), main->GetPageWindow("batch"), main->GetPageWindow("intro")})
        for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
            MSG msg{target->GetSafeHwnd(), WM_KEYDOWN, key, 1};
            // True means the key was used up before dispatch, so no default handling can close the
            // dialog.
            EXPECT_TRUE(AfxPreTranslateMessage(&msg));
        }
    // A control that takes every key gets them; the window still does not close.
    class KeyTaker : public CWnd {
        // Tells the dialog's key handling that this control wants Enter and Escape itself.
        UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
    } taker;
    ASSERT_TRUE(taker.Create("tavix.KeyTaker", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), main.get(), 4242));
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
        MSG msg{taker.GetSafeHwnd(), WM_KEYDOWN, key, 1};
        // False leaves the message to be delivered to the control in the normal way.
        EXPECT_FALSE(AfxPreTranslateMessage(&msg));
    }
    // Taken down while the local object still exists, because the window is its parent and lives
    // on.
    taker.DestroyWindow();
    // The recorder would have logged CanClose if a close had even been tried.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(main->IsWindowVisible());
    (void)recorder;
}

TEST_F(MainWindowTest, TheExitWritesThePlacementAndOnlyTheSingletonsThatExist) {
    Make();
    main->MoveWindow(CRect(40, 50, 40 + 900, 50 + 700));
    // The saved placement is compared exactly below, so the move must have taken effect before the
    // window closes.
    EXPECT_TRUE(PumpUntil([&] {
        CRect r;
        main->GetWindowRect(&r);
        return r.left == 40 && r.Width() == 900;
    }));
    // Noted before the close, because which singletons exist depends on what the pages have made.
    // GetInstance(false) only looks and creates nothing, so each file is expected exactly when its
    // object was there.
    const bool objects = CPhoObjOptions::GetInstance(false) != nullptr;
    const bool favorites = CFolderFavorite::GetInstance(false) != nullptr;
    const bool frames = CFrameFavorite::GetInstance(false) != nullptr;
    main->SendMessage(WM_CLOSE);
    // Closing hides the window; destroying it is a separate step, after which GetMainWindow gives
    // null.
    main->DestroyWindow();
    EXPECT_TRUE(Exists("lumidrafts.cfg"));
    EXPECT_EQ(Exists("phoobj.cfg"), objects);
    EXPECT_EQ(Exists("favorite.lst"), favorites);
    EXPECT_EQ(Exists("framefavorite.lst"), frames);
    EXPECT_TRUE(favorites) << "the tabs' folders were told to the favourites";
    EXPECT_EQ(options->winX, 40);
    EXPECT_EQ(options->winY, 50);
    // The width and height are stored, not the right and bottom edges: 940 - 40 = 900 and 750 - 50
    // = 700.
    EXPECT_EQ(options->winWidth, 900);
    EXPECT_EQ(options->winHeight, 700);
    EXPECT_FALSE(options->winMaximized);
    EXPECT_EQ(GetMainWindow(), nullptr);
    // Nothing new was made to be saved.
    EXPECT_EQ(CFrameFavorite::GetInstance(false) != nullptr, frames);
}

}  // namespace
