/*
 * Shows how far a long job on the UI thread has come and carries a cancel request back to it. The
 * job sets the bar ranges, then between steps updates positions and names and pumps waiting
 * messages. A press of Cancel is handled inside that pump: it sets a flag, which the pump call
 * returns to the job.
 */
#include "lumidrafts/tools/batch_progress_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/ui_thread.h"

namespace {
constexpr int kWidthDlu = 240, kHeightDlu = 96;

// Gives an empty string when there is no language table, so the caption and button stay blank.
std::string Text(const char* key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : std::string();
}
}  // namespace

CBatchProgressDlg::CBatchProgressDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(kWidthDlu, kHeightDlu); }

void CBatchProgressDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kWidthDlu, kHeightDlu));
    const int w = size.cx, h = size.cy, gap = 10, row = 22;
    constexpr DWORD kShown = WS_VISIBLE;
    int y = gap;
    // Names and folders longer than their line are shortened in their middle, their ends shown.
    m_from.Create("", kShown | SS_PATHELLIPSIS, CRect(gap, y, w - gap, y + row), this, kFromId);
    y += row;
    m_to.Create("", kShown | SS_PATHELLIPSIS, CRect(gap, y, w - gap, y + row), this, kToId);
    y += row + 4;
    m_stepBar.Create(kShown, CRect(gap, y, w - gap, y + 16), this, kStepBarId);
    y += 16 + 6;
    m_photoBar.Create(kShown, CRect(gap, y, w - gap, y + 16), this, kPhotoBarId);
    y += 16 + 4;
    m_counter.Create("", kShown | SS_RIGHT, CRect(gap, y, w - gap, y + row), this, kCounterId);
    // Centred and 90 pixels wide, placed up from the bottom edge, so it does not follow y.
    // IDCANCEL routes a click to OnCancel, as Escape does.
    m_cancel.Create("", kShown | WS_TABSTOP | BS_PUSHBUTTON, CRect(w / 2 - 45, h - 36, w / 2 + 45, h - 10), this,
                    IDCANCEL);
}

BOOL CBatchProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetInfo("", "", "");
    SetWindowTextString(this, Text("batch.processing"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    // The only control that takes keys: with the focus there Escape reaches the dialog.
    m_cancel.SetFocus();
    return TRUE;
}

void CBatchProgressDlg::SetRanges(int stepMaximum, int photoMaximum) {
    m_cancelled = false;
    if (m_cancel.GetSafeHwnd() != nullptr) m_cancel.EnableWindow(TRUE);
    // With a photoMaximum of 4, position 1 fills a quarter of the photo bar.
    m_stepBar.SetRange32(0, stepMaximum);
    m_photoBar.SetRange32(0, photoMaximum);
}

void CBatchProgressDlg::SetPositions(int step, int photo) {
    m_stepBar.SetPos(step);
    m_photoBar.SetPos(photo);
}

void CBatchProgressDlg::SetInfo(const std::string& source, const std::string& target, const std::string& counter) {
    SetWindowTextString(&m_from, source);
    SetWindowTextString(&m_to, target);
    SetWindowTextString(&m_counter, counter);
}

bool CBatchProgressDlg::PumpAndCheckCancel() {
    // Pumping comes before the flag is read, so a press already waiting counts in this same call.
    AfxPumpPending();
    return m_cancelled;
}

void CBatchProgressDlg::OnCancel() {
    // A second press while disabled cannot come from the button, only from a key.
    if (m_cancelled) return;
    m_cancel.EnableWindow(FALSE);
    // Set before the listener is called, so a listener that asks IsCancelled gets true and a
    // nested OnCancel returns at once.
    m_cancelled = true;
    if (m_listener) m_listener->OnAction(this, "abort", "");
}
