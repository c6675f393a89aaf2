// CProcessingDlg: the caption-and-bar window that follows a worker's progress messages.
#pragma once

#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/progress_ctrl.h"

class CProcessingDlg : public CDialog {
public:
    enum : UINT { IDD = 382 };
    enum : int { kProgressId = 1847 };

    explicit CProcessingDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    CProgressCtrl& GetProgress() { return m_progress; }

protected:
    void CreateControls() override;
    // The registered "WM_PROGRESS_NOTI" (total, done) moves the bar; anything else as a dialog.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CProgressCtrl m_progress;
};

// Where a "WM_PROGRESS_NOTI" (total, done) puts a 0 ... 100 bar: total -1 with done 0 is a
// reset (range 0 ... 100 again, position 0), with done 1 the end (100), with any other done 0;
// a total of at least 1 gives done * 100 / total held to 0 ... 100; any other total 0.
int ProgressNotiPosition(int total, int done, bool* reset);
