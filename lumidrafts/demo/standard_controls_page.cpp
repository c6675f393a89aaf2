/*
 * Builds a popup window of standard controls and reports what they notify in a status line. Make
 * creates the controls under fixed ids, and the handlers tell them apart by those ids. The slider
 * and tab control answer through OnNotify, the radius edit through OnCommand, and a timer started
 * at the end of Make drives the progress bar.
 */
#include "lumidrafts/demo/standard_controls_page.h"

#include "lumidrafts/platform/sys_metrics.h"

#include <string>

namespace {

// The ids run from 101 to 107. Make also uses the literal ids 100 (group box) and 108 (progress
// bar), so another entry after kPath would collide with 108.
enum : UINT { kAmount = 101, kRadius, kRadiusSpin, kTabs, kFit, kZoom, kPath };
constexpr UINT_PTR kProgressTimer = 1;

}  // namespace

BOOL StandardControlsPage::Make() {
    SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
    if (!Create("tavix.StandardControls", "Standard controls", WS_POPUP, CRect(40, 40, 700, 380), nullptr, 0))
        return FALSE;
    group.Create("Filter", BS_GROUPBOX, CRect(10, 8, 320, 200), this, 100);
    amountLabel.Create("Amount:", SS_RIGHT, CRect(20, 38, 90, 56), this);
    amount.Create(DWORD{WS_TABSTOP} | TBS_HORZ | TBS_NOTICKS | TBS_BOTH, CRect(96, 32, 310, 58), this, kAmount);
    amount.SetRange(-300, 300);
    amount.SetPos(0);
    radiusLabel.Create("Radius:", SS_RIGHT, CRect(20, 76, 90, 94), this);
    radius.Create(ES_NUMBER | ES_RIGHT, CRect(96, 70, 166, 96), this, kRadius);
    // UDS_AUTOBUDDY takes the window created just before as the buddy, so the radius edit must
    // come directly ahead of this call. UDS_SETBUDDYINT then writes the position into that edit,
    // and UDS_ALIGNRIGHT places the arrows at its right edge.
    radiusSpin.Create(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                      CRect(0, 0, 18, 26), this, kRadiusSpin);
    radiusSpin.SetRange32(0, 255);
    radiusSpin.SetPos32(12);
    centred.Create("A centred label", SS_CENTER, CRect(20, 110, 310, 128), this);
    path.Create(ES_READONLY | ES_AUTOHSCROLL, CRect(20, 136, 310, 162), this, kPath);
    path.SetWindowText("/home/someone/Pictures/holidays/2023/a-rather-long-name-that-scrolls.jpg");
    progress.Create(0, CRect(20, 172, 310, 188), this, 108);
    progress.SetRange(0, 100);

    tabs.Create(WS_TABSTOP, CRect(336, 8, 650, 200), this, kTabs);
    for (const char* name : {"General", "Batch", "Rename"}) tabs.InsertItem(tabs.GetItemCount(), name);
    // Starts as the tab control's own rectangle; AdjustRect with FALSE shrinks it to the page area
    // below the tabs, where the text goes.
    CRect display(336, 8, 650, 200);
    tabs.AdjustRect(FALSE, &display);
    pageText.Create("Page: General", SS_CENTER, CRect(display.left, display.top + 8, display.right, display.top + 26),
                    this);
    // A combo box's height includes its dropped list, so 186 pixels here reach past the status
    // line only while the list is open.
    fit.Create(CBS_DROPDOWNLIST, CRect(20, 214, 170, 400), this, kFit);
    for (const char* f : {"Fit to window", "Actual pixels", "Fill the window"}) fit.AddString(f);
    fit.SetCurSel(0);
    zoom.Create(CBS_DROPDOWN, CRect(180, 214, 260, 360), this, kZoom);
    for (const char* z : {"50%", "100%", "200%"}) zoom.AddString(z);
    zoom.SetCurSel(1);
    status.Create("Ready", 0, CRect(20, 300, 650, 320), this);

    tip.Create(this);
    tip.SetMaxTipWidth(240);
    tip.SetDelayTime(TTDT_INITIAL, 300);
    tip.AddTool(&amount, "Drag, or use the arrow and page keys");
    CRect tabStrip(0, 0, 314, 24);
    tip.AddTool(&tabs, "Each tab lays its own controls in the page below", &tabStrip, 1);

    // None of the styles above holds WS_VISIBLE, so this loop is what shows the controls.
    for (CWnd* w : GetChildren()) w->ShowWindow(SW_SHOW);
    SetTimer(kProgressTimer, 100);
    return TRUE;
}

BOOL StandardControlsPage::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    *result = 0;
    // Each paint notification of the slider lands here, so keyboard moves show up as well as
    // drags. The zero result lets the slider draw itself.
    if (header->idFrom == kAmount && header->code == NM_CUSTOMDRAW) {
        ++m_draws;
        status.SetWindowText("Amount " + std::to_string(amount.GetPos()) +
                             (GetFocus() == &amount ? " (by the user)" : "") + ", painted " + std::to_string(m_draws) +
                             " times");
        return TRUE;
    }
    if (header->idFrom == kAmount && header->code == NM_RELEASEDCAPTURE) {
        status.SetWindowText("Amount let go at " + std::to_string(amount.GetPos()));
        return TRUE;
    }
    if (header->idFrom == kTabs && header->code == TCN_SELCHANGE) {
        pageText.SetWindowText("Page: " + tabs.GetItemText(tabs.GetCurSel()));
        return TRUE;
    }
    return FALSE;
}

BOOL StandardControlsPage::OnCommand(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == kRadius && HIWORD(wParam) == EN_CHANGE) {
        status.SetWindowText("Radius " + radius.GetWindowText());
        return TRUE;
    }
    return FALSE;
}

// A step of 5 every 100 ms fills the range of 0 to 100 in 20 ticks, about two seconds.
void StandardControlsPage::OnTimer(UINT_PTR id) {
    if (id != kProgressTimer) return;
    progress.SetStep(5);
    progress.StepIt();
}
