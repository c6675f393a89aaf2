// CTiltShiftDlg: the miniature look. The photo is made more vivid, a glowing and a blurred copy
// are derived from it, and both fade in above and below a horizontal focus line the user places
// by clicking the view. It previews in its own view on the photo reduced to the view's size and
// computes the full-size result on the worker when OK is pressed, closing at its end.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"

// Maps x in -1..1 onto low..middle..high (x = 0 gives middle); the int form truncates toward zero.
// Both clamp to low..high.
int InterpolateInt(int low, int middle, int high, float x);
float InterpolateFloat(float low, float middle, float high, float x);

// The values one computation of the effect uses, derived from the style and the two strengths.
struct TiltShiftParams {
    int selfBlend = 0;
    int contrast = 0;
    int glowLevel = 0;
    int glowRadius = 0;
    int glowContrast = 0;
    int blendMode = 0;
    float blurRadius = 0;
};
// blur and contrast in -100..100; pixels is the full photo's width times height.
TiltShiftParams ComputeTiltShiftParams(int style, int blur, int contrast, long long pixels);

class CTiltShiftDlg : public CFilterDialog, public CActionListener, public BitmapExThreadFunc {
public:
    enum : UINT { IDD = 368 };
    enum : int {
        kDefaultId = 1685,
        kHelpId = 1464,
        kStyleTabsId = 1786,
        kBlurLabelId = 1955,
        kBlurSliderId = 1840,
        kBlurTextId = 1841,
        kContrastLabelId = 1937,
        kContrastSliderId = 1021,
        kContrastTextId = 1670,
        kViewId = 1783,
        kHintId = 1909,
        kNoteId = 1911,
    };
    // The split button's presets, in menu order (item ids 1..6).
    struct Preset {
        const char* titleTemplate;
        int blur, contrast;
    };
    static const Preset kPresets[6];

    CTiltShiftDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CTiltShiftDlg() override;

    int GetStyle() const { return m_style; }
    int GetBlur() const { return m_blur; }
    int GetContrastLevel() const { return m_contrastLevel; }
    float GetBlurRadius() const { return m_blurRadius; }
    // Moves both sliders and recomputes the preview when either value changes.
    void SetValues(int blur, int contrast);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    void Run() override { ApplyEffect(true); }

    void ReadSliders();
    void ApplyEffect(bool fullSize);
    void ComposeBand(bool fullSize);
    // Opens the preset menu beside the split button.
    void ShowPresetMenu();

    const BitmapEx& GetSmall() const { return m_small; }
    const BitmapEx& GetSmallResult() const { return m_smallResult; }

    FlatTabCtrl m_styleTabs;
    CSliderCtrl m_blurSlider, m_contrastSlider;
    CStatic m_blurText, m_contrastText;
    CCoolButton m_defaultButton;
    FooButton m_helpButton;
    BitmapExCtrl m_view;
    CButton m_previewCheck;
    float m_centerX = 0.5f, m_centerY = 0.5f;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnWorkerPreviewShown() override;

private:
    // Base, glow and blurred images of one size from its plain photo.
    void Derive(const BitmapEx& plain, const TiltShiftParams& params, float scale, BitmapEx& base, BitmapEx& glow,
                BitmapEx& blurred);
    void ShowInView(const BitmapEx& image);

    CButton m_ok, m_cancel;
    CStatic m_blurLabel, m_contrastLabel, m_hint, m_note;
    BitmapEx m_fullBase, m_fullGlow, m_fullBlurred;
    BitmapEx m_small;
    BitmapEx m_smallResult;
    BitmapEx m_smallBase, m_smallGlow, m_smallBlurred;
    int m_style = 2;
    int m_blur = 0, m_contrastLevel = 0;
    float m_blurRadius = 0;
    bool m_computing = false;
};
