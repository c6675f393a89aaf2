// The canvas's mouse, keys and context menu driven by scripted messages on a canvas without a window.
#include "canvas_fixture.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/platform/menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every event the canvas tells its owner, as "name(argument)".
struct Owner : CActionListener, CPhotoEditListener {
    std::vector<std::string> actions;
    int applied = 0;
    int stateChanges = 0;
    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        actions.push_back(event + "(" + argument + ")");
    }
    void OnEditStateChanged(CPhotoEditCtrl*) override { ++stateChanges; }
    void OnEditApplied(CPhotoEditCtrl*) override { ++applied; }
    void OnDropFiles(CPhotoEditCtrl*, const std::vector<std::string>&) override {}
};

// A 600 x 400 photo at zoom 1 with its top-left corner at the client's, so that view and photo
// points coincide and no navigator is shown.
class InputCanvas : public TestCanvas {
public:
    InputCanvas() : TestCanvas(800, 600) {
        BitmapEx photo = PatternPhoto(600, 400);
        LoadImage(photo);
        SetZoomDirect(1.0f);
        SetOrigin(CPoint(0, 0));
        m_actionListener = &owner;
        m_editListener = &owner;
    }
    TestBoxObj* AddBox(const CRect& rect, float angle = 0.0f) {
        auto* box = new TestBoxObj(rect);
        box->SetAngle(angle);
        RecordObjectAdd(box);
        return box;
    }
    void Click(CPoint at, UINT flags = 0) {
        OnLButtonDown(flags, at);
        OnLButtonUp(flags, at);
    }
    void Drag(CPoint from, CPoint to, UINT flags = 0) {
        OnLButtonDown(flags, from);
        OnMouseMove(flags | MK_LBUTTON, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        OnMouseMove(flags | MK_LBUTTON, to);
        OnLButtonUp(flags, to);
    }
    void Key(UINT key) { OnKeyDown(key, 1, 0); }
    // The first view point around the selection whose handle is the one asked for.
    bool FindHandle(int handle, CPoint& out) const {
        for (int y = -40; y < 600; ++y)
            for (int x = -40; x < 800; ++x)
                if (HitTestHandle(x, y) == handle) {
                    out = CPoint(x, y);
                    return true;
                }
        return false;
    }
    int Tracking() const { return m_tracking; }
    CPoint CloneOffset() const { return m_cloneOffset; }
    bool CloneSourceSet() const { return m_cloneSourceSet; }
    void SetCloneSource(CPoint source, CPoint offset) {
        m_cloneSourceSet = true;
        m_cloneSource = source;
        m_cloneOffset = offset;
    }
    void SetBatch() { SetBatchMode(); }
    using CPhotoEditCtrl::OnGetDlgCode;
    Owner owner;
};

// A menu as a test sees it: the items of the ids the canvas uses (1-24), sub-menus included.
struct MenuItem {
    UINT id;
    bool enabled;
    bool checked;
};
void ReadMenu(HMENU handle, std::vector<MenuItem>& out) {
    CMenu* menu = CMenu::FromHandle(handle);
    ASSERT_NE(menu, nullptr);
    for (UINT id = 1; id <= 24; ++id) {
        const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
        if (state != UINT(-1)) out.push_back({id, (state & MF_GRAYED) == 0, (state & MF_CHECKED) != 0});
    }
}

// Shows the canvas's context menu at a client point and chooses the item (0: dismiss); the
// menu's items as it was shown.
std::vector<MenuItem> ContextMenu(InputCanvas& canvas, CPoint at, UINT choose, bool* shown = nullptr) {
    std::vector<MenuItem> items;
    bool tracked = false;
    AfxSetMenuTestHook([&](HMENU menu) {
        tracked = true;
        ReadMenu(menu, items);
        return choose;
    });
    canvas.OnContextMenu(&canvas, at);
    AfxSetMenuTestHook(nullptr);
    if (shown != nullptr) *shown = tracked;
    return items;
}

const MenuItem* Item(const std::vector<MenuItem>& items, UINT id) {
    for (const MenuItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

}  // namespace

TEST(CanvasInput, RubberBandSelectsOnlyWhatLiesWhollyInside) {
    InputCanvas canvas;
    canvas.SetObjectMode(true);
    TestBoxObj* plain = canvas.AddBox(CRect(100, 100, 200, 200));
    // Turned by 45 degrees its bounds reach about 71 pixels beyond the centre (280-420, 80-220).
    TestBoxObj* turned = canvas.AddBox(CRect(300, 100, 400, 200), 45.0f);
    canvas.ClearSelection();

    // The band covers the turned box's rectangle but not its turned bounds.
    canvas.Drag(CPoint(90, 90), CPoint(410, 210));
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{plain});
    EXPECT_EQ(canvas.GetSelectionRect(), plain->GetRect());

    canvas.Drag(CPoint(50, 50), CPoint(450, 250));
    EXPECT_EQ(canvas.GetSelection(), (std::vector<CPhoObj*>{plain, turned}));
    EXPECT_EQ(canvas.Tracking(), 0);

    // A Shift band adds and removes: over the plain box alone it takes it out again.
    canvas.Drag(CPoint(90, 90), CPoint(210, 210), MK_SHIFT);
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{turned});

    // A drag on one of two selected objects moves both as one recorded step.
    canvas.Drag(CPoint(50, 50), CPoint(450, 250));
    const int entries = canvas.GetHistory().GetCount();
    canvas.Drag(CPoint(150, 150), CPoint(170, 140));
    EXPECT_EQ(plain->GetRect(), CRect(120, 90, 220, 190));
    EXPECT_EQ(turned->GetRect(), CRect(320, 90, 420, 190));
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries + 1);
    EXPECT_EQ(canvas.GetState().opCode, 89);
    canvas.Undo();
    EXPECT_EQ(plain->GetRect(), CRect(100, 100, 200, 200));
    EXPECT_EQ(turned->GetRect(), CRect(300, 100, 400, 200));
}

TEST(CanvasInput, ClicksCycleThroughTheObjectsUnderThePoint) {
    InputCanvas canvas;
    canvas.SetObjectMode(true);
    TestBoxObj* bottom = canvas.AddBox(CRect(100, 100, 300, 300));
    TestBoxObj* middle = canvas.AddBox(CRect(150, 150, 350, 350));
    TestBoxObj* top = canvas.AddBox(CRect(200, 200, 400, 380));
    TestBoxObj* apart = canvas.AddBox(CRect(450, 50, 550, 150));
    canvas.ClearSelection();
    const CPoint overlap(250, 250);

    // The first click selects the upper object; each further click the next one below, and from
    // the lowest it wraps to the top.
    const std::vector<CPhoObj*> expected[] = {{top}, {middle}, {bottom}, {top}};
    for (const auto& selection : expected) {
        canvas.Click(overlap);
        EXPECT_EQ(canvas.GetSelection(), selection);
    }
    // With one object under the point it stays selected.
    canvas.Click(CPoint(500, 100));
    canvas.Click(CPoint(500, 100));
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{apart});

    // Shift-clicks toggle: add the object under the point, then take it out again.
    canvas.Click(overlap, MK_SHIFT);
    EXPECT_EQ(canvas.GetSelection(), (std::vector<CPhoObj*>{apart, top}));
    canvas.Click(overlap, MK_SHIFT);
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{apart});

    // A click and a drag that ends where it began record nothing; a click beside clears.
    const int entries = canvas.GetHistory().GetCount();
    canvas.OnLButtonDown(0, CPoint(500, 100));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(530, 120));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(500, 100));
    canvas.OnLButtonUp(0, CPoint(500, 100));
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries);
    EXPECT_EQ(apart->GetRect(), CRect(450, 50, 550, 150));
    canvas.Click(CPoint(580, 390));
    EXPECT_TRUE(canvas.GetSelection().empty());
    EXPECT_GT(canvas.owner.stateChanges, 0);
}

TEST(CanvasInput, AHeldArrowIsOneHistoryStep) {
    InputCanvas canvas;
    canvas.SetObjectMode(true);
    TestBoxObj* box = canvas.AddBox(CRect(100, 100, 200, 200));
    canvas.Click(CPoint(150, 150));
    ASSERT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{box});
    const int entries = canvas.GetHistory().GetCount();

    for (int i = 0; i < 5; ++i) canvas.Key(VK_RIGHT);  // the key's repeats
    canvas.OnKeyUp(VK_RIGHT, 1, 0);
    canvas.Key(VK_DOWN);
    EXPECT_EQ(box->GetRect(), CRect(105, 101, 205, 201));
    EXPECT_EQ(canvas.GetSelectionRect(), box->GetRect());
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries + 1);
    EXPECT_EQ(canvas.owner.applied, 6);
    canvas.Undo();
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));

    // After the undo a redo is possible, so the next nudge is a step of its own.
    canvas.Click(CPoint(150, 150));
    canvas.Key(VK_LEFT);
    EXPECT_EQ(box->GetRect(), CRect(99, 100, 199, 200));
    EXPECT_FALSE(canvas.CanRedo());
    canvas.Undo();
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));
}

TEST(CanvasInput, EscapePutsADragBack) {
    InputCanvas canvas;
    canvas.SetObjectMode(true);
    TestBoxObj* box = canvas.AddBox(CRect(100, 100, 200, 200));
    canvas.Click(CPoint(150, 150));
    const int entries = canvas.GetHistory().GetCount();

    // A move: the object goes back where it was, and the release records nothing.
    canvas.OnLButtonDown(0, CPoint(150, 150));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(250, 190));
    EXPECT_EQ(box->GetRect(), CRect(200, 140, 300, 240));
    canvas.Key(VK_ESCAPE);
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(100, 100, 200, 200));
    canvas.OnLButtonUp(0, CPoint(250, 190));
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries);

    // A resize through the bottom-right handle likewise.
    CPoint corner;
    ASSERT_TRUE(canvas.FindHandle(2, corner));
    canvas.OnLButtonDown(0, corner);
    EXPECT_EQ(canvas.Tracking(), 3);
    canvas.OnMouseMove(MK_LBUTTON, CPoint(corner.x + 60, corner.y + 60));
    EXPECT_NE(box->GetRect(), CRect(100, 100, 200, 200));
    canvas.Key(VK_ESCAPE);
    canvas.OnLButtonUp(0, CPoint(corner.x + 60, corner.y + 60));
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries);

    // A rubber band is dropped.
    canvas.SetObjectMode(true);
    canvas.OnLButtonDown(0, CPoint(20, 20));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(300, 300));
    canvas.Key(VK_ESCAPE);
    EXPECT_TRUE(canvas.GetSelectionRect().IsRectEmpty());
    canvas.OnLButtonUp(0, CPoint(300, 300));
    EXPECT_TRUE(canvas.GetSelection().empty());
}

TEST(CanvasInput, TheSelectionFrameIconsDeleteDuplicateAndRotate) {
    InputCanvas canvas;
    canvas.SetObjectMode(true);
    TestBoxObj* box = canvas.AddBox(CRect(200, 150, 300, 250));
    canvas.Click(CPoint(250, 200));

    CPoint duplicate, rotate, close;
    ASSERT_TRUE(canvas.FindHandle(12, duplicate));
    ASSERT_TRUE(canvas.FindHandle(9, rotate));
    canvas.Click(duplicate);
    ASSERT_EQ(canvas.GetObjects().size(), 2u);
    EXPECT_EQ(canvas.GetState().opCode, 84);
    EXPECT_EQ(canvas.Tracking(), 0);

    // The rotate handle turns the object towards the mouse: straight right of the centre is 90.
    canvas.SelectObject(box, false);
    canvas.UpdateSelectionBounds();
    ASSERT_TRUE(canvas.FindHandle(9, rotate));
    canvas.OnLButtonDown(0, rotate);
    EXPECT_EQ(canvas.Tracking(), 4);
    canvas.OnMouseMove(MK_LBUTTON, CPoint(400, 200));
    canvas.OnLButtonUp(0, CPoint(400, 200));
    EXPECT_FLOAT_EQ(box->GetAngle(), 90.0f);
    EXPECT_EQ(canvas.GetState().opCode, 90);
    canvas.Undo();
    EXPECT_FLOAT_EQ(box->GetAngle(), 0.0f);

    canvas.SelectObject(box, false);
    canvas.UpdateSelectionBounds();
    ASSERT_TRUE(canvas.FindHandle(14, close));
    const int applied = canvas.owner.applied;
    canvas.Click(close);
    EXPECT_EQ(canvas.GetObjects().size(), 1u);
    EXPECT_EQ(canvas.GetState().opCode, 85);
    EXPECT_EQ(canvas.owner.applied, applied + 1);
}

TEST(CanvasInput, RectangleToolsKeepOnlyUsableRectangles) {
    struct Case {
        CPoint from, to;
        bool applied;
    } cases[] = {
        {{100, 100}, {103, 200}, false},  // 3 x 100
        {{100, 100}, {104, 104}, true},   // 4 x 4
        {{100, 100}, {100, 100}, false},  // a click
    };
    for (const Case& c : cases) {
        InputCanvas canvas;
        canvas.SetMosaicMode(1);
        const int entries = canvas.GetHistory().GetCount();
        canvas.Drag(c.from, c.to);
        EXPECT_EQ(canvas.GetHistory().GetCount(), entries + (c.applied ? 1 : 0)) << c.to.x;
        EXPECT_EQ(canvas.owner.applied, c.applied ? 1 : 0);
        if (c.applied) {
            EXPECT_EQ(canvas.GetState().opCode, 79);
        }
    }
    // A crop rectangle is dragged out and then moved inside the photo.
    InputCanvas canvas;
    canvas.SetCropMode(0, 0, false, 0, 0);
    canvas.Drag(CPoint(100, 100), CPoint(300, 200));
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(100, 100, 300, 200));
    canvas.Drag(CPoint(200, 150), CPoint(900, 150));
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(400, 100, 600, 200));
}

TEST(CanvasInput, ClickModeAndSpaceBarPanning) {
    InputCanvas canvas;
    canvas.SetClickMode();
    canvas.Click(CPoint(100, 100));
    EXPECT_EQ(canvas.owner.actions, std::vector<std::string>{"click()"});

    // With the space bar held a drag pans and is no click; released, the press is a click again.
    canvas.SetZoomDirect(2.0f);
    canvas.SetOrigin(CPoint(-100, -100));
    canvas.Key(VK_SPACE);
    canvas.Drag(CPoint(300, 300), CPoint(280, 270));
    EXPECT_EQ(canvas.GetOrigin(), CPoint(-120, -130));
    EXPECT_EQ(canvas.owner.actions.size(), 1u);
    canvas.OnKeyUp(VK_SPACE, 1, 0);
    canvas.Click(CPoint(100, 100));
    EXPECT_EQ(canvas.owner.actions.size(), 2u);
    EXPECT_NE(canvas.OnGetDlgCode() & DLGC_WANTALLKEYS, 0u);
}

TEST(CanvasInput, ArrowsSizeTheBrushWithinItsClasses) {
    InputCanvas canvas;
    canvas.SetBrushMode(1, -1, 3);
    canvas.Key(VK_UP);  // already the largest
    EXPECT_TRUE(canvas.owner.actions.empty());
    for (int i = 0; i < 4; ++i) canvas.Key(VK_DOWN);  // the last one is below the smallest
    EXPECT_EQ(canvas.owner.actions, std::vector<std::string>(3, "brushsize()"));
    canvas.Key(VK_UP);
    EXPECT_EQ(canvas.owner.actions.size(), 4u);

    // Escape while idle forgets the clone source, and so does the context menu request.
    canvas.SetCloneStampMode(-1);
    canvas.SetCloneSource(CPoint(10, 10), CPoint(5, 5));
    canvas.Key(VK_ESCAPE);
    EXPECT_FALSE(canvas.CloneSourceSet());
    canvas.SetCloneSource(CPoint(10, 10), CPoint(5, 5));
    bool shown = true;
    ContextMenu(canvas, CPoint(100, 100), 0, &shown);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(canvas.CloneSourceSet());
    EXPECT_EQ(canvas.CloneOffset(), CPoint(0, 0));
}

TEST(CanvasInput, ContextMenuSelectsFirstAndSendsTheChosenAction) {
    InputCanvas canvas;
    canvas.SetObjectMode(true);
    TestBoxObj* lower = canvas.AddBox(CRect(100, 100, 200, 200));
    TestBoxObj* upper = canvas.AddBox(CRect(150, 150, 250, 250));
    lower->SetAngle(270.0f);
    canvas.ClearSelection();

    // On an unselected object the menu selects it first; the rotate item of its angle is off.
    std::vector<MenuItem> items = ContextMenu(canvas, CPoint(120, 120), 21);
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{lower});
    EXPECT_EQ(canvas.owner.actions, std::vector<std::string>{"rotate 270()"});
    ASSERT_NE(Item(items, 12), nullptr);
    EXPECT_TRUE(Item(items, 12)->enabled);
    EXPECT_TRUE(Item(items, 13)->enabled);   // front: not the top object
    EXPECT_FALSE(Item(items, 14)->enabled);  // back: already the bottom one
    for (UINT id = 16; id <= 23; ++id) EXPECT_EQ(Item(items, id)->enabled, id != 21) << id;
    EXPECT_EQ(Item(items, 1), nullptr);  // the batch items are not there

    struct Case {
        UINT item;
        const char* action;
    } cases[] = {{12, "objdel()"}, {13, "objup()"}, {15, "objprop()"}, {18, "rotate 45()"}, {23, "rotate 330()"}};
    for (const Case& c : cases) {
        canvas.owner.actions.clear();
        ContextMenu(canvas, CPoint(120, 120), c.item);
        EXPECT_EQ(canvas.owner.actions, std::vector<std::string>{c.action});
    }
    // Dismissed, nothing is sent; on empty photo area no menu shows.
    canvas.owner.actions.clear();
    ContextMenu(canvas, CPoint(220, 220), 0);
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{upper});
    EXPECT_TRUE(canvas.owner.actions.empty());
    bool shown = true;
    ContextMenu(canvas, CPoint(500, 350), 0, &shown);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(canvas.GetSelection().empty());
}

TEST(CanvasInput, BatchContextMenuHidesAndAnchors) {
    // A batch canvas leaves its objects to its owner; they go after the canvas.
    std::vector<std::unique_ptr<CPhoObj>> owned;
    InputCanvas canvas;
    canvas.SetBatch();
    canvas.SetObjectMode(true);
    TestBoxObj* box = canvas.AddBox(CRect(100, 100, 200, 200));
    box->SetAnchor(4);
    canvas.ClearSelection();

    std::vector<MenuItem> items = ContextMenu(canvas, CPoint(150, 150), 11);
    EXPECT_EQ(canvas.owner.actions, std::vector<std::string>{"anchor 8()"});
    ASSERT_NE(Item(items, 7), nullptr);
    EXPECT_TRUE(Item(items, 7)->checked);  // the current anchor, checked and off
    EXPECT_FALSE(Item(items, 7)->enabled);
    EXPECT_TRUE(Item(items, 3)->enabled);
    EXPECT_EQ(Item(items, 12), nullptr);

    canvas.owner.actions.clear();
    ContextMenu(canvas, CPoint(150, 150), 1);
    EXPECT_EQ(canvas.owner.actions, std::vector<std::string>{"objdeactivate()"});

    // In batch mode the frame's close icon asks the owner instead of deleting.
    CPoint close;
    ASSERT_TRUE(canvas.FindHandle(14, close));
    canvas.owner.actions.clear();
    canvas.Click(close);
    EXPECT_EQ(canvas.owner.actions, std::vector<std::string>{"objdeactivate()"});
    EXPECT_EQ(canvas.GetObjects().size(), 1u);
    for (CPhoObj* object : canvas.GetObjects()) owned.emplace_back(object);
}

TEST(CanvasInput, TheNavigatorDragMovesTheViewAndIsNoClick) {
    struct Mouse : CMouseListener {
        std::string told;
        void OnMouseMove(CWnd*) override { told += "m"; }
        void OnButtonUp(CWnd*) override { told += "u"; }
        void OnButtonDown(CWnd*) override { told += "d"; }
    } mouse;
    TestCanvas canvas(800, 600);
    Owner owner;
    BitmapEx photo = PatternPhoto(2000, 1600);
    canvas.LoadImage(photo);
    canvas.SetZoomDirect(1.0f);
    canvas.SetOrigin(CPoint(-600, -500));
    canvas.UpdateNavigatorThumb();
    canvas.m_actionListener = &owner;
    canvas.m_mouseListener = &mouse;
    canvas.SetClickMode();
    ASSERT_TRUE(canvas.NavigatorShown());
    CPoint inside(-1, -1);
    for (int y = 599; y >= 0 && inside.x < 0; --y)
        for (int x = 799; x >= 0 && inside.x < 0; --x)
            if (canvas.HitNavigatorThumbnail(x, y)) inside = CPoint(x - 20, y - 20);
    ASSERT_GE(inside.x, 0);
    ASSERT_TRUE(canvas.HitNavigatorThumbnail(inside.x, inside.y));

    // The thumbnail stands for the whole photo: a step in it is display width / thumbnail width.
    const double scale = 2000.0 / canvas.GetThumbSize().cx;
    canvas.OnLButtonDown(0, inside);
    canvas.OnMouseMove(MK_LBUTTON, CPoint(inside.x + 10, inside.y));
    EXPECT_EQ(canvas.GetOrigin(), CPoint(-600 - RoundToInt(10 * scale), -500));
    canvas.OnLButtonUp(0, CPoint(inside.x + 10, inside.y));
    EXPECT_TRUE(owner.actions.empty());
    EXPECT_EQ(mouse.told, "du");  // a navigator move is the navigator's own, not the photo's

    canvas.OnLButtonDown(0, CPoint(100, 100));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(100, 100));
    canvas.OnLButtonUp(0, CPoint(100, 100));
    EXPECT_EQ(mouse.told, "dudmu");
    EXPECT_EQ(owner.actions, std::vector<std::string>{"click()"});
}
