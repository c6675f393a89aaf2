// Three adjustment dialogs whose every slider release recomputes the adjustment on the full photo
// and shows it on the canvas: the fade style (a light colour of a hue screened on), the gamma
// correction, and the hue, saturation and brightness shift.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/dialogs/previewed_values.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <tuple>
#include <utility>

class CFadeStyleDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 378 };
    enum : int {
        kHueLabelId = 1938,
        kHueSliderId = 1148,
        kHueEditId = 1150,
        kLevelLabelId = 1946,
        kLevelSliderId = 1158,
        kLevelEditId = 1162,
        kDefaultId = 1685,
    };
    enum : int { kDefaultHue = 175, kDefaultLevel = 50 };

    CFadeStyleDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    // Level 0 changes nothing. The canvas operation of this adjustment computes another
    // effect, so without a preview nothing is effective either.
    bool IsEffective() const override { return m_level != 0 && m_preview.IsValid(); }

    BOOL OnInitDialog() override;
    // Stores the values; a preview that does not show them is recomputed first.
    void OnOK() override;

    void ReadSliders();
    void UpdatePreview();
    // Whether m_preview was computed from the values now chosen.
    bool IsPreviewCurrent() const { return m_previewed.Matches({m_hue, m_level}); }

    CSliderCtrl& GetHueSlider() { return m_hueSlider; }
    CSliderCtrl& GetLevelSlider() { return m_levelSlider; }
    CEdit& GetHueEdit() { return m_hueEdit; }
    CEdit& GetLevelEdit() { return m_levelEdit; }
    CButton& GetPreviewCheck() { return m_previewCheck; }
    CButton& GetDefaultButton() { return m_defaultButton; }

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint() override;

    CEdit m_levelEdit;
    CSliderCtrl m_levelSlider;
    CEdit m_hueEdit;
    CSliderCtrl m_hueSlider;
    CButton m_previewCheck;

public:
    int m_hue = kDefaultHue;      // 0-255
    int m_level = kDefaultLevel;  // 0-100

private:
    // m_preview from m_source and the values now read.
    void ComputePreview();
    CStatic m_hueLabel, m_levelLabel;
    CButton m_defaultButton, m_ok, m_cancel;
    CPreviewedValues<std::pair<int, int>> m_previewed;
};

class CGammaDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 272 };
    enum : int {
        kGammaEditId = 1205,
        kGammaSliderId = 1209,
        kMinPosition = 2,
        kNeutralPosition = 20,
        kMaxPosition = 36
    };

    CGammaDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    bool IsEffective() const override { return m_gamma != 1.0; }

    // 0.05 a step below 1, 0.25 a step above.
    static double GammaFromPosition(int position);

    BOOL OnInitDialog() override;
    // A preview that does not show the chosen gamma is recomputed first.
    void OnOK() override;

    void ReadSlider();
    void UpdatePreview();
    bool IsPreviewCurrent() const { return m_previewed.Matches(m_position); }

    CSliderCtrl& GetGammaSlider() { return m_gammaSlider; }
    CEdit& GetGammaEdit() { return m_gammaEdit; }
    CButton& GetPreviewCheck() { return m_previewCheck; }

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CButton m_previewCheck;
    CEdit m_gammaEdit;
    CSliderCtrl m_gammaSlider;

public:
    int m_position = kNeutralPosition;
    double m_gamma = 1.0;

private:
    void ComputePreview();
    CStatic m_label, m_note;
    CButton m_ok, m_cancel;
    CPreviewedValues<int> m_previewed;
};

// A plain dialog: it keeps its own copy of the photo and gives the canvas back itself; after it
// closes m_source holds the image the canvas showed last, which the caller applies.
class CHsiDlg : public CDialog {
public:
    enum : UINT { IDD = 269 };
    enum : int {
        kBrightnessEditId = 1159,
        kBrightnessSliderId = 1017,
        kSaturationEditId = 1155,
        kSaturationSliderId = 1152,
        kHueEditId = 1150,
        kHueSliderId = 1148,
    };

    CHsiDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    bool IsEffective() const { return m_hue != 0 || m_saturation != 0 || m_brightness != 0; }

    BOOL OnInitDialog() override;
    // The canvas is brought up to the chosen values before the dialog closes.
    void OnOK() override;

    void ReadSliders();
    void UpdatePreview();

    CSliderCtrl& GetSlider(int id);
    CEdit& GetEdit(int id);

protected:
    void CreateControls() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

    CEdit m_brightnessEdit;
    CSliderCtrl m_brightnessSlider;
    CEdit m_saturationEdit;
    CSliderCtrl m_saturationSlider;
    CEdit m_hueEdit;
    CSliderCtrl m_hueSlider;

public:
    int m_x = 0, m_y = 0;
    BitmapEx m_source;
    CPhotoEditCtrl* m_canvas = nullptr;  // borrowed
    int m_hue = 0, m_saturation = 0, m_brightness = 0;

private:
    CStatic m_hueLabel, m_saturationLabel, m_brightnessLabel, m_note;
    CButton m_ok, m_cancel;
    // The values the canvas shows; none before the first preview.
    CPreviewedValues<std::tuple<int, int, int>> m_shown;
};
