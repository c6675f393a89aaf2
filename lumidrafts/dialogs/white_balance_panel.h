// CWhiteBalanceDlg: the panel the editor shows while the user picks a white point on the canvas, a
// hint and a button that leaves that mode; the owner hears the button as "filterCancel".
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"

class CActionListener;

class CWhiteBalanceDlg : public CDialog {
public:
    enum : UINT { IDD = 392 };
    enum : int { kCancelId = 1998, kHintId = 1909 };
    // Where the button stands and how large it is; the hint fills the rest beside it.
    static constexpr int kMargin = 5, kButtonWidth = 80, kButtonHeight = 22, kHintLeft = 90;

    explicit CWhiteBalanceDlg(CWnd* parent = nullptr);

    // A child window of the parent, shown; the owner places and sizes it afterwards.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // Set by the owner; null until then.
    CActionListener* m_listener = nullptr;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    CButton m_cancel;
    CStatic m_hint;
};
