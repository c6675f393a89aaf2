// CUpdateDlg: the notice that a newer version exists. OK means the user wants the download now;
// its check box blocks the notice for a week instead.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"

#include <cstdint>

class CUpdateDlg : public CDialog {
public:
    enum : UINT { IDD = 379 };
    enum : int { kMessageId = 1980, kSkipId = 1890, kNoId = 1891 };

    explicit CUpdateDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // "update.blockTime" becomes now plus a week.
    static void BlockForAWeek();

    CButton& GetSkipBox() { return m_skip; }
    CButton& GetOkButton() { return m_ok; }

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    bool IsSkipChecked() { return m_skip.GetCheck() == BST_CHECKED; }

    CStatic m_message;
    CButton m_skip;
    CButton m_ok;
    CButton m_no;
};
