/*
 * Checks how input and events find their command in the editor tab. ClassifyKey is tested first as
 * a plain table from message, key, modifiers and state to a command, with no window. The window
 * tests then send keys, GDK events, OnAction events from the canvas and panels, and WM_COMMAND or
 * WM_NOTIFY messages, and look at the zoom, pages, options and open photo that result. Events
 * carry their source, a name and a text argument; the tab acts on them according to the source and
 * the page on show.
 */
#include "tests/lumidrafts/editor/single_photo_tab_fixture.h"

#include <fstream>
#include <gtk/gtk.h>

namespace {

using namespace single_ids;
using Key = CSinglePhotoDlg::TabKey;
using KeyState = CSinglePhotoDlg::TabKeyState;

// The function key codes are consecutive, so F1 plus 4 is F5.
constexpr UINT kF5 = VK_F1 + 4;

// Builds a state from pointers to its bool members. Flags not listed keep their default, so a row
// names just the conditions it depends on.
KeyState State(std::initializer_list<bool KeyState::*> on) {
    KeyState s;
    for (bool KeyState::*flag : on) s.*flag = true;
    return s;
}

// Two results run no command: kPass lets the key go on, kConsume stops it at the tab. Ctrl+S shows
// the difference: it saves with a photo and is consumed without one. With Ctrl+Z the modifiers
// choose the command: Shift gives redo, Alt gives revert, and both together give undo again.
TEST(EditorKeyTable, EachKeyWithItsModifiersRunsItsCommand) {
    const KeyState none;
    const KeyState photo = State({&KeyState::photo});
    // The object page rows need the photo flag too: S selects objects with both flags set and is
    // consumed with the photo flag alone.
    const KeyState objects = State({&KeyState::photo, &KeyState::objectPage});
    struct Case {
        const char* what;
        // Combinations with Alt are listed as WM_SYSKEYDOWN, the message Windows sends while Alt
        // is held; the others use WM_KEYDOWN, apart from the key-up row, which must pass.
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

// Adds nothing to its base; it gives these window tests a suite name of their own.
class EditorTabDispatchWindowTest : public EditorTabPageWindowTest {};

// Inside the fixture's tests Key(...) is the fixture's helper, which hides the alias of the same
// name above. Its arguments are the key, Ctrl and Alt, and it returns whether the tab took the
// key.
TEST_F(EditorTabDispatchWindowTest, KeysChangeTheZoomThePageAndTheInformationWindow) {
    LoadPhoto(1600, 1200);
    CSingleCanvas& canvas = tab.GetCanvas();
    EXPECT_TRUE(Key('0', true, true));
    EXPECT_FLOAT_EQ(canvas.GetZoom(), 1.0f);
    // The photo is larger than the canvas, so fitting it must give a zoom below 1. One step in and
    // one step out then have to come back to this same value.
    EXPECT_TRUE(Key(VK_NUMPAD0, true));
    const float fit = canvas.GetZoom();
    EXPECT_LT(fit, 1.0f);
    EXPECT_TRUE(Key(VK_ADD, true));
    EXPECT_GT(canvas.GetZoom(), fit);
    EXPECT_TRUE(Key(VK_OEM_MINUS, true));
    EXPECT_FLOAT_EQ(canvas.GetZoom(), fit);
    // Without Ctrl the digit is passed on, and the zoom must not move.
    EXPECT_FALSE(Key('0'));
    EXPECT_FLOAT_EQ(canvas.GetZoom(), fit);

    EXPECT_TRUE(Key('W', true));
    EXPECT_TRUE(tab.IsWhiteBalanceShown());
    EXPECT_TRUE(tab.GetWhiteBalancePanel().IsWindowVisible());
    // The white balance strip puts the canvas in the click mode while it is shown.
    EXPECT_EQ(canvas.GetMode(), kModeClick);
    // Escape leaves the strip here because the white balance flag is set; without it the same key
    // gives kEscapeToCanvas.
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_FALSE(tab.IsWhiteBalanceShown());
    EXPECT_FALSE(tab.GetWhiteBalancePanel().IsWindowVisible());

    EXPECT_FALSE(tab.IsExifWindowOpen());
    EXPECT_TRUE(Key('E', true));
    EXPECT_TRUE(tab.IsExifWindowOpen());
    // The same key opens and closes the window, so the second press must also report that it was
    // taken.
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
    // gdk_event_new fills the other fields with zero. The test owns the event and frees it after
    // the canvas has handled it.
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
    // S with a photo loaded is taken by the tab on the home page and on the object page alike. The
    // different results below therefore come from the target window and not from the key.
    MSG inPopup{popup.GetSafeHwnd(), WM_KEYDOWN, 'S', 1};
    EXPECT_FALSE(tab.PreTranslateMessage(&inPopup));
    MSG onCanvas{tab.GetCanvas().GetSafeHwnd(), WM_KEYDOWN, 'S', 1};
    EXPECT_TRUE(tab.PreTranslateMessage(&onCanvas));
    popup.DestroyWindow();
}

TEST_F(EditorTabDispatchWindowTest, WhiteBalanceStripEventsRefreshAndItsCancelLeavesTheMode) {
    LoadPhoto(300, 200);
    ASSERT_TRUE(Key('W', true));
    // An event name other than the cancel leaves the strip open.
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
    // The new picture becomes the selection, which the next lines rely on to reach the object
    // whose angle is checked.
    const CRect place(20, 20, 120, 100);
    ASSERT_TRUE(canvas.AddPictureObject(PatternPhoto(50, 40), &place));
    ASSERT_TRUE(canvas.HasSingleSelection());
    CPhoObj* object = canvas.GetSelection().front();
    // The rows build on each other. After the tab-separated 30 with its line end is accepted, the
    // events with no angle, two angles or a word must leave 30 in place, and 315 shows that a
    // valid event still works after them.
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
        // The canvas gets the focus back even when the angle was refused.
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
    // Two different start colours show which of the two options an event changed and that the
    // other kept its value.
    options->lineColor = RGB(1, 1, 1);
    options->brushColor = RGB(2, 2, 2);

    SelectToolTab(CSinglePhotoDlg::kPageCrop);
    // The crop page has no colour to set, so a well-formed pick must leave both options alone.
    tab.OnAction(&canvas, "colorpick", "255 10 20 30");
    EXPECT_EQ(options->lineColor, RGB(1, 1, 1));
    EXPECT_EQ(options->brushColor, RGB(2, 2, 2));

    SelectToolTab(CSinglePhotoDlg::kPageObject);
    // Too few fields, too many, one that is not a number, and none at all: each is refused as a
    // whole, with no part of it stored.
    for (const char* bad : {"255 10 20", "255 10 20 30 40", "255 a 20 30", ""}) {
        tab.OnAction(&canvas, "colorpick", bad);
        EXPECT_EQ(options->lineColor, RGB(1, 1, 1)) << bad;
    }
    // The first of the four fields does not enter the stored colour: 255 10 20 30 becomes RGB(10,
    // 20, 30). The button is updated together with the option.
    tab.OnAction(&canvas, "colorpick", "255 10 20 30");
    EXPECT_EQ(options->lineColor, RGB(10, 20, 30));
    EXPECT_EQ(lineButton.GetColour(), RGB(10, 20, 30));
    EXPECT_EQ(options->brushColor, RGB(2, 2, 2));

    SelectToolTab(CSinglePhotoDlg::kPageTools);
    // A tab and a line break separate the fields as well as a space does.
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
    // The next line picks the thumbnail by index, so the order in the panel has to be known first.
    ASSERT_EQ(panel.GetModel().GetFilePath(0), first);
    panel.GetList().AddToSelection(0);
    tab.OnAction(&panel, "selchange", "");
    EXPECT_EQ(tab.GetCanvas().GetFilePath(), first);
    // The photo on show again: nothing happens, not even the question about its changes.
    tab.GetCanvas().ApplySimpleOperation(1);
    // With unsaved changes, an attempt to load the photo again would raise the question and leave
    // an entry in messages.
    ASSERT_TRUE(tab.GetCanvas().IsModified());
    for (const char* event : {"edit", "dclick", "selchange"}) tab.OnAction(&panel, event, "");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(tab.GetCanvas().IsModified());
    // An event of another name from the panel chooses nothing.
    tab.OnAction(&panel, "other", "");
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditorTabDispatchWindowTest, ThePanelMarksThePhotoOnShowHoweverItWasOpenedOrNot) {
    // Otherwise the panel marks a photo that is not on show, and a second click on it, which
    // changes no selection, cannot open it.
    LoadPhoto(40, 30);
    const std::string shown = tab.GetCanvas().GetFilePath();
    LoadPhoto(50, 20);
    const std::string other = tab.GetCanvas().GetFilePath();
    const std::string broken = (folder / "broken.jpg").string();
    { std::ofstream(broken) << "not a photo"; }
    // The second LoadPhoto left the other photo on the canvas; this brings the first one back, so
    // that row 0 is the photo on show.
    ASSERT_TRUE(tab.LoadFile(shown));
    CPhotoListDlg& panel = tab.GetPhotoList();
    panel.GetModel().AddFiles({shown, other, broken});
    panel.GetList().SelectItem(0);
    struct Case {
        const char* name;
        int chosen;
        bool modified;
        int answer;
    } cases[] = {
        {"question cancelled", 1, true, IDCANCEL},
        {"undecodable file", 2, false, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.modified) tab.GetCanvas().ApplySimpleOperation(1);
        messageAnswer = c.answer;
        // The selection moves before the event is sent, as with a real click. If the photo then
        // does not open, the tab has to move the mark back to the row of the photo on show.
        panel.GetList().SelectItem(c.chosen);
        tab.OnAction(&panel, "selchange", "");
        EXPECT_EQ(messages.size(), 1u);
        // Cleared so that the next row again counts just its own message.
        messages.clear();
        EXPECT_EQ(tab.GetCanvas().GetFilePath(), shown);
        EXPECT_EQ(panel.GetSelectedFile(), shown);
    }
    // A photo opened another way (here a drop) is the one the panel marks.
    messageAnswer = IDNO;
    tab.OnDropFiles(static_cast<CWnd*>(&tab), {other});
    ASSERT_EQ(tab.GetCanvas().GetFilePath(), other);
    EXPECT_EQ(panel.GetSelectedFile(), other);
}

TEST_F(EditorTabDispatchWindowTest, PanelLayoutEventsStoreTheLayout) {
    // The panel cannot report this width, so the equality below proves that the event stored a new
    // value.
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
    // Sent as a button sends it, with the control id and BN_CLICKED packed into wParam, so the
    // route from message to command is tested and not just the method.
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(kActualSize, BN_CLICKED), 0);
    EXPECT_FLOAT_EQ(canvas.GetZoom(), 1.0f);
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(kFit, BN_CLICKED), 0);
    EXPECT_LT(canvas.GetZoom(), 1.0f);
    // The tab strip's change shows the chosen group; the changing notice always allows it.
    tab.GetToolTabs().SetCurSel(CSinglePhotoDlg::kPageCrop);
    // A Win32 tab control sends no notices when code changes its selection, so both are sent by
    // hand. For TCN_SELCHANGING a result of 0 allows the change.
    NMHDR change{tab.GetToolTabs().GetSafeHwnd(), UINT_PTR(kToolTabs), UINT(TCN_SELCHANGING)};
    EXPECT_EQ(tab.SendMessage(WM_NOTIFY, kToolTabs, reinterpret_cast<LPARAM>(&change)), 0);
    change.code = UINT(TCN_SELCHANGE);
    tab.SendMessage(WM_NOTIFY, kToolTabs, reinterpret_cast<LPARAM>(&change));
    EXPECT_TRUE(tab.GetControl(kCropRatioList)->IsWindowVisible());
    // The home group has to disappear as well; showing the crop group is not enough.
    EXPECT_FALSE(tab.GetControl(kSepia)->IsWindowVisible());
    EXPECT_EQ(canvas.GetMode(), kModeCrop);
}

}  // namespace
