// CPpossasiiDlg: the soft glow (bloom): a glow type, level, blur radius and contrast, optionally
// limited to an area. It previews in its own view on the photo reduced to the view's size and
// computes the full-size result on the worker when OK is pressed, closing at its end.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

class CPpossasiiDlg : public CFilterDialog, public CActionListener, public BitmapExThreadFunc {
public:
    enum : UINT { IDD = 338 };
    enum : int {
        kTypeLabelId = 1946,
        kTypeComboId = 1694,
        kLevelLabelId = 1966,
        kLevelSliderId = 1689,
        kLevelTextId = 1692,
        kBlurLabelId = 1616,
        kBlurSliderId = 1181,
        kBlurTextId = 1671,
        kContrastLabelId = 1937,
        kContrastSliderId = 1021,
        kContrastTextId = 1670,
        kDefaultId = 1685,
        kAreaId = 1711,
        kShapeTabsId = 1786,
        kSizeLabelId = 1790,
        kSizeSliderId = 1782,
        kSizeTextId = 1345,
        kFeatherLabelId = 1791,
        kFeatherSliderId = 1780,
        kFeatherTextId = 1781,
        kReverseId = 1710,
        kViewId = 1783,
        kHintId = 1911,
    };

    CPpossasiiDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CPpossasiiDlg() override;

    int GetBlendMode() const;
    int GetLevel() const { return m_level; }
    float GetBlurRadius() const { return float(m_blurTenths) / 10.0f; }
    int GetContrast() const { return m_contrast; }
    // -1 keeps the type or the contrast.
    void SetValues(int type, int level, int blurTenths, int contrast);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    void Run() override { ApplyEffect(true); }

    void ReadEffectSliders();
    void ReadRegionSliders();
    void ApplyEffect(bool fullSize);
    void ComposeRegion(bool fullSize);
    void UpdateRegionControls();
    // Opens the preset menu beside the split button; the chosen preset's values keep the type.
    void ShowPresetMenu();

    const BitmapEx& GetSmall() const { return m_small; }
    const BitmapEx& GetSmallResult() const { return m_smallResult; }

    CComboBox m_typeCombo;
    CSliderCtrl m_levelSlider, m_blurSlider, m_contrastSlider;
    CStatic m_levelText, m_blurText, m_contrastText;
    CCoolButton m_defaultButton;
    CButton m_areaCheck;
    FlatTabCtrl m_shapeTabs;
    CSliderCtrl m_sizeSlider, m_featherSlider;
    CStatic m_sizeLabel, m_sizeText, m_featherLabel, m_featherText;
    CButton m_reverseCheck;
    BitmapExCtrl m_view;
    CButton m_previewCheck;
    BitmapEx m_fullFiltered;
    BitmapEx m_small;
    BitmapEx m_smallFiltered;
    BitmapEx m_smallResult;
    int m_typeIndex = 0;
    int m_level = 50;
    int m_blurTenths = 60;
    int m_contrast = 50;
    bool m_areaOn = false;
    bool m_reverse = true;
    float m_centerX = 0.5f, m_centerY = 0.5f;
    float m_size = 0.5f;
    float m_feather = 0.5f;
    int m_shape = 2;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnWorkerPreviewShown() override;

private:
    CButton m_ok, m_cancel;
    CStatic m_typeLabel, m_levelLabel, m_blurLabel, m_contrastLabel, m_hint;
    bool m_computing = false;
};
