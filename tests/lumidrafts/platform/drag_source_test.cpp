/*
 * Runs real drag-and-drop between two small X windows and checks the effect DoDragDrop returns and
 * the bytes that arrive. A press on the source window enters the drag from inside its mouse
 * handler, which does not return until the drag has ended. Whatever moves and releases the pointer
 * is therefore queued as an idle callback before the press. The callback and the tests follow
 * progress through the shared flags dragging, entered and result.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/ole_drop.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Set during static initialisation, so the variable is in the environment before any test starts
// GTK.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Synthetic input through XTest, so that the drag's pointer grab sees it as a device's.
void FakeMotion(CWnd& window, int x, int y) {
    GdkWindow* w = gtk_widget_get_window(window.GetWidget());
    int ox = 0, oy = 0;
    // XTest takes root coordinates, so the window's origin is added to the point.
    gdk_window_get_origin(w, &ox, &oy);
    XTestFakeMotionEvent(GDK_WINDOW_XDISPLAY(w), -1, ox + x, oy + y, CurrentTime);
    // Without the flush the request could stay in Xlib's buffer while the test waits for its
    // effect.
    XFlush(GDK_WINDOW_XDISPLAY(w));
}

// The event lands wherever the pointer is; the window only supplies the display. Call FakeMotion
// first.
void FakeButton(CWnd& window, bool press) {
    GdkWindow* w = gtk_widget_get_window(window.GetWidget());
    XTestFakeButtonEvent(GDK_WINDOW_XDISPLAY(w), 1, press ? True : False, CurrentTime);
    XFlush(GDK_WINDOW_XDISPLAY(w));
}

HGLOBAL GlobalOf(const std::string& bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

// The length comes from GlobalSize, so zero bytes inside the data survive. The block stays the
// caller's to free.
std::string BytesOf(HGLOBAL memory) {
    std::string bytes(static_cast<const char*>(GlobalLock(memory)), GlobalSize(memory));
    GlobalUnlock(memory);
    return bytes;
}

// Starts a drag of its data source when the mouse goes down on it.
class SourceWnd : public CWnd {
public:
    COleDataSource source;
    DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    bool dragging = false;
    // Empty until a drag has ended, which tells "not finished" apart from a finished drag that
    // gave DROPEFFECT_NONE.
    std::optional<DROPEFFECT> result;

protected:
    void OnLButtonDown(UINT, CPoint) override {
        dragging = true;
        // Blocks in the drag's own loop, so dragging is true exactly while idle callbacks can
        // steer the drag.
        result = source.DoDragDrop(allowed);
        dragging = false;
    }
};

class Target : public COleDropTarget {
public:
    UINT format = 0;
    DROPEFFECT answer = DROPEFFECT_COPY;
    bool entered = false;
    std::string dropped;
    DROPEFFECT droppedEffect = DROPEFFECT_NONE;

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        // Set whether or not the format matches; ScheduleDropOver waits for it before it lets the
        // button go.
        entered = true;
        return data->IsDataAvailable(static_cast<CLIPFORMAT>(format)) ? answer : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        return data->IsDataAvailable(static_cast<CLIPFORMAT>(format)) ? answer : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override {
        HGLOBAL memory = data->GetGlobalData(static_cast<CLIPFORMAT>(format));
        if (memory == nullptr) return FALSE;
        dropped = BytesOf(memory);
        // GetGlobalData's block is freed here, after its bytes have been copied out.
        GlobalFree(memory);
        droppedEffect = effect;
        return TRUE;
    }
};

class DragSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        format = RegisterClipboardFormatA("TavixLib.ThumbList.DropTarget");
        target.format = format;
        // The windows lie side by side with a gap of 100 pixels, so a point inside one is never
        // inside the other.
        ASSERT_TRUE(from.Create("tavix.From", "from", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
        ASSERT_TRUE(to.Create("tavix.To", "to", WS_POPUP, CRect(300, 0, 500, 200), nullptr, 0));
        from.ShowWindow(SW_SHOW);
        to.ShowWindow(SW_SHOW);
        ASSERT_TRUE(target.Register(&to));
        // Both windows must be mapped before synthetic input can hit them.
        ASSERT_TRUE(PumpUntil(
            [&] { return gtk_widget_get_mapped(from.GetWidget()) && gtk_widget_get_mapped(to.GetWidget()); }));
        AfxPumpPending();
    }
    void TearDown() override {
        target.Revoke();
        from.DestroyWindow();
        to.DestroyWindow();
        AfxPumpPending();
    }

    // Presses the mouse on the source, moves it over the target in steps the drag follows,
    // and lets go: over the target when release is true once the target has seen the drag.
    void DragToTarget() {
        // The pointer has to be on the source before the press, because the button event goes to
        // the window under it.
        FakeMotion(from, 50, 50);
        ASSERT_TRUE(PumpUntil([&] { return true; }));
        AfxPumpPending();
        FakeButton(from, true);
        // Both conditions are needed: one pump call may run the whole drag, and by then dragging
        // is false again but result is set.
        ASSERT_TRUE(PumpUntil([&] { return from.dragging || from.result.has_value(); }));
    }

    UINT format = 0;
    SourceWnd from;
    CWnd to;
    Target target;
};

// Moves the pointer over the target and releases it there once the target has seen the drag;
// runs inside the drag's own loop.
void ScheduleDropOver(SourceWnd* from, CWnd* to, Target* target) {
    // Lives on the heap because the idle callback runs after this function has returned; the
    // callback deletes it on its last run.
    struct Step {
        SourceWnd* from;
        CWnd* to;
        Target* target;
        int moves = 0;
    };
    g_idle_add(
        +[](gpointer p) -> gboolean {
            auto* step = static_cast<Step*>(p);
            // The pointer must not leave the source before the press has started the drag.
            if (!step->from->dragging) return G_SOURCE_CONTINUE;
            if (!step->target->entered) {
                // Keep moving inside the target until the drag reports it there.
                FakeMotion(*step->to, 60 + (step->moves++ % 40), 80);
                return G_SOURCE_CONTINUE;
            }
            // x has cycled through 60 to 99 until now; this last move fixes the release point well
            // inside the target.
            FakeMotion(*step->to, 100, 100);
            FakeButton(*step->to, false);
            delete step;
            return G_SOURCE_REMOVE;
        },
        new Step{from, to, target});
}

TEST_F(DragSourceTest, ADragOntoATargetGivesTheTargetsEffectAndItsData) {
    struct Case {
        DWORD allowed;
        DROPEFFECT answer;
        DROPEFFECT result;
    };
    const Case cases[] = {
        {DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    };
    for (const Case& c : cases) {
        // A result left from the previous case would end the waits below before the new drag had
        // run.
        from.result.reset();
        from.allowed = c.allowed;
        // Left true, it would make the callback release at once without waiting for this drag to
        // enter the target.
        target.entered = false;
        target.dropped.clear();
        target.answer = c.answer;
        // Eleven bytes with a zero in the middle (6 + 1 + 4): the length is passed explicitly, and
        // a transfer that stopped at the zero would deliver only "thumbs".
        from.source.CacheGlobalData(static_cast<CLIPFORMAT>(format), GlobalOf(std::string("thumbs\0list", 11)));
        ScheduleDropOver(&from, &to, &target);
        DragToTarget();
        ASSERT_TRUE(PumpUntil([&] { return from.result.has_value(); }));
        EXPECT_EQ(*from.result, c.result);
        EXPECT_EQ(target.dropped, std::string("thumbs\0list", 11));
        EXPECT_EQ(target.droppedEffect, c.answer);
    }
}

TEST_F(DragSourceTest, ADragLetGoOutsideAnyTargetGivesNone) {
    from.source.CacheGlobalData(static_cast<CLIPFORMAT>(format), GlobalOf("x"));
    g_idle_add(
        +[](gpointer p) -> gboolean {
            auto* self = static_cast<SourceWnd*>(p);
            if (!self->dragging) return G_SOURCE_CONTINUE;
            // This point is still over the source window, which has no drop target registered.
            FakeMotion(*self, 120, 120);
            FakeButton(*self, false);
            return G_SOURCE_REMOVE;
        },
        &from);
    DragToTarget();
    ASSERT_TRUE(PumpUntil([&] { return from.result.has_value(); }));
    EXPECT_EQ(*from.result, DROPEFFECT_NONE);
    EXPECT_TRUE(target.dropped.empty());
}

// No input is scheduled here, so a drag that did start would have nothing to end it. Both an empty
// source and an empty set of allowed effects must return without entering the loop.
TEST_F(DragSourceTest, NothingToDragGivesNoneAtOnce) {
    COleDataSource empty;
    EXPECT_EQ(empty.DoDragDrop(), DROPEFFECT_NONE);
    from.source.CacheGlobalData(static_cast<CLIPFORMAT>(format), GlobalOf("x"));
    EXPECT_EQ(from.source.DoDragDrop(DROPEFFECT_NONE), DROPEFFECT_NONE);
}

}  // namespace
