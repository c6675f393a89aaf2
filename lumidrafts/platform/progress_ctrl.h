// The progress bar: a position within a range, drawn as the filled part of a sunken bar. Workers
// set it through SendMessage with the PBM_ messages.
#pragma once

#include "lumidrafts/platform/wnd.h"

enum : UINT {
    PBM_SETRANGE = WM_USER + 1,
    PBM_SETPOS = WM_USER + 2,
    PBM_DELTAPOS = WM_USER + 3,
    PBM_SETSTEP = WM_USER + 4,
    PBM_STEPIT = WM_USER + 5,
    PBM_SETRANGE32 = WM_USER + 6,
    PBM_GETRANGE = WM_USER + 7,
    PBM_GETPOS = WM_USER + 8,
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Each gives the position before; the position stays within the range.
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    int OffsetPos(int delta) { return SetPos(m_pos + delta); }
    int SetStep(int step);
    int StepIt();
    // The filled part of the client area.
    CRect GetFilledRect() const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_step = 10;
};
