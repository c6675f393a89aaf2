// The capture guide: while the user points at the window the screen capture tool is to take, a
// thin green frame outlines that window on the screen. The frame is a borderless window that
// never takes the focus or the pointer, shaped to a band along the inside of its rectangle. It
// exists on X11 only; elsewhere the functions do nothing.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/afx_geometry.h"
#include "lumidrafts/platform/win_types.h"

class CWnd;
typedef struct _GtkWidget GtkWidget;

class CCaptureGuideDlg : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 4;
    static constexpr int kFrameWidth = 4;
    static constexpr COLORREF kFrameColour = RGB(60, 128, 60);

    // The one guide; with create, made (and registered for clean-up, which destroys its window)
    // on first use.
    static CCaptureGuideDlg* GetInstance(bool create);
    ~CCaptureGuideDlg() override;

    // Makes the window when it has none, places it on the rectangle (screen pixels), shapes it
    // to the frame and shows it. An empty rectangle only hides it.
    void Show(const RECT& rect);
    void Hide();
    void Destroy();

    bool HasWindow() const { return m_window != nullptr; }
    bool IsShown() const;
    CRect GetRect() const { return m_rect; }
    // How often a window was made, hidden and shown.
    int GetCreateCount() const { return m_createCount; }
    int GetHideCount() const { return m_hideCount; }
    int GetShowCount() const { return m_showCount; }

private:
    CCaptureGuideDlg();
    bool Create();

    GtkWidget* m_window = nullptr;
    CRect m_rect;
    int m_createCount = 0;
    int m_hideCount = 0;
    int m_showCount = 0;
};

void ShowCaptureGuideWindow(const RECT& rect);
void HideCaptureGuideWindow();
void DestroyCaptureGuideWindow();

// Outlines the window's capture rectangle (the whole screen for null): the guide is hidden and
// shown again there, unless that is where it stands already.
void ShowCaptureGuide(CWnd* window);
// Forgets where the guide stood and destroys its window; the next ShowCaptureGuide makes it
// again.
void HideCaptureGuide();
// Where the guide was last shown; empty at start and after HideCaptureGuide.
CRect GetCaptureGuideRect();
