// The demo's page of the standard controls: a slider, an up-down with its edit, a progress bar,
// a tab control and tool tips, with the edit and static styles, each laid in its rectangle; the
// status line tells what the controls notify.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/progress_ctrl.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/platform/tool_tip_ctrl.h"

class StandardControlsPage : public CWnd {
public:
    BOOL Make();

    CButton group;
    CStatic amountLabel, radiusLabel, centred, pageText, status;
    CSliderCtrl amount;
    CEdit radius, path;
    CSpinButtonCtrl radiusSpin;
    CProgressCtrl progress;
    CTabCtrl tabs;
    CComboBox fit, zoom;
    CToolTipCtrl tip;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    int m_draws = 0;
};
