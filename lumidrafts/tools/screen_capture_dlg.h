// CScreenCaptureDlg: the screen capture tool, a small top-level window that captures the whole
// screen, a window picked with the pointer, a region marked with two clicks or again the last
// region, and copies the picture to the clipboard or opens it in the editor tab. While the user
// picks, the program holds the screen's pointer and keyboard (CScreenGrab); Escape, the window's
// end, another program taking the focus and a time limit all let go of it.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/tools/screen_capture_x11.h"

#include <map>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

class CScreenCaptureDlg : public CDialog {
public:
    enum : UINT { IDD = 360 };
    enum : int {
        kSoundId = 1855,
        kSizeId = 1345,
        kHelpId = 1464,
        kCoordinateId = 1806,
        kEditorId = 1805,
        kClipboardId = 1804,
        kRepeatId = 1803,
        kRegionId = 1801,
        kWindowId = 1798,
        kFullScreenId = 1799,
        kProcessGroupId = 1915,
        kCoordinateLabelId = 1916,
        kSizeLabelId = 1790,
    };
    enum Mode { kNone = 0, kFullScreen = 1, kWindow = 2, kRegion = 3 };
    enum Output { kToClipboard = 0, kToEditor = 1 };
    // A pick the user leaves alone ends by itself after this long.
    static constexpr UINT kGrabTimeoutMs = 60000;
    // Time for the windows that got out of the way to vanish and those below to repaint.
    static constexpr UINT kSettleMs = 250;
    enum : UINT_PTR { kGrabTimer = 1, kSettleTimer = 2 };

    CScreenCaptureDlg();
    ~CScreenCaptureDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // The commands of the buttons.
    void StartFullScreen();
    bool StartWindowPick();
    bool StartRegion();
    void RepeatLast();
    void SetOutput(int output);
    // Lets go of the screen and gives the windows back without capturing.
    void Cancel();
    // What the grab reports, as it reports it (public so that tests can feed it).
    void OnGrabEvent(const ScreenGrabEvent& event);
    void OnTimer(UINT_PTR id) override;

    int GetMode() const { return m_mode; }
    int GetOutput() const { return m_output; }
    bool IsPicking() const { return m_grab.IsActive(); }
    bool IsRegionStarted() const { return m_regionStarted; }
    // The moving corner of the region being marked.
    POINT GetCurrentPoint() const { return m_current; }
    bool IsCapturePending() const { return m_capturePending; }
    RECT GetCaptureRect() const { return m_captureRect; }
    void SetCaptureRect(const RECT& rect);
    // The name the last editor capture was opened under; empty before.
    const std::string& GetLastName() const { return m_lastName; }
    // How many captures ended, and whether the last one worked.
    int GetCaptureCount() const { return m_captureCount; }
    bool GetLastResult() const { return m_lastResult; }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void GetOutOfTheWay();
    void ComeBack();
    void ShowRectangle();
    void OutlineWindowAtPointer();
    void ShowMarkingFrame();
    void ForgetOutline();
    void EndGrab();
    // Captures once the windows that got out of the way are gone.
    void CaptureWhenSettled();
    bool CaptureRect();
    void CaptureWindow(unsigned long window, const RECT& windowRect);

    int m_mode = kNone;
    int m_output = kToEditor;
    RECT m_captureRect{0, 0, 0, 0};
    RECT m_savedRect{0, 0, 0, 0};
    bool m_restoreOnFailure = false;
    POINT m_anchor{0, 0};
    POINT m_current{0, 0};
    bool m_regionStarted = false;
    bool m_capturePending = false;
    unsigned long m_pickedWindow = 0;
    RECT m_pickedRect{0, 0, 0, 0};
    RECT m_outlined{0, 0, 0, 0};
    std::string m_lastName;
    int m_captureCount = 0;
    bool m_lastResult = false;
    CScreenGrab m_grab;

    std::map<int, CButton> m_buttons;
    std::map<int, CStatic> m_labels;
    FooButton m_help;
};

// Shows the process's screen capture tool, creating it on first use.
CScreenCaptureDlg* ShowScreenCaptureTool();
