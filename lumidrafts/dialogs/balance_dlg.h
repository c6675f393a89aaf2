// Three small colour dialogs over the filter dialog base: colour balance (CRgbDlg), colour cast
// removal (CRemoveColorCastDlg) and a two-tone threshold (CThresholdDlg). Each mirrors its
// trackbars into value texts and computes its preview on the UI thread when a trackbar is let go.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <vector>

// A colour balance value in per cent (-100 to 100) as a channel shift (-255 to 255).
int PercentToShift(int value);
// A colour cast level (0 to 100, clamped) as the colorize blend in per cent (0 to 30).
int LevelToColorizeBlend(int level);

// What the three share: the preview of the values now chosen, remembered with those values, so
// that OK recomputes a preview the keyboard left behind (a key moves a trackbar without a
// release, which is what computes a preview).
class CTrackbarFilterDialog : public CFilterDialog {
public:
    using CFilterDialog::CFilterDialog;

    void OnOK() override;

protected:
    // Reads the trackbars into the values and rewrites the value texts.
    virtual void Mirror() = 0;
    // Whether a paint of this trackbar mirrors the values.
    virtual bool MirrorsOnDraw(int id) = 0;
    virtual bool IsTrackbar(int id) const = 0;
    // The chosen values, to tell a preview of other values.
    virtual std::vector<int> Values() const = 0;
    virtual void RunEffect(BitmapEx& image) = 0;
    // Without a canvas: the preview box is disabled, or left as it is.
    virtual bool DisablesPreviewWithoutCanvas() const { return true; }

    // Mirrors, then computes the preview and shows it on the canvas.
    void Preview();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CButton m_previewBox, m_ok, m_cancel;

private:
    std::vector<int> m_previewed;  // the values of m_preview
    bool m_hasPreview = false;
};

class CRgbDlg : public CTrackbarFilterDialog {
public:
    enum : UINT { IDD = 350 };
    enum : int {
        kCyanLabelId = 1940,
        kRedLabelId = 1941,
        kGreenLabelId = 1942,
        kBlueLabelId = 1943,
        kMagentaLabelId = 1944,
        kYellowLabelId = 1945,
        kRedId = 1750,
        kGreenId = 1751,
        kBlueId = 1752,
        kRedTextId = 1747,
        kGreenTextId = 1748,
        kBlueTextId = 1749,
        kResetId = 1685,
    };

    CRgbDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    bool IsEffective() const override { return m_red != 0 || m_green != 0 || m_blue != 0; }

    // Public values after OK, in per cent; the caller shifts the channels by PercentToShift.
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Mirror() override;
    bool MirrorsOnDraw(int id) override { return IsTrackbar(id); }
    bool IsTrackbar(int id) const override { return id == kRedId || id == kGreenId || id == kBlueId; }
    std::vector<int> Values() const override { return {m_red, m_green, m_blue}; }
    void RunEffect(BitmapEx& image) override;
    bool DisablesPreviewWithoutCanvas() const override { return false; }

private:
    CStatic m_labels[6];
    CSliderCtrl m_trackbars[3];
    CStatic m_texts[3];
    CButton m_reset;
};

class CRemoveColorCastDlg : public CTrackbarFilterDialog {
public:
    enum : UINT { IDD = 351 };
    enum : int {
        kHueLabelId = 1938,
        kHueId = 1148,
        kHueTextId = 1150,
        kLevelLabelId = 1946,
        kLevelId = 1158,
        kLevelTextId = 1162,
        kHintId = 1909,
    };
    // The strip of hues above the hue trackbar: its height and its inset from the trackbar's ends.
    static constexpr int kStripHeight = 5, kStripInset = 10;

    CRemoveColorCastDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool IsEffective() const override { return m_castLevel != 0; }

    // The colorize arguments of the values, as the preview uses them and the caller applies them:
    // the opposite hue, and the blend as a fraction (at most 0.30). Each pixel keeps its own
    // saturation and lightness.
    int GetColorizeHue() const { return (m_hue + 128) % 256; }
    float GetColorizeBlend() const { return float(LevelToColorizeBlend(m_castLevel)) / 100.0f; }
    // The colour of column x (0 to width - 1) of a hue strip width pixels wide.
    static COLORREF HueStripColour(int x, int width);
    // Where the hue strip stands, in client coordinates.
    CRect GetHueStripRect() const;

    // Public values after OK.
    int m_hue = 0;
    int m_saturation = 255;
    int m_castLevel = 50;

protected:
    void CreateControls() override;
    void OnPaint() override;
    void Mirror() override;
    bool MirrorsOnDraw(int id) override { return IsTrackbar(id); }
    bool IsTrackbar(int id) const override { return id == kHueId || id == kLevelId; }
    std::vector<int> Values() const override { return {m_hue, m_saturation, m_castLevel}; }
    void RunEffect(BitmapEx& image) override;

private:
    CStatic m_hueLabel, m_levelLabel, m_hint;
    CSliderCtrl m_hueTrackbar, m_levelTrackbar;
    CEdit m_hueText, m_levelText;
};

class CThresholdDlg : public CTrackbarFilterDialog {
public:
    enum : UINT { IDD = 267 };
    enum : int { kLabelId = 1960, kLevelId = 1141, kLevelTextId = 1777, kColourId = 1170, kResetId = 1773 };

    CThresholdDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    CColourButton& GetColourButton() { return m_colourButton; }
    // The dark tone as an opaque ARGB value.
    Gdiplus::ARGB GetColorArgb() const;

    // Public values after OK.
    int m_level = 128;
    COLORREF m_color = RGB(0, 0, 0);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Mirror() override;
    bool MirrorsOnDraw(int id) override;
    bool IsTrackbar(int id) const override { return id == kLevelId; }
    std::vector<int> Values() const override { return {m_level, int(m_color)}; }
    void RunEffect(BitmapEx& image) override;

private:
    // The photo's mean luminance, rounded; 128 without a canvas.
    int StartLevel();

    CStatic m_label, m_levelText;
    CSliderCtrl m_trackbar;
    CColourButton m_colourButton;
    CButton m_reset;
};
