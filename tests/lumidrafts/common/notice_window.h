// A hidden window that counts the registered messages workers post to it, and bounded pumping
// of the UI thread until an expected state holds.
#pragma once

#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#define REQUIRE_NOTICE_WINDOW() \
    do { \
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display"; \
        AfxInitUiThread(); \
    } while (0)

struct PostedNotice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class NoticeWindow : public CWnd {
public:
    explicit NoticeWindow(UINT message) : m_message(message) {
        setenv("NO_AT_BRIDGE", "1", 1);
        Create("tavix.NoticeTest", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    ~NoticeWindow() override { DestroyWindow(); }
    std::vector<PostedNotice> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == m_message) got.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    UINT m_message;
};

// Pumps the UI context until done() holds; false when it does not within a generous bound
// (nothing is asserted about how long it took).
inline bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}
