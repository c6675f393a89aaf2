// The tab control: a row of labelled tabs over a page area. Picking a tab with the mouse or the
// arrow keys asks the parent first (TCN_SELCHANGING; a non-zero answer keeps the old tab), then
// tells it (TCN_SELCHANGE). The pages are the parent's own controls, laid in the display
// rectangle; selecting from code notifies nothing.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

enum : UINT {
    TCN_SELCHANGE = static_cast<UINT>(-551),
    TCN_SELCHANGING = static_cast<UINT>(-552),
};
enum : UINT { TCIF_TEXT = 0x1, TCIF_PARAM = 0x8 };
enum : UINT {
    TCM_GETITEMCOUNT = 0x1304,
    TCM_GETCURSEL = 0x130B,
    TCM_SETCURSEL = 0x130C,
    TCM_ADJUSTRECT = 0x1328,
};

struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    const char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Gives the index the tab got, -1 when it was refused.
    int InsertItem(int index, const char* text);
    int InsertItem(int index, const TCITEM* item);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    std::string GetItemText(int index) const;
    LPARAM GetItemData(int index) const;
    int GetCurSel() const { return m_selected; }
    // Gives the selection before, or -1 for a bad index (nothing changes then).
    int SetCurSel(int index);
    BOOL GetItemRect(int index, RECT* rect) const;
    // larger false: the window rectangle in, the display rectangle out; true the reverse.
    void AdjustRect(BOOL larger, RECT* rect) const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd*) override { Invalidate(); }
    void OnKillFocus(CWnd*) override { Invalidate(); }
    UINT OnGetDlgCode() override { return DLGC_WANTARROWS; }

private:
    struct Item {
        std::string text;
        LPARAM data = 0;
    };
    // The user's pick: asks, changes, tells.
    void Pick(int index);
    LRESULT Notify(UINT code);
    int TabWidth(int index) const;
    std::vector<Item> m_items;
    int m_selected = -1;
};
