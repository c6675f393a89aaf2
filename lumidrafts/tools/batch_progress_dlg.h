// CBatchProgressDlg: the modeless window of a long conversion on the UI thread: the steps of the
// current photo and the photos done as two bars, the source and target names, a counter and
// Cancel. The work pumps the window between its steps through PumpAndCheckCancel.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/progress_ctrl.h"

#include <string>

class CActionListener;

class CBatchProgressDlg : public CDialog {
public:
    enum : UINT { IDD = 296 };
    enum : int { kStepBarId = 1427, kPhotoBarId = 1430, kFromId = 1433, kToId = 1435, kCounterId = 1437 };

    explicit CBatchProgressDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Both bars run from 0; the cancelled state is cleared and Cancel can be pressed again, so a
    // window serves a second run.
    void SetRanges(int stepMaximum, int photoMaximum);
    void SetPositions(int step, int photo);
    void SetInfo(const std::string& source, const std::string& target, const std::string& counter);
    // Runs every message waiting for the UI thread (painting, Cancel, other windows), then
    // answers whether Cancel was pressed.
    bool PumpAndCheckCancel();
    // The Cancel button or Escape: the button goes grey, the cancelled state is set and the
    // listener hears "abort". The window stays; its owner ends the work and destroys it.
    void OnCancel() override;

    void SetListener(CActionListener* listener) { m_listener = listener; }
    bool IsCancelled() const { return m_cancelled; }
    CProgressCtrl& GetStepBar() { return m_stepBar; }
    CProgressCtrl& GetPhotoBar() { return m_photoBar; }
    CButton& GetCancelButton() { return m_cancel; }

protected:
    void CreateControls() override;

private:
    CProgressCtrl m_stepBar, m_photoBar;
    CStatic m_from, m_to, m_counter;
    CButton m_cancel;
    bool m_cancelled = false;
    CActionListener* m_listener = nullptr;
};
