/*
 * Exercises the photo viewer page through selections, key messages, commands and splitter moves,
 * and checks the page, its options and the files on disk. The layout arithmetic is tested without
 * a window. The window tests fill a temporary folder and open it in the page; stopping the model
 * and pumping pending messages then settles the thumbnails before they are read. Full-screen
 * views, menus and dialogs are replaced by functions that answer at once, so no test waits for
 * input.
 */
#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/browser/viewer_dlg.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ViewerLayoutTest, PiecesFollowTheColumnAndPreview) {
    // With a column of 252 and a preview height of 200, the tree is 252 - 2 = 250 wide and the
    // preview starts at 600 - 200 = 400, with the 5-pixel splitter just above it. The list starts
    // at 252 + 12 = 264 and leaves 22 pixels free above and below.
    const ViewerLayout l = ComputeViewerLayout(1000, 600, true, 252, 200);
    EXPECT_EQ(l.tree, CRect(0, 0, 250, 395));
    EXPECT_EQ(l.heightSplitter, CRect(0, 395, 252, 400));
    EXPECT_EQ(l.preview, CRect(0, 400, 250, 578));
    EXPECT_EQ(l.list, CRect(264, 22, 1000, 578));
    EXPECT_EQ(l.folderLabel, CRect(264, 0, 1000, 20));
    EXPECT_TRUE(l.sizeLabels);
    EXPECT_EQ(l.pixelLabel, CRect(82, 580, 178, 600));
    EXPECT_EQ(l.fileLabel, CRect(180, 580, 252, 600));
    EXPECT_EQ(l.slider, CRect(920, 580, 1000, 600));
    // Half of what remains of the row after the 80-pixel slider, the 264 before the list and 154
    // more goes before the first button: 502 / 2 = 251, so it starts at 515.
    EXPECT_EQ(l.actions[0].left, 264 + (1000 - 80 - 264 - 154) / 2);
    EXPECT_EQ(l.widthSplitter, CRect(252, 0, 262, 600));

    // Collapsed: no column, no preview, the list from 12.
    const ViewerLayout c = ComputeViewerLayout(1000, 600, false, 252, 200);
    EXPECT_EQ(c.list.left, 12);
    EXPECT_FALSE(c.sizeLabels);
    EXPECT_EQ(c.widthSplitter.left, 0);
    // A column wider than the window leaves 10 pixels.
    EXPECT_EQ(ComputeViewerLayout(300, 600, true, 500, 200).widthSplitter.left, 290);
    // The width splitter, at the column's edge or at the left when collapsed, leaves the row of
    // buttons and labels free.
    for (bool expanded : {true, false}) {
        const ViewerLayout v = ComputeViewerLayout(1000, 600, expanded, 252, 200);
        CRect both;
        // IntersectRect returns true only when the two rectangles share some area, so pieces that
        // merely touch pass: at 252 the file label ends exactly where the splitter starts.
        for (const CRect& r : {v.favorites, v.refresh, v.explorer, v.pixelLabel, v.fileLabel, v.actions[0], v.slider})
            EXPECT_FALSE(both.IntersectRect(v.widthSplitter, r)) << expanded << " " << r.left << "," << r.top;
    }
    // Too narrow for the slider: it has no width.
    EXPECT_EQ(ComputeViewerLayout(400, 600, true, 252, 200).slider.Width(), 0);
}

class RecordingEditor : public BitmapExEditorInterface {
public:
    std::vector<std::string> opened;
    bool OpenImage(BitmapEx&, const std::string&) override { return false; }
    bool OpenFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    bool HasPhoto() override { return false; }
    bool CopyPhoto(BitmapEx&) override { return false; }
};

// AnswerShow has no parameter for a test's answer, so the path and the edit flag it hands back are
// set here before a view is shown.
std::string g_shown;
bool g_editAsked = false;
std::string AnswerShow(CThumbList*, CThumbListCtrl*, int, bool, bool, bool* edit) {
    if (edit != nullptr) *edit = g_editAsked;
    return g_shown;
}

class ViewerWindowTest : public WindowFixture {
protected:
    // The registered editor is a local of the test that has just ended, and the main window is a
    // member about to go, so both pointers are cleared first. The page is destroyed before the
    // fixture that provides its parent window cleans up.
    void TearDown() override {
        SetBitmapExEditor(nullptr);
        SetMainWindow(nullptr);
        if (viewer.GetSafeHwnd() != nullptr) viewer.DestroyWindow();
        WindowFixture::TearDown();
    }
    // The page on show in the main window, as at start.
    void Show() {
        ASSERT_TRUE(viewer.CreatePage(&top, CRect(0, 0, 600, 500)));
        main.AddPage(&viewer);
        SetMainWindow(&main);
        main.selected = "viewer";
        main.ShowSelectedTab();
        viewer.ShowWindow(SW_SHOW);
    }
    void Open(const std::string& folder) {
        Show();
        viewer.OpenFolder({{"Here", folder}});
        viewer.GetModel().Stop(false);
        AfxPumpPending();
    }
    RecordingMainWindow main{{}};
    CViewerDlg viewer{nullptr};
};

// The widest sizes a photo can show, in the dialog font the labels draw with: each whole in its
// label, a space's width at least between the two texts, at every column width.
TEST_F(ViewerWindowTest, TheSizeLabelsHoldTheWidestSizesApart) {
    CClientDC dc(&top);
    AfxSelectDialogFont(dc);
    const int space = dc.GetTextExtent(" ").cx;
    for (int column : {120, 252, 400}) {
        const ViewerLayout l = ComputeViewerLayout(1000, 600, true, column, 200);
        SCOPED_TRACE(column);
        // The room for the pixel size is measured from left edge to left edge, so the 2-pixel gap
        // between the labels counts: at 252 that is 180 - 82 = 98 pixels for the text and one
        // space.
        for (const char* pixels : {"4000 x 3000", "12000 x 9000", "11585 x 11585", "134217 x 1000"})
            EXPECT_LE(dc.GetTextExtent(pixels).cx + space, l.fileLabel.left - l.pixelLabel.left) << pixels;
        for (const char* bytes : {"1,023 Bytes", "1,023.9 KB", "2,047.9 MB"})
            EXPECT_LE(dc.GetTextExtent(bytes).cx, l.fileLabel.Width()) << bytes;
        EXPECT_GE(l.pixelLabel.left, l.explorer.right);
        EXPECT_GE(l.actions[0].left, l.fileLabel.right);
    }
}

TEST_F(ViewerWindowTest, ThePreviewDecodesOnlyWhenTheFileChanged) {
    TempFolder temp;
    ASSERT_TRUE(WritePhoto(temp / "a.png", 1200, 900));
    ASSERT_TRUE(WritePhoto(temp / "b.png", 500, 300));
    Open(temp.path());
    ASSERT_EQ(viewer.GetModel().GetCount(), 2);
    EXPECT_EQ(viewer.GetTabName(), "viewer");
    viewer.GetList().SelectOnly(0);
    viewer.UpdatePreview();
    EXPECT_EQ(viewer.GetDecodeCount(), 1);
    EXPECT_EQ(viewer.GetPixelSizeText(), "1200 x 900");
    EXPECT_EQ(viewer.GetPreview().GetImage().GetWidth(), 800);  // shown from an 800 x 600 copy
    EXPECT_EQ(viewer.GetPreview().GetImage().GetHeight(), 600);
    viewer.UpdatePreview();
    EXPECT_EQ(viewer.GetDecodeCount(), 1);  // the same unchanged file
    // Path and selection stay the same here and just the file differs, so a check by path alone
    // would keep the old preview.
    ASSERT_TRUE(WritePhoto(temp / "a.png", 1000, 900));
    viewer.UpdatePreview();
    EXPECT_EQ(viewer.GetDecodeCount(), 2);
    EXPECT_EQ(viewer.GetPixelSizeText(), "1000 x 900");
    viewer.GetList().SelectOnly(1);
    viewer.UpdatePreview();
    EXPECT_EQ(viewer.GetPreview().GetImage().GetWidth(), 500);  // never enlarged
    viewer.GetList().ClearSelectionAndUpdate();
    viewer.UpdatePreview();
    EXPECT_TRUE(viewer.GetPixelSizeText().empty());
    EXPECT_FALSE(viewer.GetPreview().GetImage().IsValid());
}

// Refresh, by F5 and by the refresh menu, reloads the folder tree with the thumbnails: a folder
// made outside the program can be reached at once.
// The folder above the thumbnails shows its names from the places down with "/" between them; the
// setting keeps the display path as before, so a folder remembered before opens again at start.
TEST_F(ViewerWindowTest, TheFolderLabelShowsNamesWithSlashesAndTheRememberedFolderOpens) {
    TempFolder temp;
    const fs::path folder = temp / "holiday";
    fs::create_directory(folder);
    ASSERT_TRUE(WritePhoto(folder / "a.png", 60, 40));
    // The place that holds the folder, and the display path as the setting held it before.
    const std::vector<ShellPlace> places = DefaultShellPlaces();
    const ShellPlace* holder = nullptr;
    for (const ShellPlace& p : places) {
        const std::string root = fs::path(p.path).lexically_normal().string();
        const std::string under = folder.lexically_normal().string();
        // The place with the longest matching root wins, since a folder can lie under several:
        // with places at / and /tmp, a folder /tmp/x/holiday belongs to /tmp. Both sides are
        // normalised first so that the plain text comparison holds.
        if (under.compare(0, root.size(), root) == 0 && (holder == nullptr || root.size() > holder->path.size()))
            holder = &p;
    }
    ASSERT_NE(holder, nullptr);
    std::string remembered = ShellRootName() + "\\" + holder->displayName;
    std::string shown = ShellRootName() + "/" + holder->displayName;
    for (const auto& part : folder.lexically_relative(fs::path(holder->path).lexically_normal())) {
        if (part == ".") continue;
        remembered += "\\" + part.string();
        shown += "/" + part.string();
    }
    // The setting has to be in place before Show creates the page. No OpenFolder call follows, so
    // the count of 1 below proves that the page found the folder itself.
    COptions::GetInstance(true)->viewerPath = remembered;

    Show();
    viewer.GetModel().Stop(false);
    AfxPumpPending();
    EXPECT_EQ(viewer.GetDisplayPath(), remembered);
    EXPECT_EQ(COptions::GetInstance(true)->viewerPath, remembered);
    EXPECT_EQ(viewer.GetModel().GetCount(), 1);
    CWnd* label = viewer.GetDlgItem(CViewerDlg::kFolderId);
    ASSERT_NE(label, nullptr);
    std::string text;
    label->GetWindowText(text);
    EXPECT_EQ(text, shown);
}

TEST_F(ViewerWindowTest, RefreshReloadsTheFolderTreeToo) {
    TempFolder temp;
    fs::create_directory(temp / "old");
    ASSERT_TRUE(WritePhoto(temp / "a.png", 60, 40));
    Open(temp.path());
    // The tree has read the folder's branch, then shows the folder again.
    ASSERT_NE(viewer.GetTree().SelectFolder(temp / "old"), nullptr);
    ASSERT_NE(viewer.GetTree().SelectFolder(temp.path()), nullptr);
    viewer.GetModel().Stop(false);
    AfxPumpPending();
    ASSERT_EQ(viewer.GetModel().GetCount(), 1);
    for (bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "the refresh menu" : "F5");
        const std::string made = temp / (byMenu ? "made-2" : "made-1");
        // The new folder is made after the tree has read this branch, so finding it below depends
        // on the reload.
        fs::create_directory(made);
        ASSERT_TRUE(WritePhoto(temp / (byMenu ? "c.png" : "b.png"), 60, 40));
        if (byMenu) {
            // The hook picks command 1 in place of a real popup. SendMessage returns after the
            // handler has run, so the hook can be removed straight afterwards.
            AfxSetMenuTestHook([](HMENU) -> UINT { return 1; });
            viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kRefreshId, BN_CLICKED), 0);
            AfxSetMenuTestHook(nullptr);
        } else {
            MSG key;
            key.hwnd = viewer.GetSafeHwnd();
            key.message = WM_KEYDOWN;
            key.wParam = VK_F5;
            viewer.PreTranslateMessage(&key);
        }
        viewer.GetModel().Stop(false);
        AfxPumpPending();
        // Folders are not counted: a.png and b.png make 2 after F5, and c.png makes 3 after the
        // menu.
        EXPECT_EQ(viewer.GetModel().GetCount(), byMenu ? 3 : 2);
        EXPECT_NE(viewer.GetTree().SelectFolder(made), nullptr) << made;
        ASSERT_NE(viewer.GetTree().SelectFolder(temp.path()), nullptr);
        viewer.GetModel().Stop(false);
        AfxPumpPending();
    }
}

TEST_F(ViewerWindowTest, TheFullScreenViewSelectsTheShownPhotoAndOpensItForEdit) {
    TempFolder temp;
    // The files are listed by name, so a.png, b.png and c.png are items 0, 1 and 2; an answer of
    // c.png must therefore select 2 although the view was started at 0.
    for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(WritePhoto(temp / name, 60, 40));
    Open(temp.path());
    viewer.SetShowRunner(AnswerShow);
    viewer.GetList().SelectOnly(0);
    g_shown = temp / "c.png";
    g_editAsked = false;
    viewer.ShowFullScreen(0);  // without an editor nothing opens
    EXPECT_EQ(viewer.GetList().GetSelection(), std::vector<int>{2});
    RecordingEditor editor;
    SetBitmapExEditor(&editor);
    g_shown = temp / "b.png";
    g_editAsked = true;
    viewer.ShowFullScreen(2);
    EXPECT_EQ(viewer.GetList().GetSelection(), std::vector<int>{1});
    EXPECT_EQ(editor.opened, std::vector<std::string>{temp / "b.png"});
    viewer.StartSlideShow(1);  // an empty answer leaves the selection
    g_shown.clear();
    viewer.StartSlideShow(1);
    EXPECT_EQ(viewer.GetList().GetSelection(), std::vector<int>{1});
}

TEST_F(ViewerWindowTest, DoubleClickFollowsTheSettingAndEnterStillShowsFullScreen) {
    TempFolder temp;
    for (const char* name : {"a.png", "b.png"}) ASSERT_TRUE(WritePhoto(temp / name, 60, 40));
    Open(temp.path());
    viewer.SetShowRunner(AnswerShow);
    RecordingEditor editor;
    SetBitmapExEditor(&editor);
    COptions* o = COptions::GetInstance(true);
    // With this setting off, a double click sends the photo to the editor. The answer is set to
    // a.png, a different item, so a view that ran by mistake would move the selection from 1 to 0.
    o->viewerFullScreenOn = false;
    viewer.GetList().SelectOnly(1);
    g_shown = temp / "a.png";
    g_editAsked = false;
    viewer.OnAction(&viewer.GetList(), "dclick", "");
    EXPECT_EQ(editor.opened, std::vector<std::string>{temp / "b.png"});
    EXPECT_EQ(viewer.GetList().GetSelection(), std::vector<int>{1});  // no full-screen view ran
    MSG enter{viewer.GetList().GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(viewer.PreTranslateMessage(&enter));
    EXPECT_EQ(viewer.GetList().GetSelection(), std::vector<int>{0});  // the view showed a.png last
    o->viewerFullScreenOn = true;
}

TEST_F(ViewerWindowTest, DraggingTheSplitterToTheEdgeCollapsesAndStoresIt) {
    TempFolder temp;
    ASSERT_TRUE(WritePhoto(temp / "a.png", 60, 40));
    Open(temp.path());
    COptions* o = COptions::GetInstance(true);
    const int left = o->viewerLeft, bottom = o->viewerBottom;
    ASSERT_TRUE(viewer.IsExpanded());
    // The text is the distance moved in pixels: 252 - 40 gives 212, which is stored. The next move
    // of -400 would take the column to -188, so it collapses and the option is switched off.
    viewer.OnAction(&viewer.GetWidthSplitter(), "splitter", "-40");
    EXPECT_EQ(viewer.GetColumnWidth(), 212);
    EXPECT_EQ(o->viewerLeft, 212);
    viewer.OnAction(&viewer.GetWidthSplitter(), "splitter", "-400");
    EXPECT_FALSE(viewer.IsExpanded());
    EXPECT_FALSE(o->viewerExpandOn);
    CRect list;
    viewer.GetList().GetWindowRect(&list);
    // GetWindowRect gives screen coordinates, while the expected left edge of 12 is relative to
    // the page.
    viewer.ScreenToClient(&list);
    EXPECT_EQ(list.left, 12);
    viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CViewerDlg::kExpandId, BN_CLICKED), 0);
    EXPECT_TRUE(viewer.IsExpanded());
    EXPECT_FALSE(o->viewerExpandOn);  // the button itself stores nothing
    o->viewerLeft = left;
    o->viewerBottom = bottom;
    o->viewerExpandOn = true;
}

TEST_F(ViewerWindowTest, TheExifPanelFollowsTheSelectionAndTheTab) {
    TempFolder temp;
    for (const char* name : {"a.jpg", "b.jpg"}) ASSERT_TRUE(WritePhoto(temp / name, 60, 40));
    Open(temp.path());
    viewer.GetList().SelectOnly(0);
    viewer.UpdatePreview();
    viewer.ToggleExifPanel();
    ASSERT_TRUE(viewer.GetExifPanel().IsOpen());
    EXPECT_EQ(viewer.GetExifPanel().GetPath(), temp / "a.jpg");
    // The count is taken once the panel is open, so the difference of 1 covers the second photo
    // alone and shows that the panel adds no counted decode.
    const int decodes = viewer.GetDecodeCount();
    viewer.GetList().SelectOnly(1);
    viewer.UpdatePreview();
    EXPECT_EQ(viewer.GetExifPanel().GetPath(), temp / "b.jpg");
    EXPECT_EQ(viewer.GetDecodeCount(), decodes + 1);
    viewer.OnTabHide();
    EXPECT_FALSE(viewer.GetExifPanel().IsWindowVisible());
    viewer.OnTabShow();
    EXPECT_TRUE(viewer.GetExifPanel().IsWindowVisible());
    // Hiding the tab hid the panel without closing it: this toggle closes it, where a closed panel
    // would have been opened.
    viewer.ToggleExifPanel();
    EXPECT_FALSE(viewer.GetExifPanel().IsOpen());
}

TEST_F(ViewerWindowTest, TheRenameCommandRenamesTheFileThroughItsProperties) {
    TempFolder temp;
    for (const char* name : {"a.png", "b.png"}) ASSERT_TRUE(WritePhoto(temp / name, 60, 40));
    Open(temp.path());
    InstallFrameworkWindowSystem();
    std::string asked;
    // The hook plays the user: it reads the offered name, types another and presses OK. The cast
    // throws if a different dialog turns up. It writes to a local, so it is removed before the
    // test ends.
    AfxSetDialogTestHook([&asked](CDialog& d) {
        auto& dialog = dynamic_cast<CFilePropDlg&>(d);
        asked = GetWindowString(&dialog.GetNameEdit());
        SetWindowTextString(&dialog.GetNameEdit(), "renamed ü");
        return IDOK;
    });
    viewer.GetList().SelectOnly(1);
    viewer.OnAction(&viewer.GetList(), "prop", "");
    AfxSetDialogTestHook(nullptr);
    SetWindowSystem(nullptr);
    // The dialog offers the name without its extension, and .png is kept when the new name is
    // applied.
    EXPECT_EQ(asked, "b");  // the first selected photo's
    EXPECT_FALSE(fs::exists(temp / "b.png"));
    EXPECT_TRUE(fs::exists(temp / "renamed ü.png"));
    EXPECT_EQ(viewer.GetModel().GetFilePath(1), temp / "renamed ü.png");
}

}  // namespace
