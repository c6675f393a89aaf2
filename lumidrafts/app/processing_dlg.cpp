/*
 * Turns a worker's progress messages into bar positions. OnMessage takes total and done out of the
 * message, ProgressNotiPosition computes the place, and a reset restores the range before the
 * position is set.
 */
#include "lumidrafts/app/processing_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/dialog_font.h"

#include <cstdint>

int ProgressNotiPosition(int total, int done, bool* reset) {
    if (reset) *reset = total == -1 && done == 0;
    if (total == -1) return done == 1 ? 100 : 0;
    if (total < 1) return 0;
    // Multiplied in 64 bits, as done * 100 would overflow an int from 21474837 on. The division
    // drops the fraction: 3 of 8 gives 37.
    int64_t p = int64_t(done) * 100 / total;
    return p < 0 ? 0 : p > 100 ? 100 : static_cast<int>(p);
}

// The template's face is the bitmap system face: its base units stay fixed.
CProcessingDlg::CProcessingDlg(CWnd* parent) : CDialog(IDD, parent) {
    SetDialogUnitsSize(180, 23);
    m_baseUnits = AfxGetFixedBaseUnits();
}

void CProcessingDlg::CreateControls() {
    CSize size = DialogUnitsToPixels(CSize(180, 23), m_baseUnits);
    m_progress.Create(WS_VISIBLE, CRect(8, 8, size.cx - 8, size.cy - 8), this, kProgressId);
}

BOOL CProcessingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CLangs* langs = CLangs::GetInstance(true);
    SetWindowTextString(this, langs ? langs->GetText("processing") : std::string());
    return TRUE;
}

LRESULT CProcessingDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The id is a run-time value; were it 0, the test for 0 keeps WM_NULL from being taken for
    // progress.
    if (message != 0 && message == WM_PROGRESS_NOTI) {
        bool reset = false;
        int position = ProgressNotiPosition(static_cast<int>(wParam), static_cast<int>(lParam), &reset);
        if (reset) m_progress.SetRange(0, 100);
        m_progress.SetPos(position);
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}
