// The filter dialogs anchored at a point picked in a small view of the photo: the graduated
// tint (the upper part darkened down to the point's height) and the lens flare (a star of rays
// around the point, its values kept in the settings). Every change recomputes the effect on the
// full photo and shows it on the canvas.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <cstdint>
#include <functional>

class CGraduatedTintDlg : public CFilterDialog, public CActionListener {
public:
    enum : UINT { IDD = 356 };
    enum : int {
        kViewId = 1783,
        kFeatherLabelId = 1791,
        kFeatherSliderId = 1780,
        kFeatherTextId = 1781,
        kShadeLabelId = 1952,
        kShadeSliderId = 1778,
        kShadeTextId = 1779,
        kInitializeId = 1773,
        kCommentId = 1909,
    };

    CGraduatedTintDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    void ReadSliders();
    void UpdatePreview();
    void Initialize();

    CStatic m_featherText;
    CSliderCtrl m_featherSlider;
    CStatic m_shadeText;
    CSliderCtrl m_shadeSlider;
    CButton m_previewCheck;
    BitmapExCtrl m_view;
    BitmapEx m_small;
    BitmapEx m_smallResult;
    float m_centerX = 0.5f, m_centerY = 0.5f;
    float m_feather = 0.2f;
    float m_shade = 0.2f;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

private:
    CButton m_ok, m_cancel, m_initialize;
    CStatic m_featherLabel, m_shadeLabel, m_comment;
    float m_previewed[4] = {-1, -1, -1, -1};  // the point, feather and shade of the preview
};

class CLensFlareDlg : public CFilterDialog, public CActionListener {
public:
    enum : UINT { IDD = 370 };
    enum : int {
        kViewId = 1783,
        kCountLabelId = 1953,
        kCountSliderId = 1843,
        kCountEditId = 1844,
        kLengthLabelId = 1616,
        kLengthSliderId = 1181,
        kLengthEditId = 1183,
        kThicknessLabelId = 1793,
        kThicknessSliderId = 1233,
        kThicknessEditId = 1234,
        kOpacityLabelId = 1954,
        kOpacitySliderId = 1236,
        kOpacityEditId = 1238,
        kColourId = 1170,
        kNegativeId = 1391,
        kNewShapeId = 1845,
        kDefaultId = 1685,
    };

    CLensFlareDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    // The seconds the flare's seed is taken from; tests set their own.
    static void SetSecondsSource(std::function<int64_t()> source);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    void SetControls();
    void ReadSliders();
    void UpdatePreview();
    void NewShape();
    void SetDefaults();
    // The rays' length in pixels for a photo size: its smaller side times the length in per cent.
    static int RayLength(int width, int height, int lengthPercent);

    CButton m_negativeCheck;
    CEdit m_opacityEdit;
    CSliderCtrl m_opacitySlider;
    CEdit m_thicknessEdit;
    CSliderCtrl m_thicknessSlider;
    CEdit m_lengthEdit;
    CSliderCtrl m_lengthSlider;
    CEdit m_countEdit;
    CSliderCtrl m_countSlider;
    CButton m_previewCheck;
    CColourButton m_colourButton;
    BitmapExCtrl m_view;
    BitmapEx m_small;
    BitmapEx m_smallShown;
    int m_count = 10, m_length = 50, m_thickness = 20;
    float m_centerX = 0.5f, m_centerY = 0.5f;
    int m_opacity = 100;
    COLORREF m_colour = RGB(255, 255, 255);
    bool m_negative = false;
    int m_seed = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    CButton m_ok, m_cancel, m_newShape, m_default;
    CStatic m_countLabel, m_lengthLabel, m_thicknessLabel, m_opacityLabel;
    int m_previewedCount = -1, m_previewedLength = -1, m_previewedThickness = -1, m_previewedOpacity = -1;
};
