// CLinearGradientDlg fades one side of the photo into a colour over a range, with an optional
// margin of that colour; CPerspectiveDlg turns the photo in perspective about one axis over a
// background colour, its amount set by the slider or typed (taken 800 ms after the last key).
// Both preview on the canvas on the UI thread and keep their choices in the settings.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/dialogs/previewed_values.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <tuple>

class CLinearGradientDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 355 };
    enum : int {
        kSideListId = 2020,
        kRangeLabelId = 1949,
        kRangeSliderId = 1226,
        kRangeTextId = 1775,
        kMarginLabelId = 1950,
        kMarginEditId = 1796,
        kMarginSpinId = 1797,
        kColourButtonId = 1170,
    };
    static constexpr float kMinRange = 0.05f, kMaxRange = 1.8f;
    static constexpr int kMaxMargin = 1024;

    CLinearGradientDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Takes the slider as it stands: a preview left behind by key moves is recomputed.
    void OnOK() override;
    void UpdatePreview();
    // The side of a list row (top, left, right, bottom) and back; -1 for no such row or side.
    static int SideOfRow(int row);
    static int RowOfSide(int side);
    Gdiplus::ARGB GetColourArgb() const;

    CSpinButtonCtrl m_marginSpin;
    CEdit m_marginEdit;
    CColourButton m_colourButton;
    CStatic m_rangeText;
    CSliderCtrl m_rangeSlider;
    CButton m_previewCheck;
    // What the caller passes to the canvas after OK: 0 left, 1 top, 2 right, 3 bottom.
    int m_side = 2;
    float m_range = 0.3f;  // fraction of the image
    int m_margin = 0;      // pixels
    COLORREF m_colour = RGB(255, 255, 255);
    CListBox m_sideList;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ReadSlider();
    std::tuple<int, float, int, COLORREF> CurrentValues() const { return {m_side, m_range, m_margin, m_colour}; }
    CStatic m_rangeLabel, m_marginLabel;
    CButton m_ok, m_cancel;
    CPreviewedValues<std::tuple<int, float, int, COLORREF>> m_previewed;
};

class CPerspectiveDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 402 };
    enum : int {
        kAxisListId = 2022,
        kAmountLabelId = 2021,
        kAmountSliderId = 2017,
        kAmountEditId = 2018,
        kColourButtonId = 1170,
    };
    // The typed amount is taken this long after the last key.
    static constexpr UINT kTypingTimerId = 1, kTypingDelayMs = 800;

    CPerspectiveDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A typed amount still waiting is taken over first; then the settings are written.
    void OnOK() override;
    bool IsEffective() const override { return m_amount != 0; }
    void UpdatePreview();

    int GetAxis() const { return m_axis; }
    float GetAmount() const { return float(m_amount) / 100.0f; }
    Gdiplus::ARGB GetColourArgb() const;
    bool IsEditPending() const { return m_editPending; }
    // The amount of a number: rounded and kept within -99 to 99.
    static int AmountOf(double x);

    CListBox m_axisList;
    CSliderCtrl m_amountSlider;
    CEdit m_amountEdit;
    CColourButton m_colourButton;
    int m_axis = 0;    // 0 about the vertical axis, 1 about the horizontal
    int m_amount = 0;  // per cent, -99 to 99
    COLORREF m_colour = RGB(255, 255, 255);
    bool m_editPending = false;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void UpdateAmountText();
    void TakeTypedAmount();
    int TypedAmount() const;
    std::tuple<int, int, COLORREF> CurrentValues() const { return {m_axis, m_amount, m_colour}; }
    CStatic m_amountLabel;
    CButton m_ok, m_cancel;
    CPreviewedValues<std::tuple<int, int, COLORREF>> m_previewed;
};
