// CVignettingDlg: darkens (or, in white, lightens) the photo's edges with any of the ten
// vignetting overlays at a strength of 30 to 200 per cent. Every opening starts with none
// ticked, 100% and black; nothing is kept in the settings.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <array>
#include <vector>

// The strength text: a label that tells its parent of a click (WM_COMMAND with code 0).
class CClickableText : public CTransparentStatic {
protected:
    void OnLButtonUp(UINT flags, CPoint point) override;
};

class CVignettingDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 354 };
    enum : int {
        kFirstOverlayId = 1763,  // to 1772, overlay 0 to 9
        kLevelLabelId = 1947,
        kStrengthSliderId = 1760,
        kStrengthTextId = 1762,
        kWhiteId = 1709,
        kInitializeId = 1773,
        kCommentId = 1909,
    };
    static constexpr int kOverlayCount = 10;

    CVignettingDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    bool IsEffective() const override { return !m_overlays.empty() && m_strength >= 1; }
    // Appends the ticked overlay numbers, ascending; gives how many.
    int GetSelectedOverlays(std::vector<int>& numbers) const;
    void Preview();
    // The strength menu's entries: 30, 50, 100, 150 and 200 with the current one in its place.
    static std::vector<int> StrengthChoices(int current);
    // Opens the strength menu at the cursor; a choice sets the strength and previews.
    void OnStrengthClicked();
    void Initialize();

    std::array<CButton, kOverlayCount> m_overlayBoxes;
    CSliderCtrl m_strengthSlider;
    CClickableText m_strengthText;
    CButton m_whiteBox;
    CButton m_initialize;
    CButton m_previewCheck;
    CButton m_ok;
    std::vector<int> m_overlays;
    int m_strength = 100;
    bool m_white = false;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;
    void OnOK() override;

private:
    void ReadStrength();
    int m_previewedStrength = -1;
    CButton m_cancel;
    CStatic m_levelLabel, m_comment;
    std::vector<HBITMAP> m_sampleBitmaps;
};
