// The up-down control: two arrows beside a buddy edit. Each click or arrow key steps the
// position within the range and writes it into the buddy as a plain decimal number, so the
// parent hears the buddy's EN_CHANGE.
#pragma once

#include "lumidrafts/platform/wnd.h"

// Up-down styles.
enum : DWORD {
    UDS_WRAP = 0x1,
    UDS_SETBUDDYINT = 0x2,
    UDS_ALIGNRIGHT = 0x4,
    UDS_ALIGNLEFT = 0x8,
    UDS_AUTOBUDDY = 0x10,
    UDS_ARROWKEYS = 0x20,
    UDS_HORZ = 0x40,
    UDS_NOTHOUSANDS = 0x80,
};
enum : UINT {
    UDM_SETRANGE = WM_USER + 101,
    UDM_GETRANGE = WM_USER + 102,
    UDM_SETPOS = WM_USER + 103,
    UDM_GETPOS = WM_USER + 104,
    UDM_SETBUDDY = WM_USER + 105,
    UDM_GETBUDDY = WM_USER + 106,
    UDM_SETRANGE32 = WM_USER + 111,
    UDM_GETRANGE32 = WM_USER + 112,
    UDM_SETPOS32 = WM_USER + 113,
    UDM_GETPOS32 = WM_USER + 114,
};

class CSpinButtonCtrl : public CWnd {
public:
    ~CSpinButtonCtrl() override;
    // With UDS_AUTOBUDDY the buddy is the sibling made just before; with UDS_ALIGNRIGHT the
    // control moves to the buddy's right edge, taking its own width off the buddy.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // lower may exceed upper: the up arrow then counts down.
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // Kept within the range; with UDS_SETBUDDYINT the buddy shows it.
    int SetPos(int pos) { return SetPos32(pos); }
    int SetPos32(int pos);
    // The buddy's number when it has one that reads as a number within the range, else the
    // position last set.
    int GetPos() const { return GetPos32(); }
    int GetPos32() const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;

    // The up (or, for UDS_HORZ, right) arrow's half of the client area.
    CRect GetUpRect() const;
    CRect GetDownRect() const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnEnable(BOOL) override { Invalidate(); }

private:
    void Step(int delta);
    void ShowInBuddy();
    void AlignToBuddy();
    void WatchBuddyKeys();
    void UnwatchBuddy();
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    HWND m_buddy = nullptr;
    unsigned long m_keyHandler = 0;
    int m_pressed = 0;  // +1 up, -1 down, 0 none
};
