// CWindowDlg: the values of the window panes effect (rows and columns of panes, the bars between
// them, their rounded corners and the bar colour), each shown at once on the canvas and written to
// the settings as soon as it changes. After OK the caller hands the values to the canvas operation,
// which computes the effect itself.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

class CPhotoEditCtrl;

class CWindowDlg : public CDialog {
public:
    enum : UINT { IDD = 344 };
    enum : int {
        kRowsLabelId = 1961,
        kRowsId = 1193,
        kRowsSpinId = 1511,
        kColumnsLabelId = 1962,
        kColumnsId = 1189,
        kColumnsSpinId = 1508,
        kGapLabelId = 1963,
        kGapId = 1196,
        kGapSpinId = 1514,
        kRadiusLabelId = 1616,
        kRadiusId = 1183,
        kRadiusSpinId = 1518,
        kStyleLabelId = 1964,
        kStyleId = 1439,
        kColourId = 1501,
    };
    // The ranges of the values, as the settings are clamped to them.
    static constexpr int kMinRows = 1, kMaxRows = 16;
    static constexpr int kMinColumns = 1, kMaxColumns = 16;
    static constexpr int kMinGap = 1, kMaxGap = 32;
    static constexpr int kMinRadius = 0, kMaxRadius = 64;
    static constexpr int kStyleCount = 3;

    // With a canvas the source becomes a deep copy of its photo; the settings are read and clamped.
    CWindowDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The bar colour as an opaque ARGB value.
    Gdiplus::ARGB GetColorArgb() const;
    CColourButton& GetColourButton() { return m_colorButton; }

    // Public values after OK.
    int m_rows;
    int m_columns;
    int m_gap;
    int m_radius;
    COLORREF m_color;
    int m_style;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    // Reads a number box, clamps and stores its value, writes the setting and shows the effect.
    void OnNumberChanged(int id);
    // The effect of the values on a copy of the source, shown on the canvas.
    void ShowEffect();

    CStatic m_rowsLabel, m_columnsLabel, m_gapLabel, m_radiusLabel, m_styleLabel;
    CEdit m_rowsEdit, m_columnsEdit, m_gapEdit, m_radiusEdit;
    CSpinButtonCtrl m_rowsSpin, m_columnsSpin, m_gapSpin, m_radiusSpin;
    CComboBox m_styleCombo;
    CColourButton m_colorButton;
    CButton m_ok, m_cancel;

    int m_x, m_y;
    BitmapEx m_source;
    CPhotoEditCtrl* m_canvas;  // borrowed
    // The boxes' own texts are set during initialisation; their change notices are not edits.
    bool m_initialised = false;
};
