// CMotionBlurDlg: the step and the direction (left or right) of the motion blur, previewed on the
// canvas on the UI thread after every released slider move and every change of direction.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/dialogs/previewed_values.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <utility>

class CMotionBlurDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 276 };
    enum : int {
        kStepLabelId = 1965,
        kStepSliderId = 1219,
        kStepEditId = 1221,
        kDirectionLabelId = 1951,
        kDirectionListId = 1199,
    };
    static constexpr int kMinStep = 2, kMaxStep = 40, kDefaultStep = 20;

    CMotionBlurDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Takes the slider's position over first: a preview left behind by key moves is recomputed.
    void OnOK() override;

    // Reads the controls and shows the effect on the canvas; nothing without a canvas.
    void UpdatePreview();

    CButton m_previewCheck;
    CEdit m_stepEdit;
    CSliderCtrl m_stepSlider;
    CComboBox m_directionList;
    // What the caller passes to the canvas after OK.
    int m_step = kDefaultStep;
    bool m_rightward = false;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ReadStep();
    void ReadDirection();
    CStatic m_stepLabel, m_directionLabel;
    CButton m_ok, m_cancel;
    CPreviewedValues<std::pair<int, bool>> m_previewed;
};
