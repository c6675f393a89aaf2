// CGradientDlg: the region (out of focus) filter: one of 18 simple filters outside a region (or,
// reversed, inside it) with a soft transition. The previews work on the photo reduced to the
// dialog's own view; OK computes the full-size result on the worker and closes at its end.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <array>
#include <string>

class CGradientDlg : public CFilterDialog, public CActionListener, public BitmapExThreadFunc {
public:
    enum : UINT { IDD = 359 };
    enum : int {
        kShapeTabsId = 1786,
        kViewId = 1783,
        kFilterListId = 1792,
        kLevelLabelId = 1789,
        kLevelSliderId = 1223,
        kLevelTextId = 1788,
        kSizeLabelId = 1790,
        kSizeSliderId = 1782,
        kSizeTextId = 1345,
        kFeatherLabelId = 1791,
        kFeatherSliderId = 1780,
        kFeatherTextId = 1781,
        kReverseId = 1710,
        kHintId = 1911,
    };
    static constexpr int kFilterCount = 18;

    CGradientDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CGradientDlg() override;

    // The blur row's level for a photo's longer side: 30 up to 1,024 pixels, 80 from 3,524.
    static int DefaultBlurLevel(int longerSide);
    // The filter of a row at a level; ratio scales the distances of the reduced preview.
    static void ApplyRowFilter(BitmapEx& image, int row, int level, float ratio);
    // The level text of a row.
    static std::string LevelText(int row, int level);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    void Run() override { ComputeResult(); }
    void ComputeResult();

    void UpdateLevelControls();
    void ReadLevel();
    void ReadRegionSliders();
    void ApplyFilter(bool fullSize);
    void ApplyRegion(bool fullSize);

    int GetFilter() const { return m_filter; }
    int GetShape() const { return m_shape; }
    int GetLevel(int row) const;
    const BitmapEx& GetSmall() const { return m_small; }
    const BitmapEx& GetSmallResult() const { return m_smallResult; }

    CStatic m_levelLabel, m_levelText;
    CSliderCtrl m_levelSlider;
    CButton m_reverseCheck;
    CListBox m_filterList;
    CButton m_previewCheck;
    CStatic m_sizeText, m_sizeLabel;
    CStatic m_featherText;
    CSliderCtrl m_featherSlider;
    CStatic m_featherLabel;
    CSliderCtrl m_sizeSlider;
    FlatTabCtrl m_shapeTabs;
    BitmapExCtrl m_view;
    BitmapEx m_fullFiltered;
    BitmapEx m_small;
    BitmapEx m_smallFiltered;
    BitmapEx m_smallResult;
    int m_shape = 2;
    bool m_reverse = false;
    float m_centerX = 0.5f, m_centerY = 0.5f;
    float m_size = 0.4f;
    float m_feather = 0.5f;
    int m_filter = 0;
    int m_level = 0;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override;
    void OnWorkerPreviewShown() override;

private:
    // Index into m_levels of a row with a level; -1 for the rows without one.
    static int LevelSlot(int row);
    float PreviewRatio() const;
    std::array<int, 15> m_levels;
    CButton m_ok, m_cancel;
    CStatic m_hint;
    bool m_computing = false;
};
