#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/menu.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace single_ids;
using Key = CSinglePhotoDlg::TabKey;
using KeyState = CSinglePhotoDlg::TabKeyState;
namespace fs = std::filesystem;

constexpr UINT kF5 = VK_F1 + 4;

KeyState State(std::initializer_list<bool KeyState::*> on) {
    KeyState s;
    for (bool KeyState::*flag : on) s.*flag = true;
    return s;
}

TEST(EditorKeyTable, EachKeyWithItsModifiersRunsItsCommand) {
    const KeyState none;
    const KeyState photo = State({&KeyState::photo});
    const KeyState objects = State({&KeyState::photo, &KeyState::objectPage});
    struct Case {
        const char* what;
        UINT message;
        UINT key;
        bool alt, ctrl, shift;
        KeyState state;
        Key expected;
    } cases[] = {
        {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, true, false, false, none, Key::kFullScreen},
        {"Alt+Shift+Enter", WM_SYSKEYDOWN, VK_RETURN, true, false, true, none, Key::kPass},
        {"Alt+S", WM_SYSKEYDOWN, 'S', true, false, false, photo, Key::kPass},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, false, false, false, none, Key::kEscapeToCanvas},
        {"Esc white balance", WM_KEYDOWN, VK_ESCAPE, false, false, false, State({&KeyState::whiteBalance}),
         Key::kLeaveWhiteBalance},
        {"Enter crop", WM_KEYDOWN, VK_RETURN, false, false, false, State({&KeyState::cropSelection}), Key::kCrop},
        {"Enter no crop", WM_KEYDOWN, VK_RETURN, false, false, false, none, Key::kConsume},
        {"Ctrl+Enter crop", WM_KEYDOWN, VK_RETURN, false, true, false, State({&KeyState::cropSelection}),
         Key::kConsume},
        {"Ctrl+S", WM_KEYDOWN, 'S', false, true, false, photo, Key::kSave},
        {"Ctrl+S no photo", WM_KEYDOWN, 'S', false, true, false, none, Key::kConsume},
        {"S objects", WM_KEYDOWN, 'S', false, false, false, objects, Key::kSelectObjects},
        {"S home", WM_KEYDOWN, 'S', false, false, false, photo, Key::kConsume},
        {"Ctrl+Alt+S", WM_SYSKEYDOWN, 'S', true, true, false, photo, Key::kConsume},
        {"Ctrl+Alt+0", WM_SYSKEYDOWN, '0', true, true, false, none, Key::kZoomActual},
        {"Ctrl+keypad 0", WM_KEYDOWN, VK_NUMPAD0, false, true, false, none, Key::kZoomFit},
        {"0", WM_KEYDOWN, '0', false, false, false, none, Key::kPass},
        {"Ctrl+keypad +", WM_KEYDOWN, VK_ADD, false, true, false, none, Key::kZoomIn},
        {"Ctrl+=", WM_KEYDOWN, VK_OEM_PLUS, false, true, false, none, Key::kZoomIn},
        {"+", WM_KEYDOWN, VK_ADD, false, false, false, none, Key::kPass},
        {"Ctrl+-", WM_KEYDOWN, VK_OEM_MINUS, false, true, false, none, Key::kZoomOut},
        {"Ctrl+keypad -", WM_KEYDOWN, VK_SUBTRACT, false, true, false, none, Key::kZoomOut},
        {"Ctrl+Q", WM_KEYDOWN, 'Q', false, true, false, none, Key::kFullScreen},
        {"A property", WM_KEYDOWN, 'A', false, false, false,
         State({&KeyState::photo, &KeyState::objectPage, &KeyState::properties}), Key::kProperties},
        {"A no property", WM_KEYDOWN, 'A', false, false, false, objects, Key::kPass},
        {"A other page", WM_KEYDOWN, 'A', false, false, false, State({&KeyState::properties}), Key::kPass},
        {"Ctrl+F", WM_KEYDOWN, 'F', false, true, false, none, Key::kFilm},
        {"Ctrl+M", WM_KEYDOWN, 'M', false, true, false, none, Key::kCurves},
        {"Ctrl+W", WM_KEYDOWN, 'W', false, true, false, none, Key::kWhiteBalance},
        {"Ctrl+B", WM_KEYDOWN, 'B', false, true, false, none, Key::kColourBalance},
        {"Ctrl+G", WM_KEYDOWN, 'G', false, true, false, none, Key::kSoftGlow},
        {"Ctrl+E", WM_KEYDOWN, 'E', false, true, false, none, Key::kExif},
        {"E", WM_KEYDOWN, 'E', false, false, false, none, Key::kPass},
        {"Ctrl+Z", WM_KEYDOWN, 'Z', false, true, false, none, Key::kUndo},
        {"Ctrl+Shift+Z", WM_KEYDOWN, 'Z', false, true, true, none, Key::kRedo},
        {"Ctrl+Alt+Z", WM_SYSKEYDOWN, 'Z', true, true, false, none, Key::kRevert},
        {"Ctrl+Shift+Alt+Z", WM_SYSKEYDOWN, 'Z', true, true, true, none, Key::kUndo},
        {"Z", WM_KEYDOWN, 'Z', false, false, false, none, Key::kPass},
        {"Ctrl+Y", WM_KEYDOWN, 'Y', false, true, false, none, Key::kRedo},
        {"Ctrl+C", WM_KEYDOWN, 'C', false, true, false, none, Key::kCopy},
        {"Ctrl+V", WM_KEYDOWN, 'V', false, true, false, none, Key::kPaste},
        {"Page Up", WM_KEYDOWN, VK_PRIOR, false, true, false, photo, Key::kPass},
        {"Page Down", WM_KEYDOWN, VK_NEXT, false, false, false, photo, Key::kPass},
        {"Delete selection", WM_KEYDOWN, VK_DELETE, false, false, false, State({&KeyState::objectsSelected}),
         Key::kDeleteObjects},
        {"Delete nothing", WM_KEYDOWN, VK_DELETE, false, false, false, none, Key::kConsume},
        {"F5", WM_KEYDOWN, kF5, false, false, false, none, Key::kRefresh},
        {"Ctrl+F5", WM_KEYDOWN, kF5, false, true, false, none, Key::kRefreshClearCache},
        {"X", WM_KEYDOWN, 'X', false, false, false, photo, Key::kPass},
        {"key up", WM_KEYUP, VK_RETURN, false, false, false, none, Key::kPass},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSinglePhotoDlg::ClassifyKey(c.message, c.key, c.alt, c.ctrl, c.shift, c.state), c.expected)
            << c.what;
    }
}

// The tab as a page of a recording main window, in a shown top-level window.
class EditorTabDispatchWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        folder = fs::temp_directory_path() / FormatString("editor-dispatch-%d", int(getpid()));
        fs::create_directories(folder);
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
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    void LoadPhoto(int w, int h) {
        BitmapEx photo = PatternPhoto(w, h);
        const std::string path = (folder / FormatString("photo-%dx%d.png", w, h)).string();
        ASSERT_TRUE(photo.Save(path, false, 95, nullptr));
        ASSERT_TRUE(tab.LoadFile(path));
    }
    bool Key(UINT key, bool ctrl = false, bool alt = false, bool shift = false) {
        MSG msg{tab.GetCanvas().GetSafeHwnd(), alt ? UINT(WM_SYSKEYDOWN) : UINT(WM_KEYDOWN), key, 1};
        return tab.HandleKey(msg, ctrl, shift);
    }
    void SelectToolTab(int page) {
        tab.GetToolTabs().SetCurSel(page);
        tab.OnToolTabChange();
    }

    fs::path folder;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    CSinglePhotoDlg tab;
};

TEST_F(EditorTabDispatchWindowTest, KeysChangeTheZoomThePageAndTheInformationWindow) {
    LoadPhoto(1600, 1200);
    CSingleCanvas& canvas = tab.GetCanvas();
    EXPECT_TRUE(Key('0', true, true));
    EXPECT_FLOAT_EQ(canvas.GetZoom(), 1.0f);
    EXPECT_TRUE(Key(VK_NUMPAD0, true));
    const float fit = canvas.GetZoom();
    EXPECT_LT(fit, 1.0f);
    EXPECT_TRUE(Key(VK_ADD, true));
    EXPECT_GT(canvas.GetZoom(), fit);
    EXPECT_TRUE(Key(VK_OEM_MINUS, true));
    EXPECT_FLOAT_EQ(canvas.GetZoom(), fit);
    EXPECT_FALSE(Key('0'));
    EXPECT_FLOAT_EQ(canvas.GetZoom(), fit);

    EXPECT_TRUE(Key('W', true));
    EXPECT_TRUE(tab.IsWhiteBalanceShown());
    EXPECT_TRUE(tab.GetWhiteBalancePanel().IsWindowVisible());
    EXPECT_EQ(canvas.GetMode(), kModeClick);
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_FALSE(tab.IsWhiteBalanceShown());
    EXPECT_FALSE(tab.GetWhiteBalancePanel().IsWindowVisible());

    EXPECT_FALSE(tab.IsExifWindowOpen());
    EXPECT_TRUE(Key('E', true));
    EXPECT_TRUE(tab.IsExifWindowOpen());
    EXPECT_TRUE(Key('E', true));
    EXPECT_FALSE(tab.IsExifWindowOpen());

    // Enter never reaches the dialog's default button; unknown keys pass on.
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_FALSE(Key('X'));
    EXPECT_FALSE(Key(VK_PRIOR));
}

TEST_F(EditorTabDispatchWindowTest, AKeyPressOnTheCanvasReachesTheTabFirst) {
    LoadPhoto(300, 200);
    ASSERT_TRUE(Key('W', true));
    ASSERT_TRUE(tab.IsWhiteBalanceShown());
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    e->key.keyval = GDK_KEY_Escape;
    e->key.send_event = TRUE;
    tab.GetCanvas().HandleGdkEvent(e);
    gdk_event_free(e);
    EXPECT_FALSE(tab.IsWhiteBalanceShown());
}

TEST_F(EditorTabDispatchWindowTest, KeysOfWindowsAboveTheTabAreLeftToThem) {
    LoadPhoto(300, 200);
    CWnd popup;
    ASSERT_TRUE(popup.Create("lumidrafts.EditorPopup", "popup", WS_POPUP, CRect(0, 0, 50, 50), &tab, 0));
    MSG inPopup{popup.GetSafeHwnd(), WM_KEYDOWN, 'S', 1};
    EXPECT_FALSE(tab.PreTranslateMessage(&inPopup));
    MSG onCanvas{tab.GetCanvas().GetSafeHwnd(), WM_KEYDOWN, 'S', 1};
    EXPECT_TRUE(tab.PreTranslateMessage(&onCanvas));
    popup.DestroyWindow();
}

TEST_F(EditorTabDispatchWindowTest, WhiteBalanceStripEventsRefreshAndItsCancelLeavesTheMode) {
    LoadPhoto(300, 200);
    ASSERT_TRUE(Key('W', true));
    tab.OnAction(&tab.GetWhiteBalancePanel(), "other", "");
    EXPECT_TRUE(tab.IsWhiteBalanceShown());
    tab.OnAction(&tab.GetWhiteBalancePanel(), "filterCancel", "");
    EXPECT_FALSE(tab.IsWhiteBalanceShown());
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&tab.GetCanvas()));
}

TEST_F(EditorTabDispatchWindowTest, RotateTurnsTheSelectedObjectOnlyWithOneAngle) {
    LoadPhoto(400, 300);
    SelectToolTab(CSinglePhotoDlg::kPageObject);
    CSingleCanvas& canvas = tab.GetCanvas();
    const CRect place(20, 20, 120, 100);
    ASSERT_TRUE(canvas.AddPictureObject(PatternPhoto(50, 40), &place));
    ASSERT_TRUE(canvas.HasSingleSelection());
    CPhoObj* object = canvas.GetSelection().front();
    struct Case {
        const char* event;
        float angle;
    } cases[] = {
        {"rotate 45", 45.0f},     {"rotate\t30\r\n", 30.0f}, {"rotate", 30.0f},
        {"rotate 90 180", 30.0f}, {"rotate x", 30.0f},       {"rotate 315", 315.0f},
    };
    for (const Case& c : cases) {
        tab.OnAction(&canvas, c.event, "");
        EXPECT_FLOAT_EQ(object->GetAngle(), c.angle) << c.event;
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas)) << c.event;
    }
    // Events of another source are not the canvas's.
    tab.OnAction(&tab, "rotate 90", "");
    EXPECT_FLOAT_EQ(object->GetAngle(), 315.0f);
}

TEST_F(EditorTabDispatchWindowTest, ColourPickSetsTheLineOrBrushColourOfItsPage) {
    LoadPhoto(200, 100);
    CSingleCanvas& canvas = tab.GetCanvas();
    auto& lineButton = *static_cast<CColourButton*>(tab.GetControl(kLineColour));
    auto& brushButton = *static_cast<CColourButton*>(tab.GetControl(kBrushColour));
    options->lineColor = RGB(1, 1, 1);
    options->brushColor = RGB(2, 2, 2);

    SelectToolTab(CSinglePhotoDlg::kPageCrop);
    tab.OnAction(&canvas, "colorpick", "255 10 20 30");
    EXPECT_EQ(options->lineColor, RGB(1, 1, 1));
    EXPECT_EQ(options->brushColor, RGB(2, 2, 2));

    SelectToolTab(CSinglePhotoDlg::kPageObject);
    for (const char* bad : {"255 10 20", "255 10 20 30 40", "255 a 20 30", ""}) {
        tab.OnAction(&canvas, "colorpick", bad);
        EXPECT_EQ(options->lineColor, RGB(1, 1, 1)) << bad;
    }
    tab.OnAction(&canvas, "colorpick", "255 10 20 30");
    EXPECT_EQ(options->lineColor, RGB(10, 20, 30));
    EXPECT_EQ(lineButton.GetColour(), RGB(10, 20, 30));
    EXPECT_EQ(options->brushColor, RGB(2, 2, 2));

    SelectToolTab(CSinglePhotoDlg::kPageTools);
    tab.OnAction(&canvas, "colorpick", "255\t40\n50 60");
    EXPECT_EQ(options->brushColor, RGB(40, 50, 60));
    EXPECT_EQ(brushButton.GetColour(), RGB(40, 50, 60));
    EXPECT_EQ(options->lineColor, RGB(10, 20, 30));
}

TEST_F(EditorTabDispatchWindowTest, AThumbnailChosenInThePanelOpensUnlessItIsOnShow) {
    LoadPhoto(40, 30);
    const std::string first = tab.GetCanvas().GetFilePath();
    LoadPhoto(50, 20);
    const std::string second = tab.GetCanvas().GetFilePath();
    CPhotoListDlg& panel = tab.GetPhotoList();
    panel.GetModel().AddFiles({first, second});
    ASSERT_EQ(panel.GetModel().GetFilePath(0), first);
    panel.GetList().AddToSelection(0);
    tab.OnAction(&panel, "selchange", "");
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), first);
    // The photo on show again: nothing happens, not even the question about its changes.
    tab.GetCanvas().ApplySimpleOperation(1);
    ASSERT_TRUE(tab.GetCanvas().IsModified());
    for (const char* event : {"edit", "dclick", "selchange"}) tab.OnAction(&panel, event, "");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(tab.GetCanvas().IsModified());
    // An event of another name from the panel chooses nothing.
    tab.OnAction(&panel, "other", "");
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditorTabDispatchWindowTest, PanelLayoutEventsStoreTheLayout) {
    options->singleLeft = -5;
    tab.OnAction(&tab.GetPhotoList(), "splitterV", "");
    int width = 0, treeHeight = 0;
    bool expanded = false;
    tab.GetPhotoList().GetLayout(width, treeHeight, expanded);
    EXPECT_EQ(options->singleLeft, width);
    EXPECT_EQ(options->singleTop, treeHeight);
    EXPECT_EQ(options->singleExpandOn, expanded);
}

TEST_F(EditorTabDispatchWindowTest, ButtonsAndListsReachTheirCommands) {
    LoadPhoto(1600, 1200);
    CSingleCanvas& canvas = tab.GetCanvas();
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(kActualSize, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(canvas.GetZoom(), 1.0f);
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(kFit, BN_CLICKED), 0);
    EXPECT_LT(canvas.GetZoom(), 1.0f);
    // The tab strip's change shows the chosen group; the changing notice always allows it.
    tab.GetToolTabs().SetCurSel(CSinglePhotoDlg::kPageCrop);
    NMHDR change{tab.GetToolTabs().GetSafeHwnd(), UINT_PTR(kToolTabs), UINT(TCN_SELCHANGING)};
    EXPECT_EQ(tab.SendMessage(WM_NOTIFY, kToolTabs, reinterpret_cast<LPARAM>(&change)), 0);
    change.code = UINT(TCN_SELCHANGE);
    tab.SendMessage(WM_NOTIFY, kToolTabs, reinterpret_cast<LPARAM>(&change));
    EXPECT_TRUE(tab.GetControl(kCropRatioList)->IsWindowVisible());
    EXPECT_FALSE(tab.GetControl(kSepia)->IsWindowVisible());
    EXPECT_EQ(canvas.GetMode(), kModeCrop);
}

std::string Text(const std::string& key) { return CLangs::GetInstance(true)->GetText(key); }

using Rows = CSinglePhotoDlg::MenuRows;
using Row = CSinglePhotoDlg::MenuRow;

const Row* FindItem(const Rows& rows, int id) {
    for (const Row& r : rows) {
        if (r.kind == Row::kItem && r.id == id) return &r;
    }
    return nullptr;
}

// The rows of the sub-menu that holds the item, from its start to its end.
Rows SubMenuOf(const Rows& rows, int id) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != Row::kItem || rows[i].id != id) continue;
        size_t begin = i;
        while (begin > 0 && rows[begin].kind != Row::kBegin) --begin;
        size_t end = i;
        while (end < rows.size() && rows[end].kind != Row::kEnd) ++end;
        return Rows(rows.begin() + long(begin), rows.begin() + long(end) + 1);
    }
    return {};
}

// Every label of the rows has its text in the language table.
void ExpectAllTextsKnown(const Rows& rows) {
    for (const Row& r : rows) EXPECT_EQ(r.text.find("-unknown>"), std::string::npos) << r.id << " " << r.text;
}

TEST(EditorMenuTexts, EveryMenuLabelHasItsText) {
    ExpectAllTextsKnown(CSinglePhotoDlg::FilterMenuRows({"/s/a.png"}, {"b.png"}));
    ExpectAllTextsKnown(CSinglePhotoDlg::BrightMenuRows());
    for (const char* key : {"editor.currentfolder", "editor.editfolder", "wallpaper.query"})
        EXPECT_EQ(Text(key).find("-unknown>"), std::string::npos) << key;
}

TEST(EditorFilterMenu, TheRecordsGiveTheItemsWithTheirTemplateLabels) {
    const Rows rows = CSinglePhotoDlg::FilterMenuRows({}, {});
    int depth = 0;
    std::set<int> ids;
    for (const Row& r : rows) {
        depth += r.kind == Row::kBegin ? 1 : r.kind == Row::kEnd ? -1 : 0;
        ASSERT_GE(depth, 0);
        if (r.kind != Row::kItem) continue;
        EXPECT_TRUE(r.enabled && !r.checked) << r.id;
        EXPECT_TRUE(ids.insert(r.id).second) << "twice: " << r.id;
    }
    EXPECT_EQ(depth, 0);
    // 92 records: 67 items, 22 separators and sub-menu bounds, and the three file-based sub-menus
    // with their fixed items (the vignetting dialog and ten presets, the old-photo dialog, the
    // texture folder).
    EXPECT_EQ(ids.size(), 67u + 11u + 1u + 1u);
    ASSERT_EQ(rows.front().kind, Row::kBegin);
    EXPECT_EQ(rows.front().text, Text("filter.film"));

    struct Case {
        int id;
        std::string label;
    } cases[] = {
        {13, Text("filter.film") + "\tCtrl-F"},
        {14, Text("filter.filmcinema") + " - " + Text("filter.low")},
        {31, Text("filter.filmagfa") + " - " + Text("filter.high")},
        {69, Text("filter.boxleftside") + " - " + Text("filter.high")},
        {74, Text("vignetting.title")},
        {300, "#1"},
        {309, "#10"},
        {72, Text("filter.old")},
        {76, Text("editor.explorertexture")},
        {43, Text("filter.monochromeengraving")},
        {5, Text("filter.high")},
    };
    for (const Case& c : cases) {
        const Row* item = FindItem(rows, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text, c.label) << c.id;
    }
    // Without files: the texture sub-menu holds only its folder item, the old-photo one its
    // dialog item and the separator.
    const Rows texture = SubMenuOf(rows, 76);
    ASSERT_EQ(texture.size(), 3u);
    EXPECT_EQ(texture[0].text, Text("filter.texture"));
    const Rows old = SubMenuOf(rows, 72);
    ASSERT_EQ(old.size(), 4u);
    EXPECT_EQ(old[2].kind, Row::kSeparator);
}

TEST(EditorFilterMenu, FoundFilesFillTheOldPhotoAndTextureSubMenus) {
    const Rows rows = CSinglePhotoDlg::FilterMenuRows({"/x/scratch/dust.png", "/x/scratch/Lines.PNG"}, {"a.PNG"});
    const Rows old = SubMenuOf(rows, 72);
    ASSERT_EQ(old.size(), 6u);
    EXPECT_EQ(old[3].id, 200);
    EXPECT_EQ(old[3].text, "dust");
    EXPECT_EQ(old[4].id, 201);
    EXPECT_EQ(old[4].text, "Lines");
    const Rows texture = SubMenuOf(rows, 400);
    ASSERT_EQ(texture.size(), 5u);
    EXPECT_EQ(texture[1].text, "a.PNG");
    EXPECT_EQ(texture[2].kind, Row::kSeparator);
    EXPECT_EQ(texture[3].id, 76);
}

TEST(EditorFilterMenu, TheTextureScanTakesOnlyImageFiles) {
    const fs::path folder = fs::temp_directory_path() / FormatString("editor-textures-%d", int(getpid()));
    fs::create_directories(folder / "inner.png");
    for (const char* name : {"Paper.PNG", "notes.txt", "canvas.JpEg", "grain.gif", "noext", "old.bmp.bak"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> found = CSinglePhotoDlg::ListPaperTextures(folder.string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Paper.PNG", "canvas.JpEg", "grain.gif"}));
    EXPECT_TRUE(CSinglePhotoDlg::ListPaperTextures((folder / "missing").string()).empty());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST(EditorBrightMenu, TonePresetsAndDesaturationFollowTheirIds) {
    struct Case {
        int id;
        bool preset;
        int mode, strength;
        bool grayMask;
    } cases[] = {
        {4, false, 0, 0, false}, {5, true, 4, 20, false},  {7, true, 4, 60, false}, {8, true, 4, 20, true},
        {10, true, 4, 60, true}, {11, true, 3, 20, false}, {15, true, 3, 40, true}, {19, true, 2, 60, false},
        {22, true, 2, 60, true}, {23, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        CSinglePhotoDlg::TonePreset tone;
        ASSERT_EQ(CSinglePhotoDlg::TonePresetFor(c.id, tone), c.preset) << c.id;
        if (!c.preset) continue;
        EXPECT_EQ(tone.mode, c.mode) << c.id;
        EXPECT_EQ(tone.strength, c.strength) << c.id;
        EXPECT_EQ(tone.grayMask, c.grayMask) << c.id;
    }
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(23), -20);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(25), -60);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(32), -200);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(22), 0);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(33), 0);

    const Rows rows = CSinglePhotoDlg::BrightMenuRows();
    ASSERT_NE(FindItem(rows, 25), nullptr);
    EXPECT_EQ(FindItem(rows, 25)->text, "-3");
    EXPECT_EQ(FindItem(rows, 32)->text, "-10");
    EXPECT_EQ(FindItem(rows, 15)->text, Text("filter.midgray"));
    EXPECT_EQ(SubMenuOf(rows, 15).front().text, Text("filter.brighten"));
    EXPECT_EQ(FindItem(rows, 125)->text, Text("curves.rgb") + "\tCtrl-M");
    EXPECT_EQ(FindItem(rows, 129)->text, Text("filter.whitebalance") + "\tCtrl-W");
    EXPECT_EQ(FindItem(rows, 124)->text, Text("filter.colorbalance") + "\tCtrl-B");
    EXPECT_NE(FindItem(rows, 141), nullptr);
}

TEST_F(EditorTabDispatchWindowTest, FilterMenuItemsApplyTheirStep) {
    LoadPhoto(120, 160);
    CSingleCanvas& canvas = tab.GetCanvas();
    const fs::path textures = folder / "texture";
    const fs::path scratch = folder / "scratch";
    fs::create_directories(textures / "sub.png");
    fs::create_directories(scratch);
    ASSERT_TRUE(PatternPhoto(40, 30).Save((textures / "weave.PNG").string(), false, 95, nullptr));
    std::ofstream(textures / "readme.txt") << "not a texture";
    // A landscape texture over the upright photo.
    ASSERT_TRUE(PatternPhoto(80, 40).Save((scratch / "dust.png").string(), false, 95, nullptr));
    setenv("LUMIDRAFTS_TEXTURE_DIR", textures.c_str(), 1);
    setenv("LUMIDRAFTS_SCRATCH_DIR", scratch.c_str(), 1);

    struct Case {
        UINT id;
        int code;
    } cases[] = {{400, 25}, {309, 44}, {200, 45}, {66, 63}, {16, 13}};
    for (const Case& c : cases) {
        const uint64_t before = ImageHash(canvas.GetPhoto());
        const int steps = canvas.GetHistory().GetCount();
        AfxSetMenuTestHook([&](HMENU) { return c.id; });
        tab.ShowFilterMenu();
        EXPECT_EQ(canvas.GetState().opCode, c.code) << c.id;
        EXPECT_EQ(canvas.GetHistory().GetCount(), steps + 1) << c.id;
        EXPECT_NE(ImageHash(canvas.GetPhoto()), before) << c.id;
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas)) << c.id;
    }
    // Nothing chosen, or a texture that is gone, changes nothing but still hands back the focus.
    fs::remove(textures / "weave.PNG");
    for (UINT id : {0u, 400u, 401u}) {
        const int steps = canvas.GetHistory().GetCount();
        tab.SetFocus();
        AfxSetMenuTestHook([&](HMENU) { return id; });
        tab.ShowFilterMenu();
        EXPECT_EQ(canvas.GetHistory().GetCount(), steps) << id;
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas)) << id;
    }
}

TEST_F(EditorTabDispatchWindowTest, BrightMenuPresetsAreOneStepEach) {
    LoadPhoto(100, 80);
    CSingleCanvas& canvas = tab.GetCanvas();
    struct Case {
        int id;
        int code;
    } cases[] = {{15, 48}, {19, 48}, {25, 69}, {3, 16}};
    for (const Case& c : cases) {
        const int steps = canvas.GetHistory().GetCount();
        tab.RunBrightItem(c.id);
        EXPECT_EQ(canvas.GetState().opCode, c.code) << c.id;
        EXPECT_EQ(canvas.GetHistory().GetCount(), steps + 1) << c.id;
    }
    tab.RunBrightItem(129);
    EXPECT_TRUE(tab.IsWhiteBalanceShown());
}

TEST_F(EditorTabDispatchWindowTest, ZoomMenuChecksTheCurrentStepAndTakesTheChosenOne) {
    std::vector<float> steps;
    EXPECT_TRUE(tab.ZoomMenuRows(steps).empty());
    LoadPhoto(1600, 1200);
    CSingleCanvas& canvas = tab.GetCanvas();
    tab.OnZoomFit();
    Rows rows = tab.ZoomMenuRows(steps);
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.size(), steps.size());
    int checked = 0, window = 0;
    size_t other = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        checked += rows[i].checked;
        if (rows[i].text.size() > 9 && rows[i].text.substr(rows[i].text.size() - 9) == " (Window)") {
            ++window;
            EXPECT_TRUE(rows[i].checked);
        } else if (steps[i] > 1.0f) {
            other = i;
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(window, 1);
    ASSERT_GT(other, 0u);
    AfxSetMenuTestHook([&](HMENU) { return UINT(other + 1); });
    tab.ShowZoomMenu();
    EXPECT_FLOAT_EQ(canvas.GetZoom(), steps[other]);
    EXPECT_EQ(GetWindowString(tab.GetControl(kZoomText)), FormatString("%d%%", int(steps[other] * 100.0f)));
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas));

    // The zoom label has no input of its own: a click on the tab where it stands opens the menu.
    int shown = 0;
    AfxSetMenuTestHook([&](HMENU) {
        ++shown;
        return 0u;
    });
    CRect label;
    tab.GetControl(kZoomText)->GetWindowRect(&label);
    tab.ScreenToClient(&label);
    tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left + 2, label.top + 2));
    EXPECT_EQ(shown, 1);
    tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left - 40, label.top + 2));
    EXPECT_EQ(shown, 1);
}

// A print tab that keeps what it was handed.
class KeptPrints : public BitmapExPrintInterface {
public:
    void AddImage(BitmapEx& image, const std::string& name) override {
        sizes.push_back(CSize(image.GetWidth(), image.GetHeight()));
        names.push_back(name);
    }
    void AddFiles(const std::vector<std::string>&) override {}
    std::vector<CSize> sizes;
    std::vector<std::string> names;
};

TEST_F(EditorTabDispatchWindowTest, FileMenuEnablesByPhotoAndPrintsToTheRegisteredTab) {
    auto enabled = [this] {
        std::set<int> on;
        for (const Row& r : tab.FileMenuRows()) {
            if (r.kind == Row::kItem && r.enabled) on.insert(r.id);
        }
        on.erase(3);  // follows the clipboard
        return on;
    };
    EXPECT_EQ(enabled(), (std::set<int>{1, 7}));
    ExpectAllTextsKnown(tab.FileMenuRows());
    // Without a print tab printing does nothing.
    SetBitmapExPrinter(nullptr);
    tab.RunFileItem(4);

    LoadPhoto(90, 60);
    EXPECT_EQ(enabled(), (std::set<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
    KeptPrints prints;
    SetBitmapExPrinter(&prints);
    tab.RunFileItem(4);
    BitmapEx pasted = PatternPhoto(30, 20);
    ASSERT_TRUE(tab.LoadBitmap(pasted));
    tab.RunFileItem(4);
    SetBitmapExPrinter(nullptr);
    ASSERT_EQ(prints.names.size(), 2u);
    EXPECT_EQ(prints.names[0], "photo-90x60.png");
    EXPECT_EQ(prints.sizes[0], CSize(90, 60));
    EXPECT_EQ(prints.names[1], "");

    // The wallpaper asks first; No changes nothing.
    messageAnswer = IDNO;
    tab.RunFileItem(9);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Text("wallpaper.query"));
}

}  // namespace
