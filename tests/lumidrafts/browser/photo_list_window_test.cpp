#include "lumidrafts/browser/photo_list_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

namespace {

// The page's side of the protocol: it sizes the panel by GetPanelWidth on each layout event and
// records what it hears, and the keys posted to it.
class FakePage : public CWnd, public CActionListener {
public:
    // Set by the fixture before the panel's window exists. OnAction compares the sender with it
    // and Resize calls through it, so it has to be valid before the first event.
    CPhotoListDlg* panel = nullptr;
    std::vector<std::pair<std::string, std::string>> heard;
    std::vector<UINT> keys;

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        EXPECT_EQ(source, panel);
        heard.emplace_back(event, argument);
        // The resize happens inside the panel's own notification, so once OnAction or Click
        // returns, a test can read the new client size at once. "splitterV" is left out because it
        // moves an edge inside the panel and leaves the panel's width alone.
        if (event == "shrink" || event == "expand" || event == "splitter") Resize();
    }
    void Resize() {
        CRect client;
        GetClientRect(&client);
        panel->MoveWindow(0, 0, panel->GetPanelWidth(), client.Height(), TRUE);
    }
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
};

class PhotoListWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches windows that were not made.
        if (IsSkipped()) return;
        InstallFrameworkWindowSystem();
        // Fresh settings and favourites over a data folder of the test's own.
        CCleanUp::DeleteAll();
        // Comes before GetInstance, so the options are created with the data folder already
        // pointing at the test's own.
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->thumbCacheOn = false;
        // The folder that OpenStartFolder loads later; the tests then expect its five photos in
        // the list.
        options->singlePath = photos.path();
        // Names run from 1 while list indexes run from 0, so index 3 is p4.jpg. Several tests
        // count on this order.
        for (int i = 1; i <= 5; ++i) ASSERT_TRUE(WritePhoto(photos / ("p" + std::to_string(i) + ".jpg"), 30, 20));
        // Stays empty, for the tests that need a folder with no photos in it.
        std::filesystem::create_directory(photos / "other");
        ASSERT_TRUE(page.Create("tavix.TestPage", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 500), &top, 1));
        page.panel = &panel;
        panel.tabName = "single";
        panel.pageListener = &page;
        panel.GetTree().SetPlaces({{"File System", "/"}});
        // Answers at once so that no box waits for a user, and keeps the text so that a test can
        // count the messages.
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        // Both functions record the index they were given. The first returns the path of the photo
        // shown, the second an empty path.
        SetPhotoListViewFunctions(
            [this](CThumbList& model, CThumbListCtrl&, int index) {
                shown.emplace_back("full", index);
                return model.GetFilePath(index);
            },
            [this](CThumbList&, CThumbListCtrl&, int index) {
                shown.emplace_back("slides", index);
                return std::string();
            });
    }
    // The hooks capture the fixture, so they are removed while it still exists. The panel's window
    // goes before its parent page, and both go before the settings and the window system. The
    // handle checks cover a skipped SetUp or a test that never called Open.
    void TearDown() override {
        SetPhotoListViewFunctions(nullptr, nullptr);
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        if (panel.GetSafeHwnd() != nullptr) panel.DestroyWindow();
        if (page.GetSafeHwnd() != nullptr) page.DestroyWindow();
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    // The order matters: the layout is set before the window is made, Resize needs the panel's
    // window in order to move it, and the folder is loaded last into a panel that already has its
    // size. The defaults are a width of 193, a tree height of 280 and the expanded state.
    void Open(int width = 193) {
        panel.SetLayout(width, 280, true);
        ASSERT_TRUE(panel.Create(&page));
        page.Resize();
        panel.OpenStartFolder();
    }
    void Pump() {
        for (int i = 0; i < 200 && AfxPumpMessage(false); ++i) {}
    }
    static bool Shown(CWnd& w) { return w.IsWindowVisible() != FALSE; }

    TempFolder photos;
    COptions* options = nullptr;
    TempFolder data;
    // Declared before the panel, so the panel, which holds a pointer to the page as its listener,
    // is destroyed first.
    FakePage page;
    CPhotoListDlg panel;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int>> shown;
};

TEST_F(PhotoListWindowTest, PanelWidthFollowsTheParentAndTheCollapse) {
    Open(800);  // wider than the 600-pixel page
    // The stored width is capped at the parent's client width: 800 asked for, 600 given.
    EXPECT_EQ(panel.GetPanelWidth(), 600);
    panel.SetLayout(193, 280, true);
    EXPECT_EQ(panel.GetPanelWidth(), 193);
    // When collapsed, the strip width is returned whatever width is stored.
    panel.SetLayout(193, 280, false);
    EXPECT_EQ(panel.GetPanelWidth(), CPhotoListDlg::kCollapsedWidth);
    // A negative stored width comes out as 0 and never reaches MoveWindow as a negative size.
    panel.SetLayout(-5, 280, true);
    EXPECT_EQ(panel.GetPanelWidth(), 0);
}

TEST_F(PhotoListWindowTest, TheWidthSplitterCollapsesAtTenPixelsAndExpandsFromTheStrip) {
    Open();
    CRect client;
    panel.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 193);
    // 193 - 183 = 10: collapsed, "shrink", and the page makes it a strip.
    panel.OnAction(&panel.GetWidthSplitter(), "splitter", "-183");
    EXPECT_FALSE(panel.IsExpanded());
    EXPECT_EQ(page.heard.back(), std::make_pair(std::string("shrink"), std::string()));
    panel.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 10);
    EXPECT_FALSE(Shown(panel.GetTree()));
    EXPECT_FALSE(Shown(panel.GetList()));
    EXPECT_TRUE(Shown(panel.GetButton(CPhotoListDlg::kExpandId)));
    EXPECT_TRUE(Shown(panel.GetButton(CPhotoListDlg::kExplorerId)));  // never hidden
    // Out of the strip: "expand", not "splitter", at the dragged width.
    panel.OnAction(&panel.GetWidthSplitter(), "splitter", "140");
    EXPECT_TRUE(panel.IsExpanded());
    EXPECT_EQ(page.heard.back(), std::make_pair(std::string("expand"), std::string()));
    // The drag starts from the strip: 10 + 140 = 150.
    EXPECT_EQ(panel.GetPanelWidth(), 150);
    EXPECT_TRUE(Shown(panel.GetTree()));
    EXPECT_FALSE(Shown(panel.GetButton(CPhotoListDlg::kExpandId)));
    // Expanded: "splitter" with the distance.
    panel.OnAction(&panel.GetWidthSplitter(), "splitter", "30");
    EXPECT_EQ(page.heard.back(), std::make_pair(std::string("splitter"), std::string("30")));
    int width = 0, tree = 0;
    bool expanded = false;
    panel.GetLayout(width, tree, expanded);
    // The distance adds to the current width: 150 + 30 = 180.
    EXPECT_EQ(width, 180);
    EXPECT_TRUE(expanded);
    // The shrink button collapses too; a splitter drag to 11 pixels does not.
    panel.GetButton(CPhotoListDlg::kShrinkId).Click();
    EXPECT_FALSE(panel.IsExpanded());
    EXPECT_EQ(page.heard.back().first, "shrink");
    panel.GetButton(CPhotoListDlg::kExpandId).Click();
    EXPECT_EQ(page.heard.back().first, "expand");
    panel.GetClientRect(&client);
    // Works out the distance that leaves exactly 11 pixels, one more than the collapse limit,
    // whatever the width is after expanding.
    panel.OnAction(&panel.GetWidthSplitter(), "splitter", std::to_string(11 - client.Width()));
    EXPECT_TRUE(panel.IsExpanded());
    EXPECT_EQ(page.heard.back().first, "splitter");
}

TEST_F(PhotoListWindowTest, TheHeightSplitterMovesTheTreeEdge) {
    Open();
    CRect tree;
    panel.GetTree().GetClientRect(&tree);
    EXPECT_EQ(tree.Height(), 280);
    // The tree height goes from 280 to 180. The page is told under a name of its own and does
    // nothing to the size, so the change in the tree comes from the panel itself.
    panel.OnAction(&panel.GetHeightSplitter(), "splitter", "-100");
    EXPECT_EQ(page.heard.back(), std::make_pair(std::string("splitterV"), std::string("-100")));
    int width = 0, height = 0;
    bool expanded = false;
    panel.GetLayout(width, height, expanded);
    EXPECT_EQ(height, 180);
    panel.GetTree().GetClientRect(&tree);
    EXPECT_EQ(tree.Height(), 180);
}

TEST_F(PhotoListWindowTest, StepButtonsLockAndSlider) {
    // Below the smallest thumbnail width: 20 comes out as 35 in both the list and the slider. The
    // model's own thumbnail width is a separate value and is 90 here.
    options->singleThumbSize = 20;
    panel.previousNext = true;
    panel.locked = true;
    Open();
    EXPECT_EQ(panel.GetList().thumbWidth, 35);
    EXPECT_EQ(panel.GetSlider().GetPos(), 35);
    EXPECT_EQ(panel.GetModel().GetThumbWidth(), 90);
    EXPECT_TRUE(Shown(panel.GetButton(CPhotoListDlg::kPreviousId)));
    EXPECT_TRUE(panel.GetButton(CPhotoListDlg::kNextId).IsWindowEnabled());
    // The lock turns off what would change the panel's width, the shrink button and the width
    // splitter, but leaves the step buttons working.
    EXPECT_FALSE(panel.GetButton(CPhotoListDlg::kShrinkId).IsWindowEnabled());
    EXPECT_FALSE(panel.GetWidthSplitter().IsWindowEnabled());
    panel.GetList().SelectOnly(0);
    // With five photos, stepping back from index 0 gives 4, and the next step forward from 4 gives
    // 0 again.
    panel.GetButton(CPhotoListDlg::kPreviousId).Click();  // wraps to the last
    EXPECT_EQ(panel.GetList().GetSelection(), std::vector<int>{4});
    panel.GetButton(CPhotoListDlg::kNextId).Click();
    EXPECT_EQ(panel.GetList().GetSelection(), std::vector<int>{0});
    // An empty folder disables them.
    panel.GetTree().SelectFolder(photos / "other");
    EXPECT_FALSE(panel.GetButton(CPhotoListDlg::kNextId).IsWindowEnabled());
    panel.GetSlider().SetPos(64);
    // Takes the slider's position into the list and also into the options, so the size is kept
    // beyond this panel.
    panel.ApplySliderSize();
    EXPECT_EQ(panel.GetList().thumbWidth, 64);
    EXPECT_EQ(options->singleThumbSize, 64);
}

TEST_F(PhotoListWindowTest, AFolderLoadsOnceAndIsRemembered) {
    Open();
    EXPECT_TRUE(panel.IsStarted());
    ASSERT_EQ(panel.GetModel().GetCount(), 5);
    EXPECT_EQ(panel.GetCurrentFolder(), photos.path());
    // The test put the plain folder path here; loading the folder writes back the display path.
    EXPECT_EQ(options->singlePath, panel.GetCurrentDisplayPath());
    // The same display path is also kept among the favourites, under the language text for
    // "editor.title" and not under the panel's tabName.
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    EXPECT_EQ(favorites->GetTabFolder(CLangs::GetInstance(true)->GetText("editor.title")),
              panel.GetCurrentDisplayPath());
    // The same folder again (a refresh selects it anew) keeps the list and its selection.
    panel.GetList().SelectOnly(3);
    panel.RefreshTree();
    EXPECT_EQ(panel.GetList().GetSelection(), std::vector<int>{3});
    EXPECT_EQ(panel.GetSelectedFile(), photos / "p4.jpg");
    // Refresh reloads the list from disk and keeps the selected index.
    ASSERT_TRUE(WritePhoto(photos / "p6.jpg", 30, 20));
    panel.Refresh(false);
    EXPECT_EQ(panel.GetModel().GetCount(), 6);
    EXPECT_EQ(panel.GetList().GetSelection(), std::vector<int>{3});
    // Another folder loads and is stored.
    panel.GetTree().SelectFolder(photos / "other");
    EXPECT_EQ(panel.GetModel().GetCount(), 0);
    EXPECT_EQ(panel.GetSelectedFile(), "");
    EXPECT_EQ(options->singlePath, panel.GetCurrentDisplayPath());
}

TEST_F(PhotoListWindowTest, ListEventsReachThePageTheViewsOrTheProperties) {
    Open();
    panel.GetList().SelectOnly(1);
    // Drops what opening the folder and selecting a photo may have sent, so that only the events
    // below are compared.
    page.heard.clear();
    // Six events go in and three come out: "selmove", "hover" and "imagechange" stop at the panel.
    for (const char* event : {"edit", "dclick", "selchange", "selmove", "hover", "imagechange"})
        panel.OnAction(&panel.GetList(), event, "1");
    EXPECT_EQ(page.heard,
              (std::vector<std::pair<std::string, std::string>>{{"edit", "1"}, {"dclick", "1"}, {"selchange", "1"}}));
    // The index comes from the event's argument and not from the selection, which is photo 1
    // throughout.
    panel.OnAction(&panel.GetList(), "fullshow", "2");
    panel.OnAction(&panel.GetList(), "slideshow", "0");
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"full", 2}, {"slides", 0}}));
    // Without the views installed the events do nothing.
    SetPhotoListViewFunctions(nullptr, nullptr);
    panel.OnAction(&panel.GetList(), "fullshow", "2");
    EXPECT_EQ(shown.size(), 2u);

    // "prop": the properties of the first selected photo; a rename onto another photo is refused.
    std::string shownName;
    // The edit box shows the name without its extension. "p1" collides with p1.jpg, so although
    // the dialog ends with IDOK there is one message, and both the file and the list entry stay as
    // p2.jpg.
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& p = dynamic_cast<CFilePropDlg&>(d);
        shownName = GetWindowString(&p.GetNameEdit());
        SetWindowTextString(&p.GetNameEdit(), "p1");
        return IDOK;
    });
    panel.OnAction(&panel.GetList(), "prop", "");
    EXPECT_EQ(shownName, "p2");
    EXPECT_EQ(panel.GetModel().GetFilePath(1), photos / "p2.jpg");
    EXPECT_TRUE(FileExists(photos / "p2.jpg"));
    EXPECT_EQ(messages.size(), 1u);
    // A free name this time. The extension is added back, so "renamed" becomes renamed.jpg, and
    // the list entry at the same index follows it.
    AfxSetDialogTestHook([&](CDialog& d) {
        SetWindowTextString(&dynamic_cast<CFilePropDlg&>(d).GetNameEdit(), "renamed");
        return IDOK;
    });
    panel.OnAction(&panel.GetList(), "prop", "");
    EXPECT_EQ(panel.GetModel().GetFilePath(1), photos / "renamed.jpg");
}

TEST_F(PhotoListWindowTest, ExplorerGoesToThePageWhenAsked) {
    panel.explorerToPage = true;
    Open();
    panel.GetButton(CPhotoListDlg::kExplorerId).Click();
    EXPECT_EQ(page.heard.back(), std::make_pair(std::string("explorer"), std::string()));
}

TEST_F(PhotoListWindowTest, KeysItDoesNotUseReachThePage) {
    Open();
    panel.GetList().SelectOnly(2);
    MSG key{panel.GetList().GetSafeHwnd(), WM_KEYDOWN, 'M', 0};
    // TRUE means the panel has taken the message, so the list does not handle the key as well.
    EXPECT_TRUE(panel.PreTranslateMessage(&key));
    // The key is posted and arrives only when messages are pumped. The wait is bounded: 2000
    // rounds with a 500 microsecond sleep when idle, about one second before the check fails.
    for (int i = 0; i < 2000 && page.keys.empty(); ++i)
        if (!AfxPumpMessage(false)) g_usleep(500);
    EXPECT_EQ(page.keys, std::vector<UINT>{'M'});
    // Alt+Enter shows the first selected photo full screen.
    MSG altEnter{panel.GetList().GetSafeHwnd(), WM_SYSKEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(panel.PreTranslateMessage(&altEnter));
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"full", 2}}));
    // Key releases pass by.
    MSG up{panel.GetList().GetSafeHwnd(), WM_KEYUP, 'M', 0};
    // FALSE leaves the message to its normal dispatch.
    EXPECT_FALSE(panel.PreTranslateMessage(&up));
}

}  // namespace
