// The trackbar (slider): a thumb over a channel within a range, moved by a mouse drag, by the
// arrow, page, Home and End keys, or from code. The parent hears NM_CUSTOMDRAW each time the
// control paints and NM_RELEASEDCAPTURE when the mouse button is let go.
#pragma once

#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/wnd.h"

// Trackbar styles.
enum : DWORD {
    TBS_AUTOTICKS = 0x1,
    TBS_VERT = 0x2,
    TBS_HORZ = 0x0,
    TBS_BOTH = 0x8,  // a rectangular thumb, pointing neither way
    TBS_NOTICKS = 0x10,
};
// Trackbar messages.
enum : UINT {
    TBM_GETPOS = WM_USER,
    TBM_GETRANGEMIN = WM_USER + 1,
    TBM_GETRANGEMAX = WM_USER + 2,
    TBM_SETPOS = WM_USER + 5,  // wParam: redraw
    TBM_SETRANGE = WM_USER + 6,
    TBM_SETRANGEMIN = WM_USER + 7,
    TBM_SETRANGEMAX = WM_USER + 8,
    TBM_SETPAGESIZE = WM_USER + 21,
    TBM_GETPAGESIZE = WM_USER + 22,
    TBM_SETLINESIZE = WM_USER + 23,
    TBM_GETLINESIZE = WM_USER + 24,
};

// Custom draw: the drawing stage, and the answer that lets the control draw itself.
enum : DWORD { CDDS_PREPAINT = 0x1 };
enum : LRESULT { CDRF_DODEFAULT = 0x0 };
enum : UINT { CDIS_FOCUS = 0x10, CDIS_DISABLED = 0x4 };

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    HDC hdc = nullptr;
    RECT rc;
    uintptr_t dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The range may be negative; a range given upside down is put right.
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
    void SetRangeMin(int minPos, BOOL redraw = FALSE);
    void SetRangeMax(int maxPos, BOOL redraw = FALSE);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void GetRange(int& minPos, int& maxPos) const;
    // Sets the position, kept within the range, and repaints.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    int SetPageSize(int size);
    int GetPageSize() const { return m_page; }
    int SetLineSize(int size);
    int GetLineSize() const { return m_line; }

    // The thumb's rectangle and the channel's, in client coordinates.
    CRect GetThumbRect() const;
    CRect GetChannelRect() const;
    // The client x of a position, on the channel.
    int PosToX(int pos) const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    UINT OnGetDlgCode() override { return DLGC_WANTARROWS; }

private:
    void Notify(UINT code, NMHDR* header);
    void MoveTo(int pos, bool redraw);
    int XToPos(int x) const;
    bool Vertical() const { return (m_style & TBS_VERT) != 0; }
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_page = 20;
    int m_line = 1;
    bool m_dragging = false;
    int m_grabOffset = 0;  // pointer x less the thumb's centre when the drag began
};
