// How a press and release select objects (click, click cycling, rubber band, additive), the
// selection services, and the recorded object commands undone and redone.
#include "canvas_fixture.h"
#include "lumidrafts/canvas/clipart_obj.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using List = std::vector<CPhoObj*>;

// A canvas with a 1000 x 800 photo shown from its top-left corner; a test sets the press and
// release as the mouse handlers leave them.
class SelectCanvas : public TestCanvas {
public:
    explicit SelectCanvas(float zoom = 1.0f) : TestCanvas(800, 600) {
        BitmapEx photo;
        photo.CreateAndFill(1000, 800, 0xFF808080);
        LoadImage(photo);
        SetZoomDirect(zoom);
        SetOrigin(CPoint(0, 0));
    }
    TestBoxObj* Add(const CRect& rect) {
        auto* box = new TestBoxObj(rect);
        RecordObjectAdd(box);
        return box;
    }
    // Pressed at one client point, released at another.
    bool Release(CPoint press, CPoint release, bool additive = false, bool cycle = false) {
        m_pressPoint = press;
        m_mousePoint = release;
        m_pressOrigin = m_origin;
        m_pressFramedOrigin = m_framedOrigin;
        return SelectAtMouseUp(additive, cycle);
    }
    // Pressed, the view scrolled to another origin, released.
    bool ReleaseAfterScroll(CPoint press, CPoint release, CPoint origin) {
        m_pressPoint = press;
        m_pressOrigin = m_origin;
        m_pressFramedOrigin = m_framedOrigin;
        SetOrigin(origin);
        m_mousePoint = release;
        return SelectAtMouseUp(false, false);
    }
    int Handle() const { return m_handle; }
    void SetHandle(int handle) { m_handle = handle; }
    void SetPending(CPhoObj* object) { m_pendingObject = object; }
    void Batch() { SetBatchMode(); }
};

// A line-like object with its own end points.
class EndsBox : public TestBoxObj {
public:
    EndsBox(const CRect& rect, CPoint start, CPoint end) : TestBoxObj(rect), m_start(start), m_end(end) {}
    CPoint GetStartPoint() const override { return m_start; }
    CPoint GetEndPoint() const override { return m_end; }

private:
    CPoint m_start, m_end;
};

// A picture that can be mirrored.
class MirrorBox : public TestBoxObj {
public:
    using TestBoxObj::TestBoxObj;
    int GetType() const override { return kPicture; }
    bool CanMirror() const override { return true; }
    bool GetMirror() const override { return m_mirror; }
    void SetMirror(bool mirror) override { m_mirror = mirror; }
    // The mirror flag rides in the record after the box's fields.
    std::string GetData() const override { return TestBoxObj::GetData() + (m_mirror ? " m" : " -"); }
    void SetData(const std::string& record) override {
        if (record.size() < 2) return;
        TestBoxObj::SetData(record.substr(0, record.size() - 2));
        m_mirror = record.back() == 'm';
    }

private:
    bool m_mirror = false;
};

}  // namespace

// Three objects under (150, 150), stacked a (bottom), b, c (top); d lies elsewhere.
TEST(CanvasSelection, ClickPicksTheTopmostAndCyclingWalksDownAndWraps) {
    SelectCanvas canvas;
    TestBoxObj* a = canvas.Add(CRect(100, 100, 200, 200));
    TestBoxObj* d = canvas.Add(CRect(500, 500, 600, 600));
    TestBoxObj* b = canvas.Add(CRect(120, 120, 220, 220));
    TestBoxObj* c = canvas.Add(CRect(140, 140, 240, 240));
    const CPoint at(150, 150);

    EXPECT_TRUE(canvas.Release(at, at));
    EXPECT_EQ(canvas.GetSelection(), List{c});
    EXPECT_EQ(canvas.GetSelectionRect(), c->GetRect());
    // Repeated clicks on the selected object go down under the point, skipping d, then wrap.
    const List expected[] = {{b}, {a}, {c}, {b}};
    for (const List& next : expected) {
        canvas.SetHandle(8);
        EXPECT_TRUE(canvas.Release(at, at, false, true));
        EXPECT_EQ(canvas.GetSelection(), next);
        EXPECT_EQ(canvas.GetSelectionRect(), next.front()->GetRect());
    }
    // Cycling keeps the handle; a plain selection forgets it.
    EXPECT_EQ(canvas.Handle(), 8);

    // Only one object under the point: it stays selected.
    canvas.SelectObject(d, false);
    EXPECT_TRUE(canvas.Release(CPoint(550, 550), CPoint(550, 550), false, true));
    EXPECT_EQ(canvas.GetSelection(), List{d});

    // Cycling with two selected objects is a plain click.
    canvas.SelectObject(a, false);
    canvas.SelectObject(b, true);
    EXPECT_TRUE(canvas.Release(at, at, false, true));
    EXPECT_EQ(canvas.GetSelection(), List{c});
    EXPECT_EQ(canvas.Handle(), -1);

    // A click on empty photo clears the selection.
    EXPECT_FALSE(canvas.Release(CPoint(700, 50), CPoint(700, 50)));
    EXPECT_TRUE(canvas.GetSelection().empty());
    EXPECT_TRUE(canvas.GetSelectionRect().IsRectEmpty());
}

TEST(CanvasSelection, AdditiveClicksToggleAndKeepTheRest) {
    SelectCanvas canvas;
    TestBoxObj* a = canvas.Add(CRect(0, 0, 100, 100));
    TestBoxObj* b = canvas.Add(CRect(300, 300, 350, 420));
    canvas.SelectObject(a, false);
    EXPECT_TRUE(canvas.Release(CPoint(310, 310), CPoint(310, 310), true));
    EXPECT_EQ(canvas.GetSelection(), (List{a, b}));
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(0, 0, 350, 420));
    // A click beside every object changes nothing.
    EXPECT_TRUE(canvas.Release(CPoint(700, 700), CPoint(700, 700), true));
    EXPECT_EQ(canvas.GetSelection(), (List{a, b}));
    // On a selected object it leaves the selection.
    EXPECT_TRUE(canvas.Release(CPoint(50, 50), CPoint(50, 50), true));
    EXPECT_EQ(canvas.GetSelection(), List{b});
    EXPECT_EQ(canvas.GetSelectionRect(), b->GetRect());
    EXPECT_FALSE(canvas.Release(CPoint(310, 310), CPoint(310, 310), true));
    EXPECT_TRUE(canvas.GetSelection().empty());
}

// The band must hold an object's whole turned bounds; it is made from the press and the
// release in photo pixels.
TEST(CanvasSelection, RubberBandNeedsTheWholeTurnedBounds) {
    SelectCanvas canvas;
    TestBoxObj* wide = canvas.Add(CRect(100, 100, 300, 140));  // 200 x 40, centre (200, 120)
    TestBoxObj* small = canvas.Add(CRect(120, 160, 160, 200));
    TestBoxObj* far = canvas.Add(CRect(600, 100, 700, 200));
    // Dragged up and to the left: the band is normalised.
    EXPECT_TRUE(canvas.Release(CPoint(310, 210), CPoint(90, 90)));
    EXPECT_EQ(canvas.GetSelection(), (List{wide, small}));
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(100, 100, 300, 200));

    // Turned a quarter, the wide object stands 40 x 200 about its centre: (180, 20)-(220, 220).
    wide->SetAngle(90.0f);
    EXPECT_TRUE(canvas.Release(CPoint(90, 90), CPoint(310, 210)));
    EXPECT_EQ(canvas.GetSelection(), List{small});
    EXPECT_TRUE(canvas.Release(CPoint(90, 10), CPoint(310, 230)));
    EXPECT_EQ(canvas.GetSelection(), (List{wide, small}));

    // Additive: objects in the band toggle, in drawing order, the others stay.
    canvas.SelectObject(far, false);
    canvas.SelectObject(small, true);
    EXPECT_TRUE(canvas.Release(CPoint(90, 10), CPoint(310, 230), true));
    EXPECT_EQ(canvas.GetSelection(), (List{far, wide}));
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(100, 100, 700, 200));  // the unturned rectangles

    // A band that catches nothing empties a plain selection.
    EXPECT_FALSE(canvas.Release(CPoint(400, 400), CPoint(450, 450)));
    EXPECT_TRUE(canvas.GetSelection().empty());
}

TEST(CanvasSelection, WhatCountsAsAClick) {
    struct Case {
        const char* what;
        CPoint release;
        CPoint originAfter;
        float zoom;
        List (*expect)(const List& objects);
    } cases[] = {
        // A click hits the top object under the press; a band around nothing selects nothing.
        {"still", CPoint(205, 205), CPoint(0, 0), 1.0f, [](const List& o) { return List{o[1]}; }},
        {"2 pixels away", CPoint(207, 205), CPoint(0, 0), 1.0f, [](const List& o) { return List{o[1]}; }},
        {"(1, 2) rounds to 2", CPoint(206, 207), CPoint(0, 0), 1.0f, [](const List& o) { return List{o[1]}; }},
        {"(2, 2) rounds to 3: a band", CPoint(207, 207), CPoint(0, 0), 1.0f, [](const List&) { return List{}; }},
        {"the view scrolled since", CPoint(205, 205), CPoint(1, 0), 1.0f, [](const List&) { return List{}; }},
        // At zoom 2 the press (205, 205) is photo (103, 103) (halves away from zero).
        {"zoomed click", CPoint(205, 205), CPoint(0, 0), 2.0f, [](const List& o) { return List{o[0]}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectCanvas canvas(c.zoom);
        const List objects{canvas.Add(CRect(100, 100, 150, 150)), canvas.Add(CRect(200, 200, 260, 260))};
        canvas.ClearSelection();
        EXPECT_EQ(canvas.ReleaseAfterScroll(CPoint(205, 205), c.release, c.originAfter), !c.expect(objects).empty());
        EXPECT_EQ(canvas.GetSelection(), c.expect(objects));
    }
}

TEST(CanvasSelection, SelectionServices) {
    SelectCanvas canvas;
    EXPECT_FALSE(canvas.SelectTopObject());
    EXPECT_FALSE(canvas.SelectPendingObject());
    auto* line = new EndsBox(CRect(10, 10, 60, 40), CPoint(10, 40), CPoint(60, 10));
    canvas.RecordObjectAdd(line);
    TestBoxObj* top = canvas.Add(CRect(300, 300, 310, 310));
    EXPECT_TRUE(canvas.SelectObject(line, false));
    EXPECT_EQ(canvas.GetSelectedStart(), CPoint(10, 40));
    EXPECT_EQ(canvas.GetSelectedEnd(), CPoint(60, 10));
    EXPECT_TRUE(canvas.SelectTopObject());
    EXPECT_EQ(canvas.GetSelection(), List{top});
    List copied;
    canvas.GetSelection(copied);
    EXPECT_EQ(copied, List{top});

    // The pending object is selected and drawn but not listed.
    auto* pending = new EndsBox(CRect(5, 6, 7, 8), CPoint(5, 6), CPoint(7, 8));
    canvas.SetPending(pending);
    EXPECT_TRUE(canvas.SelectPendingObject());
    EXPECT_EQ(canvas.GetSelection(), List{pending});
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(5, 6, 7, 8));
    EXPECT_EQ(canvas.GetSelectedEnd(), CPoint(7, 8));
    EXPECT_EQ(canvas.GetObjects().size(), 2u);
    canvas.ClearSelectionAndPending();
    EXPECT_TRUE(canvas.GetSelection().empty());
    EXPECT_FALSE(canvas.SelectPendingObject());
}

// Each command is one step: undo shows the object as before it, redo as after.
TEST(CanvasSelection, ObjectCommandsAreOneStepEach) {
    SelectCanvas canvas;
    auto* picture = new MirrorBox(CRect(100, 100, 300, 200));
    canvas.RecordObjectAdd(picture);
    const std::string start = picture->GetData();
    struct Step {
        const char* what;
        int code;
        void (*run)(SelectCanvas& canvas);
    } steps[] = {
        {"mirror", 92, [](SelectCanvas& c) { c.ToggleSelectedObjectMirror(); }},
        {"turn", 91, [](SelectCanvas& c) { c.RotateSelectedObject(30.0f, false); }},
        {"record from a dialog", 94, [](SelectCanvas& c) { c.ApplySelectedObjectData("0 0 40 50 0.0 1 0 0 -"); }},
        {"resize by the mouse", 90,
         [](SelectCanvas& c) {
             c.SaveSelectedStates();
             c.GetSelection().front()->SetRect(CRect(0, 0, 80, 80));
             c.RecordObjectResize();
         }},
        {"move by the mouse", 89,
         [](SelectCanvas& c) {
             c.SaveSelectedStates();
             c.GetSelection().front()->SetRect(CRect(10, 10, 90, 90));
             c.RecordObjectMove(false);
         }},
    };
    std::vector<std::string> records{start};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        canvas.SelectObject(picture, false);
        const int entries = canvas.GetHistory().GetCount();
        step.run(canvas);
        EXPECT_EQ(canvas.GetState().opCode, step.code);
        EXPECT_EQ(canvas.GetHistory().GetCount(), entries + 1);
        EXPECT_NE(picture->GetData(), records.back());
        records.push_back(picture->GetData());
    }
    EXPECT_EQ(records[1].back(), 'm');
    EXPECT_EQ(picture->GetAngle(), 0.0f);  // the dialog's record set the angle back
    for (size_t i = records.size() - 1; i > 0; --i) {
        canvas.Undo();
        EXPECT_EQ(picture->GetData(), records[i - 1]) << steps[i - 1].what;
    }
    for (size_t i = 1; i < records.size(); ++i) {
        canvas.Redo();
        EXPECT_EQ(picture->GetData(), records[i]) << steps[i - 1].what;
    }
}

TEST(CanvasSelection, AnchorsOnlyInBatchMode) {
    // A batch canvas leaves its objects to the batch editor.
    auto owned = std::make_unique<TestBoxObj>(CRect(100, 100, 200, 200));
    TestBoxObj* box = owned.get();
    SelectCanvas canvas;
    canvas.RecordObjectAdd(box);
    canvas.SelectObject(box, false);
    const int entries = canvas.GetHistory().GetCount();
    canvas.SetSelectedObjectAnchor(8);
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries);
    EXPECT_EQ(box->GetAnchor(), 0);

    canvas.Batch();
    canvas.SetSelectedObjectAnchor(8);
    EXPECT_EQ(canvas.GetState().opCode, 92);
    EXPECT_EQ(box->GetAnchor(), 8);
    canvas.Undo();
    EXPECT_EQ(box->GetAnchor(), 0);
    canvas.Redo();
    EXPECT_EQ(box->GetAnchor(), 8);
}

// A picture stretched out of proportion still snaps from its own image: 400 x 200 covers the
// 1000 x 800 photo at 400 per cent, not from the 100 x 100 it was stretched to.
TEST(CanvasSelection, SnappedTurnScalesThePicturesOwnImage) {
    SelectCanvas canvas;
    BitmapEx image;
    image.CreateAndFill(400, 200, 0xFF204080);
    auto* picture = new CClipartObj(false, image);
    picture->SetRect(CRect(0, 0, 100, 100));
    picture->UpdateNaturalSize();
    canvas.RecordObjectAdd(picture);
    canvas.SelectObject(picture, false);
    canvas.RotateSelectedObject(44.0f, true);
    EXPECT_EQ(picture->GetAngle(), 0.0f);
    EXPECT_EQ(picture->GetRect().Size(), CSize(1600, 800));
    EXPECT_EQ(canvas.GetSelection(), List{picture});
    EXPECT_EQ(canvas.GetSelectionRect(), picture->GetRect());
    canvas.Undo();
    EXPECT_EQ(picture->GetRect(), CRect(0, 0, 100, 100));
}
