// Helpers of the window framework's tests: a display check, bounded pumping of the UI context
// and a window that records the messages it handles.
#pragma once

#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#define REQUIRE_DISPLAY() \
    do { \
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display"; \
        AfxInitUiThread(); \
    } while (0)

// Pumps the UI context until done() holds; false when it does not within a generous bound.
inline bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Blocks for the next event at most briefly, so that the bound is checked.
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records every message it gets, then handles it as a plain window.
class RecordingWnd : public CWnd {
public:
    std::vector<Recorded> got;
    std::vector<std::string> handlers;
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;

    size_t Count(UINT message) const {
        size_t n = 0;
        for (const Recorded& r : got) n += r.message == message;
        return n;
    }
    bool CreateChild(CWnd* parent, const CRect& rect, UINT id = 100) {
        return Create("tavix.Recording", "", WS_CHILD | WS_VISIBLE, rect, parent, id) != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        got.push_back({message, wParam, lParam});
        if (onMessage) onMessage(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnLButtonDown(UINT flags, CPoint p) override { Note("LButtonDown", flags, p); }
    void OnLButtonUp(UINT flags, CPoint p) override { Note("LButtonUp", flags, p); }
    void OnLButtonDblClk(UINT flags, CPoint p) override { Note("LButtonDblClk", flags, p); }
    void OnMouseMove(UINT flags, CPoint p) override { Note("MouseMove", flags, p); }
    void OnContextMenu(CWnd*, CPoint p) override { Note("ContextMenu", 0, p); }
    void OnKeyDown(UINT key, UINT, UINT) override { handlers.push_back("KeyDown " + std::to_string(key)); }
    void OnChar(UINT ch, UINT, UINT) override { handlers.push_back("Char " + std::to_string(ch)); }
    BOOL OnMouseWheel(UINT, short delta, CPoint) override {
        handlers.push_back("MouseWheel " + std::to_string(delta));
        return TRUE;
    }

private:
    void Note(const char* name, UINT flags, CPoint p) {
        handlers.push_back(std::string(name) + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                           std::to_string(p.y));
    }
};
