// The pastel, pen and pencil dialogs: one or two sliders, a stroke direction (pastel, pen) or
// the apply-colour box (pencil), each change previewed on the canvas on the UI thread.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/dialogs/previewed_values.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <array>
#include <utility>

// The stroke direction of a direction row: diagonal (1, 1), horizontal (1, 0), and vertical
// (0, 1) also for no row at all.
std::pair<int, int> StrokeDirectionOfRow(int row);

// What the three share: the controls are read, the effect previewed (without a canvas the
// preview box is disabled instead), and OK recomputes a preview the controls have moved away
// from by keys.
class CSketchFilterDlg : public CFilterDialog {
public:
    // Reads the controls and shows the effect on the canvas.
    void UpdatePreview();
    void OnOK() override;

    CButton m_previewCheck;

protected:
    using Values = std::array<int, 4>;
    using CFilterDialog::CFilterDialog;
    // The sliders' positions into the values and their texts.
    virtual void ReadSliders() = 0;
    // The rest of the controls into the values (the direction list).
    virtual void ReadChoices() {}
    virtual Values CurrentValues() const = 0;
    virtual void RunEffect(BitmapEx& image) const = 0;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A slider let go previews; one repainted while it has the focus (moved by keys) is read.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void CreateButtonRow(CSize client);
    void SetCommonTexts(const char* captionKey);

private:
    CButton m_ok, m_cancel;
    CPreviewedValues<Values> m_previewed;
};

class CPenDlg : public CSketchFilterDlg {
public:
    enum : UINT { IDD = 335 };
    enum : int {
        kStrokeLabelId = 1957,
        kStrokeSliderId = 1197,
        kStrokeEditId = 1194,
        kDirectionLabelId = 1951,
        kDirectionListId = 1199,
    };

    CPenDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // A stroke of 1 changes nothing: the caller applies nothing.
    bool IsEffective() const override { return m_stroke > 1; }

    CComboBox m_directionList;
    CEdit m_strokeEdit;
    CSliderCtrl m_strokeSlider;
    int m_stroke = 5;
    int m_dx = 1, m_dy = 1;

protected:
    // The pastel dialog lays the stroke and direction rows out below its thickness row.
    CPenDlg(CPhotoEditCtrl* canvas, int x, int y, UINT templateId, CWnd* parent, int firstRow);
    void CreateControls() override;
    void ReadSliders() override;
    void ReadChoices() override;
    Values CurrentValues() const override { return {0, m_stroke, m_dx, m_dy}; }
    void RunEffect(BitmapEx& image) const override;
    // Rows, range and texts of the stroke and direction controls.
    void InitStrokeControls();

private:
    int m_firstRow;
    CStatic m_strokeLabel, m_directionLabel;
};

class CPastelDlg : public CPenDlg {
public:
    enum : UINT { IDD = 270 };
    enum : int { kThicknessLabelId = 1956, kThicknessSliderId = 1186, kThicknessEditId = 1191 };

    CPastelDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    CEdit m_thicknessEdit;
    CSliderCtrl m_thicknessSlider;
    int m_thickness = 5;

protected:
    void CreateControls() override;
    void ReadSliders() override;
    Values CurrentValues() const override { return {m_thickness, m_stroke, m_dx, m_dy}; }
    void RunEffect(BitmapEx& image) const override;

private:
    CStatic m_thicknessLabel;
};

class CPencilDlg : public CSketchFilterDlg {
public:
    enum : UINT { IDD = 271 };
    enum : int {
        kColourCheckId = 1533,
        kThicknessLabelId = 1958,
        kThicknessSliderId = 1665,
        kThicknessTextId = 1666,
        kDeepenLabelId = 1959,
        kDeepenSliderId = 1667,
        kDeepenTextId = 1669,
    };

    CPencilDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    CButton m_colourCheck;
    CStatic m_deepenText;
    CStatic m_thicknessText;
    CSliderCtrl m_deepenSlider;
    CSliderCtrl m_thicknessSlider;
    bool m_applyColour = false;
    int m_thickness = 3;
    int m_deepen = 4;
    int m_edgeSize = 2;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ReadSliders() override;
    Values CurrentValues() const override { return {m_applyColour ? 1 : 0, m_thickness, m_deepen, m_edgeSize}; }
    void RunEffect(BitmapEx& image) const override;

private:
    CStatic m_thicknessLabel, m_deepenLabel;
};
