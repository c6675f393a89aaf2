/*
 * Drives a CThumbListCtrl over real photos in temporary folders with hand-made GDK events, menu
 * choices and drop data, then checks the selection, the events told to the listener and the files
 * on disk. The fixture's Show ties a loaded CThumbList to the control, and the tests aim at items
 * through the control's own grid. Test hooks answer menus and message boxes and have to be cleared
 * again afterwards. The trash test does its own set-up in a child process, because its environment
 * must be in place before the display is opened.
 */
#include "lumidrafts/browser/file_transfer.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/common/exif_sections.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/menu.h"

#include "browser_test_util.h"
#include "support/child_run.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Ints = std::vector<int>;

// A press or release with modifier keys held, as the pointer sends it.
void Click(CWnd& control, GdkEventType type, guint button, CPoint p, guint keys = 0) {
    GdkEvent* e = NewButtonEvent(control, type, button, p.x, p.y);
    e->button.state |= keys;
    control.HandleGdkEvent(e);
    gdk_event_free(e);
}

void LeftClick(CWnd& control, CPoint p, guint keys = 0) {
    Click(control, GDK_BUTTON_PRESS, 1, p, keys);
    Click(control, GDK_BUTTON_RELEASE, 1, p, keys);
}

void RightClick(CWnd& control, CPoint p, guint keys = 0) {
    Click(control, GDK_BUTTON_PRESS, 3, p, keys);
    Click(control, GDK_BUTTON_RELEASE, 3, p, keys);
}

// A list window over a folder of count photos named p00.jpg ... (40 x 20, so that a quarter turn
// shows on disk), three columns wide.
class ThumbListInputWindowTest : public WindowFixture {
protected:
    void Show(const std::string& folder, int count) {
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%02d.jpg", i);
            ASSERT_TRUE(WritePhoto(JoinPath(folder, name), 40, 20));
        }
        ASSERT_TRUE(ctrl.Create(kVisible, CRect(0, 0, 430, 300), &top, 1));
        Realise(ctrl);
        ctrl.listener = &heard;
        // The view is attached before the load, so that the control hears of the items.
        // Stop(false) waits for the loader to finish and the pump delivers what is still queued;
        // the count and the grid are checked only after both.
        model.AddView(&ctrl);
        model.LoadFolder({{"Here", folder}}, false);
        model.Stop(false);
        AfxPumpPending();
        ASSERT_EQ(model.GetCount(), count);
        ASSERT_EQ(ctrl.GetGrid().visibleCols, 3);
    }
    // The middle of item i's thumbnail, in client coordinates.
    CPoint Middle(int i) const {
        // The scroll offsets turn the item's place in the list into its place in the window, so a
        // point must be asked for again after scrolling. 45 is half of the 90-pixel thumbnail box.
        CRect r = ctrl.GetGrid().ItemRect(i, ctrl.GetScrollX(), ctrl.GetScrollY());
        return CPoint(r.left + 45, r.top + 45);
    }
    int Count(const std::string& event) const {
        return int(std::count_if(heard.heard.begin(), heard.heard.end(),
                                 [&](const HeardAction& a) { return a.event == event; }));
    }
    // The hooks may capture locals of the test body by reference. Those are gone by now, so both
    // hooks are taken out before the base class tears down.
    void TearDown() override {
        AfxSetMenuTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        WindowFixture::TearDown();
    }

    CThumbListCtrl ctrl;
    CThumbList model;
    RecordingActions heard;
};

TEST_F(ThumbListInputWindowTest, ClicksWithCtrlAndShiftAndTheRubberBandSelect) {
    TempFolder temp;
    Show(temp.path(), 10);
    const int gap = ctrl.GetGrid().gapX / 2;
    struct Step {
        const char* what;
        int item;  // -1: the band below
        guint keys;
        Ints selection;
    };
    // The steps build on each other and must keep their order. Item 4, left over from the
    // toggling, is the anchor: Shift on 7 gives 4 to 7, and Shift on 2 then drops 5 to 7 and takes
    // 2 and 3. The anchor stays first in the selection, hence {4, 2, 3}.
    const Step steps[] = {
        {"click", 1, 0, {1}},
        {"ctrl-click", 4, GDK_CONTROL_MASK, {1, 4}},
        {"ctrl-click again", 1, GDK_CONTROL_MASK, {4}},
        {"shift-click", 7, GDK_SHIFT_MASK, {4, 5, 6, 7}},
        {"shift-click before the anchor", 2, GDK_SHIFT_MASK, {4, 2, 3}},
        {"ctrl and shift", 9, GDK_CONTROL_MASK | GDK_SHIFT_MASK, {4, 2, 3}},
        {"click", 8, 0, {8}},
    };
    for (const Step& s : steps) {
        const int before = Count("selchange");
        LeftClick(ctrl, Middle(s.item), s.keys);
        EXPECT_EQ(ctrl.GetSelection(), s.selection) << s.what;
        // A click is a press and a release but tells selchange once. Ctrl with Shift changes
        // nothing and tells nothing.
        EXPECT_EQ(Count("selchange"), before + (s.keys == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) ? 0 : 1)) << s.what;
    }

    // A press in the gap starts a band; dragged over items 0, 1, 3 and 4 it selects them.
    ctrl.ResetView();
    ASSERT_EQ(ctrl.GetScrollY(), 0);
    const CPoint start(gap, gap);
    Click(ctrl, GDK_BUTTON_PRESS, 1, start);
    EXPECT_TRUE(ctrl.IsRubberBanding());
    // With three columns item 4 is in column 1 of row 1, so the band spans columns 0 and 1 of rows
    // 0 and 1 and leaves out items 2 and 5.
    Move(ctrl, Middle(4).x, Middle(4).y, true);
    EXPECT_EQ(ctrl.GetSelection(), (Ints{0, 1, 3, 4}));
    const int before = Count("selchange");
    Click(ctrl, GDK_BUTTON_RELEASE, 1, Middle(4));
    EXPECT_FALSE(ctrl.IsRubberBanding());
    EXPECT_EQ(ctrl.GetSelection(), (Ints{0, 1, 3, 4}));
    EXPECT_EQ(Count("selchange"), before + 1);

    // With Ctrl the band toggles what it crosses against the selection it started from.
    Click(ctrl, GDK_BUTTON_PRESS, 1, start, GDK_CONTROL_MASK);
    // The motion has to carry Ctrl just as the press and the release do. The band starts from {0,
    // 1, 3, 4} and crosses 0 and 1, which drop out.
    GdkEvent* e = NewMotionEvent(ctrl, Middle(1).x, Middle(1).y, true);
    e->motion.state |= GDK_CONTROL_MASK;
    ctrl.HandleGdkEvent(e);
    gdk_event_free(e);
    Click(ctrl, GDK_BUTTON_RELEASE, 1, Middle(1), GDK_CONTROL_MASK);
    EXPECT_EQ(ctrl.GetSelection(), (Ints{3, 4}));

    // A band that only touches the outer tenth of item 0 catches nothing.
    Click(ctrl, GDK_BUTTON_PRESS, 1, start);
    // Item 0 begins at (gapX, gapY), so the band reaches 5 pixels into it, less than the 9 that
    // make a tenth of 90. Without Ctrl a band also replaces the old selection, so {3, 4} goes and
    // nothing takes its place.
    Move(ctrl, ctrl.GetGrid().gapX + 5, ctrl.GetGrid().gapY + 5, true);
    Click(ctrl, GDK_BUTTON_RELEASE, 1, CPoint(ctrl.GetGrid().gapX + 5, ctrl.GetGrid().gapY + 5));
    EXPECT_TRUE(ctrl.GetSelection().empty());

    // Escape ends a band and gives back the selection it started from.
    LeftClick(ctrl, Middle(2));
    Click(ctrl, GDK_BUTTON_PRESS, 1, start);
    Move(ctrl, Middle(4).x, Middle(4).y, true);
    EXPECT_EQ(ctrl.GetSelection(), (Ints{0, 1, 3, 4}));
    GdkEvent* escape = NewControlEvent(ctrl, GDK_KEY_PRESS);
    gdk_event_set_device(escape, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    escape->key.keyval = GDK_KEY_Escape;
    ctrl.HandleGdkEvent(escape);
    gdk_event_free(escape);
    EXPECT_FALSE(ctrl.IsRubberBanding());
    EXPECT_EQ(ctrl.GetSelection(), Ints{2});
    // The button is still down when Escape ends the band. Its late release over item 4 must
    // neither select that item nor bring the band's selection back.
    Click(ctrl, GDK_BUTTON_RELEASE, 1, Middle(4));
    EXPECT_EQ(ctrl.GetSelection(), Ints{2});

    // A double click tells "dclick"; the owner reads the selection.
    Click(ctrl, GDK_BUTTON_PRESS, 1, Middle(5));
    // GDK sends this event in addition to the plain press. dclick is still the last event heard
    // after the release, so the release tells nothing more.
    Click(ctrl, GDK_2BUTTON_PRESS, 1, Middle(5));
    Click(ctrl, GDK_BUTTON_RELEASE, 1, Middle(5));
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.back(), (HeardAction{&ctrl, "dclick", ""}));
    EXPECT_EQ(ctrl.GetSelection(), Ints{5});
}

TEST_F(ThumbListInputWindowTest, TheContextMenuGreysWhatTheSelectionCannotDo) {
    TempFolder temp;
    Show(temp.path(), 4);
    ctrl.menuFull = true;
    ctrl.menuEdit = true;
    std::vector<UINT> states;
    int menus = 0;
    // The hook stands in for the user: it is given the menu, and its return value is the chosen
    // command, with 0 for no choice. The states are read inside it, while the menu is up.
    AfxSetMenuTestHook([&](HMENU handle) {
        ++menus;
        CMenu* menu = CMenu::FromHandle(handle);
        states = {menu->GetMenuState(100, 0), menu->GetMenuState(103, 0), menu->GetMenuState(8, 0),
                  menu->GetMenuState(4, MF_BYPOSITION), menu->GetMenuState(1, 0)};
        return 0u;
    });
    LeftClick(ctrl, Middle(0));
    LeftClick(ctrl, Middle(2), GDK_CONTROL_MASK);
    RightClick(ctrl, Middle(2));
    ASSERT_EQ(menus, 1);
    ASSERT_EQ(states.size(), 5u);
    EXPECT_TRUE(states[0] & MF_GRAYED) << "edit, two selected";
    EXPECT_TRUE(states[1] & MF_GRAYED) << "rename, two selected";
    EXPECT_FALSE(states[2] & MF_GRAYED) << "Exif removal, two JPEGs";
    EXPECT_TRUE(states[3] & MF_GRAYED) << "the wallpaper sub-menu, two selected";
    EXPECT_FALSE(states[4] & MF_GRAYED) << "rotation";
    EXPECT_EQ(ctrl.GetSelection(), (Ints{0, 2}));  // a right click on a selected item keeps it

    // One selected: edit and rename come alive.
    RightClick(ctrl, Middle(3));
    ASSERT_EQ(menus, 2);
    EXPECT_EQ(ctrl.GetSelection(), Ints{3});
    EXPECT_FALSE(states[0] & MF_GRAYED);
    EXPECT_FALSE(states[1] & MF_GRAYED);

    // Exif removal only for JPEG and PNG photos.
    ASSERT_TRUE(WritePhoto(temp / "q.gif", 20, 20));
    ASSERT_TRUE(WritePhoto(temp / "r.png", 20, 20));
    model.AddFiles({temp / "q.gif", temp / "r.png"});
    ASSERT_EQ(model.GetCount(), 6);
    LeftClick(ctrl, Middle(0));
    LeftClick(ctrl, Middle(4), GDK_CONTROL_MASK);
    RightClick(ctrl, Middle(4));
    EXPECT_TRUE(states[2] & MF_GRAYED) << "a JPEG and a GIF";
    LeftClick(ctrl, Middle(5));
    LeftClick(ctrl, Middle(0), GDK_CONTROL_MASK);
    RightClick(ctrl, Middle(0));
    // Whether a PNG can be handled is asked at run time, so the test holds with either answer as
    // long as the menu and the function agree.
    EXPECT_EQ((states[2] & MF_GRAYED) == 0, CanDeleteExifFromFile(temp / "r.png")) << "a JPEG and a PNG";
    ASSERT_EQ(menus, 4);

    // With Ctrl held a right click does nothing; without entries the owner is told instead.
    const Ints chosen = ctrl.GetSelection();
    RightClick(ctrl, Middle(1), GDK_CONTROL_MASK);
    EXPECT_EQ(menus, 4);
    EXPECT_EQ(ctrl.GetSelection(), chosen);
    // With both flags off and no extra entries there is no menu to show: the count stays at 4 and
    // the listener gets itemmenu. One extra entry is enough to bring a menu back; command 200
    // picks it, and its own event, album, is told.
    ctrl.menuFull = ctrl.menuEdit = false;
    RightClick(ctrl, Middle(1));
    EXPECT_EQ(menus, 4);
    EXPECT_EQ(heard.heard.back().event, "itemmenu");
    ctrl.extraMenuEntries.push_back({"Send to album", "album"});
    AfxSetMenuTestHook([&](HMENU) { return 200u; });
    RightClick(ctrl, Middle(1));
    EXPECT_EQ(heard.heard.back().event, "album");
}

TEST_F(ThumbListInputWindowTest, RotateTurnsTheChosenFilesAndListsThoseItCouldNot) {
    TempFolder temp;
    Show(temp.path(), 14);
    InstallFrameworkSeams();
    std::vector<std::string> told;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        told.push_back(text);
        return IDYES;
    });
    AfxSetMenuTestHook([](HMENU) { return 1u; });  // 90 degrees clockwise
    ctrl.menuFull = true;
    LeftClick(ctrl, Middle(0));
    LeftClick(ctrl, Middle(1), GDK_CONTROL_MASK);
    RightClick(ctrl, Middle(1));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(heard.heard.back().event, "imagechange");
    for (const char* name : {"p00.jpg", "p01.jpg", "p02.jpg"}) {
        BitmapEx image;
        ASSERT_TRUE(image.LoadFile(temp / name)) << name;
        // A quarter turn swaps 40 x 20 to 20 x 40. p02.jpg was not selected and is read to show
        // that it was left alone.
        const bool turned = std::string(name) != "p02.jpg";
        EXPECT_EQ(image.GetWidth(), turned ? 20 : 40) << name;
        EXPECT_EQ(image.GetHeight(), turned ? 40 : 20) << name;
    }
    EXPECT_TRUE(FileExists(temp / "Originals/p00.jpg"));

    // Exif removal asks first, then tells it was done; the photo still decodes.
    AfxSetMenuTestHook([](HMENU) { return 8u; });
    ctrl.SelectOnly(2);
    RightClick(ctrl, Middle(2));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], CMessagePool::GetInstance(true)->GetText("query.exifdelete"));
    EXPECT_EQ(told[1], CMessagePool::GetInstance(true)->GetText("exifdeletesuccess"));
    BitmapEx stripped;
    ASSERT_TRUE(stripped.LoadFile(temp / "p02.jpg"));
    EXPECT_EQ(stripped.GetWidth(), 40);
    told.clear();
    AfxSetMenuTestHook([](HMENU) { return 1u; });

    // Twelve files gone from disk: one message with ten paths and "..." after them.
    for (int i = 2; i < 14; ++i) fs::remove(model.GetFilePath(i));
    ctrl.SelectOnly(2);
    for (int i = 3; i < 14; ++i) ctrl.AddToSelection(i);
    RightClick(ctrl, Middle(2));
    ASSERT_EQ(told.size(), 1u);
    std::vector<std::string> lines;
    std::string line;
    // The added newline flushes the last line into the vector. A message that itself ended in a
    // newline would give one line more than expected.
    for (char c : told[0] + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    // Heading, blank line, ten paths and the dots make 13. The paths p02 to p11 fill lines[2] to
    // lines[11]; p12 and p13 are covered by the dots.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], CMessagePool::GetInstance(true)->GetText("rotatefail"));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], temp / "p02.jpg");
    EXPECT_EQ(lines[11], temp / "p11.jpg");
    EXPECT_EQ(lines[12], "...");
}

TEST_F(ThumbListInputWindowTest, DropsTakeOnlyPhotosFromOtherFoldersByTheKeyTable) {
    TempFolder temp, other;
    Show(temp.path(), 3);
    ASSERT_TRUE(WritePhoto(other / "x.jpg", 30, 30));
    WriteText(other / "notes.txt", "text");
    fs::create_directories(other / "album.jpg");
    // Builds drop data as a file manager offers it, CF_HDROP as a text/uri-list. In the calls
    // below the returned unique_ptr is a temporary that lives until the full expression ends, long
    // enough for the raw pointer passed on.
    auto data = [](const std::vector<std::string>& paths) {
        auto d = std::make_unique<COleDataObject>();
        d->Offer(CF_HDROP, "text/uri-list");
        d->SetBytes(CF_HDROP, AfxUriListOfPaths(paths));
        return d;
    };
    struct Case {
        std::vector<std::string> files;
        bool accepted;
    };
    // One unfit file refuses the whole drop. A folder is refused despite its .jpg name, and so are
    // a path that does not exist and a photo from the folder the list already shows.
    const Case cases[] = {
        {{other / "x.jpg"}, true},        {{other / "x.jpg", other / "notes.txt"}, false},
        {{other / "album.jpg"}, false},   {{temp / "p01.jpg"}, false},
        {{other / "missing.jpg"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ctrl.CanAcceptDrop(data(c.files).get()), c.accepted) << c.files.back();
    COleDataObject none;
    EXPECT_FALSE(ctrl.CanAcceptDrop(&none));

    struct Keys {
        DWORD keys;
        DROPEFFECT effect;
    };
    const Keys table[] = {{MK_LBUTTON, DROPEFFECT_MOVE},
                          {MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE},
                          {MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY},
                          {MK_LBUTTON | MK_CONTROL | MK_SHIFT, DROPEFFECT_NONE},
                          {MK_LBUTTON | MK_ALT, DROPEFFECT_NONE}};
    for (const Keys& k : table) {
        EXPECT_EQ(ctrl.OnDragOver(data({other / "x.jpg"}).get(), k.keys, CPoint(5, 5)), k.effect) << k.keys;
        EXPECT_EQ(ctrl.OnDragOver(data({temp / "p00.jpg"}).get(), k.keys, CPoint(5, 5)), DROPEFFECT_NONE) << k.keys;
    }

    // Ctrl copies x.jpg in: it is appended after the sorted photos and selected.
    EXPECT_TRUE(ctrl.OnDrop(data({other / "x.jpg"}).get(), DROPEFFECT_COPY, CPoint(5, 5)));
    EXPECT_TRUE(FileExists(other / "x.jpg"));
    ASSERT_EQ(model.GetCount(), 4);
    EXPECT_EQ(model.GetFilePath(3), temp / "x.jpg");
    EXPECT_EQ(ctrl.GetSelection(), Ints{3});
    EXPECT_EQ(heard.heard.back().event, "selchange");
}

TEST_F(ThumbListInputWindowTest, DraggingInsideTheListMovesTheSelectionAndTellsWhereFrom) {
    TempFolder temp;
    Show(temp.path(), 5);
    ctrl.allowDrag = true;
    // Items {1, 3} dragged past the last item.
    LeftClick(ctrl, Middle(1));
    LeftClick(ctrl, Middle(3), GDK_CONTROL_MASK);
    const std::string moved1 = model.GetFilePath(1), moved3 = model.GetFilePath(3);
    // A plain press on a selected item keeps the whole selection and starts the internal drag at
    // once, before any motion.
    Click(ctrl, GDK_BUTTON_PRESS, 1, Middle(3));
    EXPECT_TRUE(ctrl.IsInternalDragging());
    // One cell to the right of item 4 is the empty sixth place, so the drop goes after the last
    // item. Taking out 1 and 3 leaves three items ahead, and the moved ones land at 3 and 4 in
    // their old order.
    const CPoint end = Middle(4) + CPoint(ctrl.GetGrid().CellWidth(), 0);
    Move(ctrl, end.x, end.y, true);
    Click(ctrl, GDK_BUTTON_RELEASE, 1, end);
    EXPECT_FALSE(ctrl.IsInternalDragging());
    EXPECT_EQ(heard.heard.back().event, "selmove");
    EXPECT_EQ(ctrl.GetSelection(), (Ints{3, 4}));
    Ints from;
    // The old indices run in step with the new selection: from[0] = 1 is now item 3 and from[1] =
    // 3 is now item 4. The return value is their number.
    EXPECT_EQ(ctrl.GetMovedFrom(from), 2);
    EXPECT_EQ(from, (Ints{1, 3}));
    EXPECT_EQ(model.GetFilePath(3), moved1);
    EXPECT_EQ(model.GetFilePath(4), moved3);

    // A press and release on one item without moving selects it alone.
    Click(ctrl, GDK_BUTTON_PRESS, 1, Middle(4));
    // Items 3 and 4 were both selected. The press cannot reduce them to one yet, as it may begin a
    // drag of both, so the release without a move does it.
    Click(ctrl, GDK_BUTTON_RELEASE, 1, Middle(4));
    EXPECT_EQ(ctrl.GetSelection(), Ints{4});
    EXPECT_EQ(heard.heard.back().event, "selchange");
}

// The trash is found through the environment, which the desktop libraries read once: this test
// runs in a fresh process with a home of its own, set before anything of GLib starts.
TEST(ThumbListTrashWindowTest, DeleteAsksAndUsesTheTrashAndCopiesNeverReplaceSilently) {
    // True means that the child has run the test, so the parent leaves here and the rest runs in
    // the child only.
    if (support::run_test_in_child()) return;
    TempFolder temp;
    const std::string home = temp.path();
    // Photos and data lie below one home, so a deleted file goes to the home trash, Trash below
    // XDG_DATA_HOME, and not to one kept on another file system. These calls must stay ahead of
    // AfxHasDisplay and AfxInitUiThread.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
    AfxInitUiThread();
    fs::create_directories(home + "/data");
    fs::create_directories(home + "/pics");
    fs::create_directories(home + "/other");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(WritePhoto(home + "/pics/" + name, 30, 30));
    // Same name, other size: a width of 50 or 30 later tells which a.jpg a path holds.
    ASSERT_TRUE(WritePhoto(home + "/other/a.jpg", 50, 10));
    CWnd top;
    ASSERT_TRUE(top.Create("tavix.TestTop", "list", WS_POPUP, CRect(20, 20, 450, 320), nullptr, 0));
    top.ShowWindow(SW_SHOW);
    CThumbListCtrl ctrl;
    ASSERT_TRUE(ctrl.Create(kVisible, CRect(0, 0, 430, 300), &top, 1));
    RecordingActions heard;
    ctrl.listener = &heard;
    ctrl.menuFull = true;
    CThumbList model;
    model.AddView(&ctrl);
    model.LoadFolder({{"Pics", home + "/pics"}}, false);
    model.Stop(false);
    ASSERT_EQ(model.GetCount(), 3);
    std::vector<std::string> asked;
    int answer = IDNO;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        asked.push_back(text);
        return answer;
    });
    AfxSetMenuTestHook([](HMENU) { return 7u; });  // delete

    ctrl.SelectOnly(0);
    ctrl.AddToSelection(2);
    // Opens the menu without a click. As nothing has been heard after the No, SelectOnly and
    // AddToSelection tell no selchange either.
    ctrl.ShowContextMenu(ctrl.GetSelection(), 2, nullptr);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(model.GetCount(), 3);  // declined: nothing removed, nothing told
    EXPECT_TRUE(heard.heard.empty());
    answer = IDYES;
    // Declining kept the selection {0, 2}, so the same call now deletes a.jpg and c.jpg, and b.jpg
    // moves up to index 0.
    ctrl.ShowContextMenu(ctrl.GetSelection(), 2, nullptr);
    EXPECT_EQ(asked.size(), 2u);
    ASSERT_EQ(model.GetCount(), 1);
    EXPECT_EQ(model.GetFilePath(0), home + "/pics/b.jpg");
    EXPECT_FALSE(fs::exists(home + "/pics/a.jpg"));
    EXPECT_TRUE(FileExists(home + "/data/Trash/files/a.jpg"));
    EXPECT_TRUE(FileExists(home + "/data/Trash/files/c.jpg"));
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.back().event, "selchange");

    // A copy onto a name the folder holds asks first; No leaves the file there as it was.
    ASSERT_TRUE(WritePhoto(home + "/pics/a.jpg", 30, 30));
    const auto size = fs::file_size(home + "/pics/a.jpg");
    answer = IDNO;
    asked.clear();
    model.CopyFilesHere({home + "/other/a.jpg"});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("a.jpg"), std::string::npos);
    BitmapEx kept;
    ASSERT_TRUE(kept.LoadFile(home + "/pics/a.jpg"));
    EXPECT_EQ(kept.GetWidth(), 30);
    EXPECT_EQ(fs::file_size(home + "/pics/a.jpg"), size);
    // Yes replaces it, and the one it replaces goes to the trash.
    answer = IDYES;
    // The earlier deletion left an a.jpg in the trash. With that still there the replaced photo
    // would be stored under another name, and the path read below would hold the wrong file.
    fs::remove_all(home + "/data/Trash");
    model.MoveFilesHere({home + "/other/a.jpg"});
    BitmapEx replaced;
    ASSERT_TRUE(replaced.LoadFile(home + "/pics/a.jpg"));
    EXPECT_EQ(replaced.GetWidth(), 50);
    EXPECT_FALSE(fs::exists(home + "/other/a.jpg"));
    BitmapEx trashed;
    ASSERT_TRUE(trashed.LoadFile(home + "/data/Trash/files/a.jpg"));
    EXPECT_EQ(trashed.GetWidth(), 30);
    EXPECT_GE(model.IndexOf(home + "/pics/a.jpg"), 0);

    // The message box hook refers to locals and there is no fixture to clear it, so the test does
    // so itself, then destroys the child window before its parent.
    AfxSetMessageBoxTestHook(nullptr);
    AfxSetMenuTestHook(nullptr);
    ctrl.DestroyWindow();
    top.DestroyWindow();
}

}  // namespace
