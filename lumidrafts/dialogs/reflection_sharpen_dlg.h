// CSharpenDlg: the unsharp mask's radius and amount, typed or slid, previewed at full size on the
// worker, with thirteen presets behind its default button.
#pragma once

#include "lumidrafts/dialogs/slider_filter_dlg.h"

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
