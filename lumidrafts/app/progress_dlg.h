// CProgressDlg: message, bar, second line and cancel button for a long operation that runs on
// the UI thread and keeps the window alive between its steps.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/progress_ctrl.h"

#include <string>

class CActionListener;

class CProgressDlg : public CDialog {
public:
    enum : UINT { IDD = 371 };
    enum : int { kMessageId = 1846, kProgressId = 1847, kSecondTextId = 1848 };

    explicit CProgressDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Clears the cancelled state; the bar runs 0 ... maximum (16 bits).
    void SetRange(int maximum);
    void SetPos(int position);
    void SetMessage(const std::string& text);
    // Runs every message waiting for the UI thread; true once the user cancelled.
    bool PumpMessages();
    // The cancel button or Escape: the button goes grey, the cancelled state is set and the
    // listener hears "abort". The window stays; its owner ends the operation and destroys it.
    void OnCancel() override;

    void SetListener(CActionListener* listener) { m_listener = listener; }
    bool IsCancelled() const { return m_cancelled; }
    CProgressCtrl& GetProgress() { return m_progress; }
    CButton& GetCancelButton() { return m_cancel; }

protected:
    void CreateControls() override;

private:
    CButton m_cancel;
    CStatic m_secondText;
    CStatic m_message;
    CProgressCtrl m_progress;
    bool m_cancelled = false;
    CActionListener* m_listener = nullptr;
};
