// A shown top-level window for the controls' tests under Xvfb, synthetic pointer input on a
// control's own window, and listeners that record what they hear.
#pragma once

#include "controls_test_util.h"

// WS_VISIBLE as a plain style word, to combine with the controls' own style enums.
constexpr DWORD kVisible = WS_VISIBLE;

class DropRecorder : public CDropListener {
public:
    std::vector<std::pair<CWnd*, std::vector<std::string>>> drops;
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override {
        drops.emplace_back(source, paths);
    }
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        ASSERT_TRUE(top.Create("tavix.TestTop", "controls", WS_POPUP, CRect(20, 20, 620, 520), nullptr, 0));
        top.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (top.GetSafeHwnd() != nullptr) top.DestroyWindow();
    }
    void Realise(CWnd& control) {
        control.ShowWindow(SW_SHOW);
        for (int i = 0; i < 20000 && !gtk_widget_get_realized(control.GetWidget()); ++i)
            if (!AfxPumpMessage(false)) g_usleep(500);
        ASSERT_TRUE(gtk_widget_get_realized(control.GetWidget()));
    }
    // Synthetic input handed straight to the control's own event handler.
    static void Button(CWnd& control, GdkEventType type, guint button, int x, int y) {
        GdkEvent* e = NewButtonEvent(control, type, button, x, y);
        control.HandleGdkEvent(e);
        gdk_event_free(e);
    }
    static void Move(CWnd& control, int x, int y, bool held) {
        GdkEvent* e = NewMotionEvent(control, x, y, held);
        control.HandleGdkEvent(e);
        gdk_event_free(e);
    }
    static void Press(CWnd& c, int x, int y) { Button(c, GDK_BUTTON_PRESS, 1, x, y); }
    static void Release(CWnd& c, int x, int y) { Button(c, GDK_BUTTON_RELEASE, 1, x, y); }

    CWnd top;
};
