/*
 * Drives the photo canvas as a real child window: it is resized, given dropped files and told
 * about progress, and recorder objects capture what it passes on. The fixture creates and destroys
 * the windows around each test. The canvas holds plain pointers to its listener and progress
 * window, so each test clears them before its local recorders go out of scope.
 */
#include "canvas_fixture.h"

#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The accessibility bridge keeps allocations for the life of the process; tests run without it.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class DropRecorder : public CPhotoEditListener {
public:
    void OnEditStateChanged(CPhotoEditCtrl*) override {}
    void OnEditApplied(CPhotoEditCtrl*) override {}
    void OnDropFiles(CPhotoEditCtrl* canvas, const std::vector<std::string>& paths) override {
        drops.emplace_back(canvas, paths);
    }
    std::vector<std::pair<CPhotoEditCtrl*, std::vector<std::string>>> drops;
};

class ProgressRecorder : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> reports;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PROGRESS_NOTI) {
            reports.emplace_back(wParam, lParam);
            // Recorded reports stop here; other messages still need the base handling, or creating
            // and destroying the window would misbehave.
            return 0;
        }
        return CWnd::OnMessage(message, wParam, lParam);
    }
};

// The canvas as the editor tab makes it: a child window of a top-level one.
class CanvasWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        ASSERT_TRUE(top.Create("tavix.Top", "canvas", WS_POPUP, CRect(30, 40, 530, 440), nullptr, 0));
        ASSERT_TRUE(
            canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 694716));
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped for lack of a display, so either handle may be
        // null. The child goes before its parent.
        if (canvas.GetSafeHwnd() != nullptr) canvas.DestroyWindow();
        if (top.GetSafeHwnd() != nullptr) top.DestroyWindow();
    }
    CWnd top;
    CPhotoEditCtrl canvas;
};

}  // namespace

TEST_F(CanvasWindow, SizingLaysOutAndAcceptsDroppedFiles) {
    BitmapEx photo;
    photo.CreateAndFill(800, 200, 0xFF808080);
    canvas.LoadImage(photo);
    // The new size differs from the created 400 x 300, so the values below prove that resizing
    // lays out again. The photo scales to 400 x 100 and is centred: (420 - 400) / 2 = 10 and (320
    // - 100) / 2 = 110.
    canvas.MoveWindow(0, 0, 420, 320);
    EXPECT_FLOAT_EQ(canvas.GetZoom(), 0.5f);  // (420 - 20) / 800
    EXPECT_EQ(canvas.GetOrigin(), CPoint(10, 110));

    // Long paths arrive whole and in the order of the drop.
    DropRecorder listener;
    canvas.m_editListener = &listener;
    const std::string longPath = "/photos/" + std::string(300, 'p') + ".jpg";
    ASSERT_TRUE(AfxDropFiles(&canvas, {"/photos/a.jpg", longPath}, CPoint(5, 5)));
    ASSERT_EQ(listener.drops.size(), 1u);
    EXPECT_EQ(listener.drops[0].first, &canvas);
    EXPECT_EQ(listener.drops[0].second, (std::vector<std::string>{"/photos/a.jpg", longPath}));

    canvas.m_editListener = nullptr;
    // Without a listener the drop is still accepted, but nobody is told.
    EXPECT_TRUE(AfxDropFiles(&canvas, {"/photos/b.jpg"}, CPoint(5, 5)));
    EXPECT_EQ(listener.drops.size(), 1u);
}

TEST_F(CanvasWindow, ProgressGoesToTheProgressWindowWhenOneIsSet) {
    ProgressRecorder window;
    ASSERT_TRUE(window.Create("tavix.Progress", "", WS_CHILD, CRect(0, 0, 10, 10), &top, 2));
    canvas.OnProgress(nullptr, 100, 40);  // none set: nowhere
    canvas.SetProgressWindow(&window);
    canvas.OnProgress(nullptr, 100, 40);
    canvas.OnProgress(nullptr, -1, 1);
    canvas.SetProgressWindow(nullptr);
    canvas.OnProgress(nullptr, 100, 90);
    // Two of the four calls arrive, and a negative first value survives the cast to the unsigned
    // WPARAM.
    EXPECT_EQ(window.reports, (std::vector<std::pair<WPARAM, LPARAM>>{{100, 40}, {WPARAM(-1), 1}}));
    window.DestroyWindow();
}
