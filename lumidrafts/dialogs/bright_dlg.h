// CBrightDlg: the combined brightness and colour adjustment: three self-blend strengths with an
// optional grey-tone mask, stepped exposure and gamma, brightness, contrast, hue and saturation,
// each previewed on the canvas at once. The values can be kept as ".brightness" setting files.
#pragma once

#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <array>
#include <string>

// The stepped exposure and gamma scale: positions 0 to 40, 20 being 1.0.
double BrightPositionToValue(int position);
int BrightValueToPosition(double value);

class CBrightDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 130 };
    enum : int {
        kPreviewId = 1705,
        kGrayMaskId = 1839,
        kHelpId = 1464,
        kInitializeId = 1685,
        kLoadId = 1833,
        kSaveId = 1313,
    };
    // The nine values with a slider, in the order of the table.
    enum Value { kScreen, kOverlay, kMultiply, kExposure, kGamma, kBright, kContrast, kHue, kSaturation, kValueCount };

    CBrightDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    bool IsEffective() const override;
    void ResetValues();
    void SetControls();
    void ReadControls();
    void Refresh();
    bool LoadSettingFile(const std::string& path);
    // Shows a message when the file cannot be written.
    bool SaveSettingFile(const std::string& path);
    static std::string SettingFolder();
    // The name a chosen save path is written under: ".brightness" appended unless it ends so.
    static std::string SettingFilePath(const std::string& chosen);

    CSliderCtrl& Slider(Value value) { return m_sliders[value]; }
    CEdit& Edit(Value value) { return m_edits[value]; }

    CButton m_grayMaskCheck;
    CButton m_previewCheck;
    CButton m_initialize;
    CCoolButton m_loadButton;
    FooButton m_helpButton;

    bool m_grayMask = false;
    int m_screen = 0, m_overlay = 0, m_multiply = 0;
    int m_exposurePosition = 20;
    double m_exposure = 1.0;
    int m_gammaPosition = 20;
    double m_gamma = 1.0;
    int m_bright = 0, m_contrast = 0, m_hue = 0, m_saturation = 0;
    int m_lightness = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;

private:
    void OnEditChanged(Value value);
    void OnLoad();
    void OnSave();
    void Initialize();
    bool AnyChange() const;
    // The slider positions and the grey-tone box, as the last preview saw them.
    std::array<int, kValueCount + 1> ControlState() const;
    std::array<int, kValueCount + 1> m_previewedState{};
    CSliderCtrl m_sliders[kValueCount];
    CEdit m_edits[kValueCount];
    CStatic m_labels[kValueCount];
    CButton m_strengthGroup, m_valueGroup;
    CButton m_ok, m_cancel, m_save;
    bool m_updating = false;
};
