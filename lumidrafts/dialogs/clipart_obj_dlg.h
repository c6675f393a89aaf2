// CPictureDlg: the properties of one picture object (opacity, its place from one of the nine
// anchors with an X and Y offset, and its size through the resize dialog), previewed live on the
// canvas's selected picture like the shape dialog; the record from before goes back when its
// window goes, and the caller records the final one as one step.
#pragma once

#include "lumidrafts/dialogs/object_preview_dlg.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>

class CPhotoEditCtrl;

class CPictureDlg : public CObjectPreviewDlg {
public:
    enum : UINT { IDD = 288 };
    enum : int {
        kOpacityGroupId = 1984,
        kOpacitySliderId = 1253,
        kOpacityId = 1254,
        kPlacementGroupId = 1485,
        kAnchorId = 1473,
        kXLabelId = 1477,
        kYLabelId = 1478,
        kXId = 1474,
        kXSpinId = 1480,
        kYId = 1475,
        kYSpinId = 1482,
        kHintId = 1745,
        kResizeId = 1684,
    };
    static constexpr int kObjectKind = 1;

    // A record of 13 (no mirror flag) or 14 fields; any other gives zeros and flags off.
    CPictureDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Always 14 fields; a picture that is not anchored writes its anchor and offsets as 0.
    std::string GetObjectData() const override;
    // The resize button's work: the resize dialog over the picture's image size.
    void Resize();

    int m_alpha = 0;
    bool m_visible = false;
    bool m_anchored = false;
    int m_anchor = 0;
    int m_dx = 0, m_dy = 0;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_naturalWidth = 0, m_naturalHeight = 0;
    float m_angle = 0;
    bool m_mirror = false;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // A free picture is moved by the dialog; an anchored one is placed by the canvas.
    void PlaceFreePicture();

    CButton m_opacityGroup, m_placementGroup, m_resize, m_ok, m_cancel;
    CSliderCtrl m_opacitySlider;
    CEdit m_opacityEdit, m_xEdit, m_yEdit;
    CComboBox m_anchorCombo;
    CStatic m_xLabel, m_yLabel, m_hint;
    CSpinButtonCtrl m_xSpin, m_ySpin;
};
