// CBoxDlg: the properties of one shape object (opacity, line width and style, roundness, colour,
// fill and outline), previewed live on the canvas's selected object; the record from before the
// dialog goes back when its window goes, and the caller records the final one as one step.
#pragma once

#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/dialogs/object_preview_dlg.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>

class CPhotoEditCtrl;

class CBoxDlg : public CObjectPreviewDlg {
public:
    enum : UINT { IDD = 314 };
    enum : int {
        kOpacityLabelId = 1615,
        kOpacityId = 1254,
        kOpacitySliderId = 1253,
        kThicknessLabelId = 1614,
        kThicknessId = 1260,
        kThicknessSpinId = 1503,
        kRoundnessLabelId = 1616,
        kRoundnessId = 1183,
        kRoundnessSpinId = 1518,
        kColourId = 1170,
        kFilledId = 1611,
        kLineStyleId = 1022,
        kOutlineColourId = 1521,
        kOutlineId = 1519,
    };
    // The object kind the canvas is told when the record is applied.
    static constexpr int kObjectKind = 8;

    // The record of an 18-field shape; any other gives zeros and flags off.
    CBoxDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    std::string GetObjectData() const override;
    CColourButton& GetColourButton() { return m_colourButton; }
    CColourButton& GetOutlineColourButton() { return m_outlineColourButton; }

    int m_shape = 0;
    COLORREF m_colour = 0;
    bool m_alphaOn = false;
    int m_alpha = 0;
    int m_lineWidth = 0;
    int m_dashStyle = 0;
    bool m_outlineOn = false;
    COLORREF m_outlineColour = 0;
    bool m_filled = false;
    int m_roundness = 0;
    int m_pointCount = 0;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_naturalWidth = 0, m_naturalHeight = 0;
    float m_angle = 0;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateControlStates();

    CStatic m_opacityLabel, m_thicknessLabel, m_roundnessLabel;
    CEdit m_opacityEdit, m_thicknessEdit, m_roundnessEdit;
    CSliderCtrl m_opacitySlider;
    CSpinButtonCtrl m_thicknessSpin, m_roundnessSpin;
    CColourButton m_colourButton, m_outlineColourButton;
    CButton m_filledBox, m_outlineBox, m_ok, m_cancel;
    BitmapExComboBox m_lineStyle;
};
