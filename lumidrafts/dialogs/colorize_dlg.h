// CColorizeDlg: tints the photo with one hue and saturation at each pixel's own lightness, mixed
// with the photo at a level. The last values of OK are kept in the settings.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <array>

class CColorizeDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 268 };
    enum : int {
        kColourId = 1170,
        kLevelEditId = 1162,
        kLevelSliderId = 1158,
        kSaturationEditId = 1155,
        kSaturationSliderId = 1152,
        kHueEditId = 1150,
        kHueSliderId = 1148,
        kHueLabelId = 1938,
        kSaturationLabelId = 1939,
        kLevelLabelId = 1946,
        kCommentId = 1909,
    };

    CColorizeDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    bool IsEffective() const override { return m_level != 0; }

    // The values follow the sliders; hue and saturation 0-255, level in per cent.
    void SyncFromSliders();
    // fromColour: hue and saturation are taken from the colour button first. Then the preview.
    void Refresh(bool fromColour);

    CButton m_previewCheck;
    CColourButton m_colourButton;
    CEdit m_levelEdit;
    CSliderCtrl m_levelSlider;
    CEdit m_saturationEdit;
    CSliderCtrl m_saturationSlider;
    CEdit m_hueEdit;
    CSliderCtrl m_hueSlider;
    int m_hue = 0;
    int m_saturation = 128;
    int m_level = 50;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The hue strip above the hue slider, at the current saturation.
    void OnPaint() override;

private:
    CButton m_ok, m_cancel;
    CStatic m_hueLabel, m_saturationLabel, m_levelLabel, m_comment;
    std::array<int, 3> m_previewValues{-1, -1, -1};  // hue, saturation, level of the preview
};
