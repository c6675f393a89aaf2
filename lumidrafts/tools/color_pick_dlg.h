// CColorPickDlg: the colour picker, a small top-level window. The user drags the eyedropper
// across the screen; the magnifier shows the screen around the pointer four times enlarged and
// the colour under it as a swatch, hexadecimal text and red, green and blue numbers. A click on
// the magnifier picks that colour: it heads the history of three and its text goes to the
// clipboard. While dragging, the program holds the screen's pointer (CScreenGrab).
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/tools/screen_capture_x11.h"

#include <map>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

class CColorPickDlg : public CDialog {
public:
    enum : UINT { IDD = 298 };
    enum : int {
        kMagnifierId = 2066,
        kDropperId = 2067,
        kHelpId = 1464,
        kCommentId = 1909,
        kCurrentGroupId = 1913,
        kCurrentSwatchId = 1320,
        kHexId = 2059,
        kCopyId = 2068,
        kRedId = 2060,
        kGreenId = 2061,
        kBlueId = 2062,
        kPickedGroupId = 1914,
        kSwatch1Id = 1325,
        kSwatch2Id = 1328,
        kSwatch3Id = 1330,
        kHistory1Id = 2063,
        kHistory2Id = 2064,
        kHistory3Id = 2065,
        kCopy1Id = 2070,
        kCopy2Id = 2072,
        kCopy3Id = 2074,
        kSoundId = 1855,
    };
    static constexpr int kZoom = 4;
    static constexpr UINT kGrabTimeoutMs = 60000;
    enum : UINT_PTR { kGrabTimer = 1 };

    CColorPickDlg();
    ~CColorPickDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // The eyedropper: starts dragging with the pointer at the screen point; false when the
    // screen cannot be held.
    bool BeginDrag(const POINT& screenPoint);
    void EndDrag();
    // Looks at the screen around the point: the magnifier and the current colour.
    void LookAt(const POINT& screenPoint);
    // Picks the current colour: first in the history, stored, its text on the clipboard.
    void PickCurrent();
    // Copies the text of the current field (-1) or of history row 0, 1 or 2; false when the
    // clipboard cannot be opened.
    bool CopyColourText(int which);
    void OnGrabEvent(const ScreenGrabEvent& event);
    void OnTimer(UINT_PTR id) override;

    bool IsDragging() const { return m_dragging; }
    COLORREF GetCurrentColour() const { return m_current; }
    COLORREF GetHistory(int i) const { return m_history[i]; }
    POINT GetPointer() const { return m_pointer; }
    RECT GetCaptureArea() const;
    int GetCaptureWidth() const { return m_captureWidth; }
    int GetCaptureHeight() const { return m_captureHeight; }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void ShowCurrentValues();
    void ShowHistoryValues();
    void StoreHistory();
    void Redraw();
    CRect MagnifierRect() const;
    // The eyedropper's frame: the screen inverted around the area the magnifier shows.
    void DrawFrame(const RECT& area);
    void EraseFrame();

    int m_captureWidth = 0;
    int m_captureHeight = 0;
    POINT m_pointer{0, 0};
    bool m_dragging = false;
    COLORREF m_current = RGB(255, 255, 255);
    COLORREF m_history[3] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)};
    cairo_surface_t* m_magnified = nullptr;
    RECT m_frame{0, 0, 0, 0};
    bool m_frameDrawn = false;
    CScreenGrab m_grab;

    std::map<int, CButton> m_buttons;
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CStatic> m_labels;
    std::map<int, CEdit> m_edits;
};

// Shows the process's colour picker, creating it on first use.
CColorPickDlg* ShowColorPickTool();
