// CPaperDlg: the paper print tool, a top-level window with the page preview, the picture list of
// the fifteen paper kinds, the option lists (year, month, line style, spacing, colour set), its
// own printer and the print and print setup buttons.
#pragma once

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/tools/paper_ctrl.h"
#include "lumidrafts/tools/photo_print_info.h"

#include <memory>
#include <vector>

class CPaperDlg : public CDialog, public CActionListener {
public:
    enum : UINT { IDD = 404 };
    enum : int {
        kPreviewId = 2025,
        kPrintId = 1310,
        kPrintSetupId = 1560,
        kPrinterLabelId = 1564,
        kPaperLabelId = 1565,
        kPrintableLabelId = 1567,
        kPaperId = 1562,
        kPrinterId = 1561,
        kPrintableId = 1563,
        kZoomLabelId = 1358,
        kZoomId = 2066,
        kZoomSliderId = 1247,
        kKindListId = 1306,
        kYearId = 2026,
        kMonthId = 2027,
        kLineStyleId = 1022,
        kSpacingId = 2028,
        kColorId = 1023,
    };
    // The kinds in the order of the picture list.
    static constexpr int kKindOrder[PaperTemplate::kKindCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12, 14};

    CPaperDlg();
    ~CPaperDlg() override;

    BOOL OnInitDialog() override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // The printer value, paper value, printable value and zoom texts again, and the option lists
    // enabled (and the year and month lists shown) as the current kind uses them.
    void Refresh();
    // Picks a kind by its place in the picture list, as a click there does.
    void ChooseListItem(int item);
    void OnPrint();
    void OnPrintSetup();

    CPaperCtrl& GetPreview() { return m_preview; }
    CPhotoPrintInfo& GetPrintInfo() { return m_printInfo; }
    CThumbListCtrl& GetKindList() { return m_kindList; }
    CSliderCtrl& GetZoomSlider() { return m_zoomSlider; }
    int GetFirstYear() const { return m_firstYear; }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override {}

private:
    void FillKindList();
    void FillOptionLists();
    void OnOptionChanged(int id);
    void TakeFitZoom();

    CPaperCtrl m_preview;
    CPhotoPrintInfo m_printInfo;
    CThumbList m_kindModel;
    std::vector<std::unique_ptr<BitmapEx>> m_swatchImages;
    std::vector<std::unique_ptr<BitmapEx>> m_spacingImages;
    int m_firstYear = 0;
    CTavixButton m_print;
    CTavixButton m_printSetup;
    CStatic m_printerLabel, m_paperLabel, m_printableLabel;
    CStatic m_paperValue, m_printerValue, m_printableValue;
    CStatic m_zoomLabel, m_zoomValue;
    CSliderCtrl m_zoomSlider;
    CThumbListCtrl m_kindList;
    CComboBox m_yearList, m_monthList;
    BitmapExComboBox m_lineStyleList, m_spacingList, m_colorList;
};

// Shows the process's paper tool, creating it on first use.
CPaperDlg* ShowPaperTool();
