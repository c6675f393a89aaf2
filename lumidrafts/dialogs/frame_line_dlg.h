// COutlineDlg: a frame line drawn into the photo, a rounded rectangle set in from its edges in a
// colour, width, opacity and line style. It previews on the canvas, gives the canvas its photo
// back when it closes and keeps the last preview as its result; every value is a setting,
// stored as it changes.
#pragma once

#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <vector>

class CPhotoEditCtrl;

class COutlineDlg : public CDialog {
public:
    enum : UINT { IDD = 328 };
    enum : int {
        kWidthId = 1260,
        kWidthSpinId = 1503,
        kMarginId = 1262,
        kMarginSpinId = 1507,
        kRadiusId = 1183,
        kRadiusSpinId = 1518,
        kOpacityId = 1253,
        kColourId = 1635,
        kStyleId = 1022,
        kColourLabelId = 1977,
        kWidthLabelId = 1614,
        kMarginLabelId = 1978,
        kRadiusLabelId = 1616,
        kStyleLabelId = 1979,
        kOpacityLabelId = 1615,
    };
    static constexpr int kMinWidth = 1, kMaxWidth = 32, kMaxMargin = 255, kMaxRadius = 255;
    static constexpr int kMinOpacity = 64, kMaxOpacity = 255;

    // With a canvas the dialog copies its photo; the values come from the settings.
    COutlineDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~COutlineDlg() override;
    BOOL OnInitDialog() override;

    // The dash lengths and their count of the chosen line style.
    const float* GetDashPattern() const;
    int GetDashCount() const;
    // The colour with the opacity as alpha.
    Gdiplus::ARGB GetLineColour() const;
    // Once the window is gone, the image the dialog showed last; empty without a canvas.
    const BitmapEx& GetResultImage() const { return m_image; }
    CColourButton& GetColourButton() { return m_colourButton; }
    CSliderCtrl& GetOpacitySlider() { return m_opacitySlider; }
    BitmapExComboBox& GetStyleCombo() { return m_styleCombo; }

    int m_width, m_margin, m_radius, m_opacity;
    COLORREF m_colour;
    int m_style;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void UpdatePreview();

    CPhotoEditCtrl* m_canvas;
    int m_x, m_y;
    // The photo as the dialog was made; after the window is gone, the last preview.
    BitmapEx m_image;
    bool m_initialising = false;
    // The line style of each combo item.
    std::vector<int> m_itemStyles;

    CEdit m_widthEdit, m_marginEdit, m_radiusEdit;
    CSpinButtonCtrl m_widthSpin, m_marginSpin, m_radiusSpin;
    CSliderCtrl m_opacitySlider;
    CColourButton m_colourButton;
    BitmapExComboBox m_styleCombo;
    CStatic m_colourLabel, m_widthLabel, m_marginLabel, m_radiusLabel, m_styleLabel, m_opacityLabel;
    CButton m_ok, m_cancel;
};
