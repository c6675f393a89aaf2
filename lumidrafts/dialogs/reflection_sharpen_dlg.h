// CReflectionDlg: a reflection under the photo (size, level, perspective, fade colour), previewed
// on the canvas. CSharpenDlg: the unsharp mask's radius and amount, previewed at full size on the
// worker, with thirteen presets behind its default button. In both a typed number takes effect
// after a pause, not per keystroke.
#pragma once

#include "lumidrafts/dialogs/previewed_values.h"
#include "lumidrafts/dialogs/slider_filter_dlg.h"
#include "lumidrafts/platform/published_buttons.h"

#include <tuple>

class CReflectionDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 400 };
    enum : int {
        kSizeLabelId = 1790,
        kSizeSliderId = 1782,
        kSizeEditId = 1842,
        kLevelLabelId = 2014,
        kLevelSliderId = 2015,
        kLevelEditId = 2016,
        kPerspectiveLabelId = 2021,
        kPerspectiveSliderId = 2017,
        kPerspectiveEditId = 2018,
        kColourId = 1170,
        kDefaultId = 1685,
    };
    enum : UINT_PTR { kTypingTimerId = 1 };
    enum : UINT { kTypingPauseMs = CSliderFilterDlg::kTypingPauseMs };

    CReflectionDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    float GetSize() const { return float(m_sizePercent) / 100.0f; }
    float GetSlope() const { return float(m_slope) / 100.0f; }
    float GetPerspective() const { return float(m_perspective) / 100.0f; }
    Gdiplus::ARGB GetColorArgb() const;
    // Per cent values, each clamped; previews when any of the four changes.
    void SetValues(int sizePercent, int slope, int perspective, COLORREF colour);
    bool IsTimerPending() const { return m_timerPending; }

    CSliderCtrl m_sizeSlider, m_levelSlider, m_perspectiveSlider;
    CEdit m_sizeEdit, m_levelEdit, m_perspectiveEdit;
    CColourButton m_colourButton;
    CButton m_defaultButton;
    int m_sizePercent = 50, m_slope = 120, m_perspective = 0;
    COLORREF m_color = RGB(255, 255, 255);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    struct Row {
        CSliderCtrl* slider;
        CEdit* edit;
        int* value;
        int minimum, maximum;
    };
    Row RowOf(int index);
    void ReadSliders();
    void Preview();
    // Takes the boxes' numbers into the values and sliders; true when one changed.
    bool TakeTypedValues();
    std::tuple<int, int, int, COLORREF> Values() const { return {m_sizePercent, m_slope, m_perspective, m_color}; }

    CStatic m_sizeLabel, m_levelLabel, m_perspectiveLabel;
    CButton m_ok, m_cancel;
    bool m_timerPending = false;
    CPreviewedValues<std::tuple<int, int, int, COLORREF>> m_previewed;
};

class CSharpenDlg : public CRadiusBlurDlg {
public:
    enum : int { kHintId = 1909 };

    CSharpenDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    // Radius in tenths in value 1, the amount in tenths in value 2.
    float GetAmount() const { return float(m_value2) / 10.0f; }
    // Moves both sliders (clamped) and previews when either differs from the current values.
    void SetValues(int radiusTenths, int amountTenths);
    // The presets in tenths, rounded from the effects' table; item n of the menu is preset n - 1.
    static int PresetCount();
    static int PresetRadiusTenths(int index);
    static int PresetAmountTenths(int index);
    // The menu of presets beside the default button.
    void ShowPresetMenu();

protected:
    void CreateControls() override;
    void InitControls() override;
    void StoreSettings() override;
    void ResetDefaults() override { ShowPresetMenu(); }
    std::string FormatValue2() const override;
    int ReadEdit2() override;
    void RunEffect(BitmapEx& image) override { image.Sharpen(GetRadius(), GetAmount(), 0); }
    bool StartEffect(HWND owner, BitmapEx* image) override {
        return m_worker.StartSharpen(owner, image, GetRadius(), GetAmount(), 0);
    }

private:
    CStatic m_hint;
};
