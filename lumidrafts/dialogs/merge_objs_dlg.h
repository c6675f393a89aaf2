// CMergeObjsDlg: asks how the drawable objects merge into the photo when some reach beyond it,
// as they lie or with the photo enlarged, and the colour of the added area.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"

class CMergeObjsDlg : public CDialog {
public:
    enum : UINT { IDD = 333 };
    enum : int { kInsideId = 1657, kOutsideId = 1658, kColourId = 1659, kColourLabelId = 1660 };

    CMergeObjsDlg(bool outside, bool colourEnabled, COLORREF colour, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CColourButton& GetColourButton() { return m_colourButton; }

    bool m_outside;
    bool m_colourEnabled;
    COLORREF m_colour;
    // After IDOK: the photo is to be enlarged so that every object stays whole.
    bool m_enlarge = false;

protected:
    void CreateControls() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CButton m_inside, m_outsideButton, m_ok, m_cancel;
    CColourButton m_colourButton;
    CStatic m_colourLabel;
};
