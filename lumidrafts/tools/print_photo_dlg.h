// CPrintPhotoDlg: the print tab. The user collects photos into a print list, chooses the layout
// (photo sizes or a grid), the printer and its options, sees the pages in the preview and prints
// them. It is the main window's page "print" and the process's printer (SetBitmapExPrinter)
// through which the other tabs send photos to printing.
#pragma once

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/photo_pool.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/tools/photo_print_ctrl.h"
#include "lumidrafts/tools/photo_print_info.h"

#include <map>
#include <string>
#include <vector>

class CMainWindow;

// The gamma slider runs 0 to 40: gamma 0.8 to 1 in steps of 0.01, then to 3 in steps of 0.1.
float GammaOfSliderPos(int pos);
int SliderPosOfGamma(float gamma);

namespace print_ids {
enum : int {
    kAdd = 1307,
    kDelete = 1308,
    kClear = 1309,
    kPrint = 1310,
    kSetup = 1560,
    kPrinterLabel = 1564,
    kPrinter = 1561,
    kPaperLabel = 1565,
    kPaper = 1562,
    kAreaLabel = 1567,
    kArea = 1563,
    kModeTabs = 1554,
    kSizes = 1555,
    kLandscape = 1894,
    kPortrait = 1896,
    kCellSizeLabel = 1327,
    kCellSize = 1557,
    kRowsLabel = 1321,
    kRows = 1341,
    kColumnsLabel = 1329,
    kColumns = 1559,
    kPerPage = 1572,
    kIntervalLabel = 1316,
    kInterval = 1492,
    kIntervalSpin = 1497,
    kTitleLabel = 1318,
    kTitles = 1457,
    kStretch = 1548,
    kPaperFull = 1549,
    kImageFull = 1550,
    kDpi = 1757,
    kDpiList = 2030,
    kAlignLabel = 1323,
    kAlign = 1337,
    kOutline = 1588,
    kAutoRotate = 1589,
    kGrayscale = 1036,
    kSepia = 1013,
    kRestore = 1170,
    kPrevious = 1578,
    kPageText = 1577,
    kNext = 1579,
    kPreview = 1556,
    kGammaLabel = 1753,
    kGammaSlider = 1209,
    kGammaValue = 1569,
    kGammaReset = 1754,
    kStrip = 1306,
    kCopyMenu = 1703,
    kOnline = 1311,
    kPattern = 1538,
};
}  // namespace print_ids

class CPrintPhotoDlg : public CDialog, public CTabbedDialog, public CActionListener, public BitmapExPrintInterface {
public:
    enum : UINT { IDD = 308 };
    static constexpr int kRightColumn = 250;
    // Title sizes in points; 0 is off.
    static constexpr int kTitleSizes[] = {0, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 32};

    explicit CPrintPhotoDlg(CWnd* parent = nullptr);
    ~CPrintPhotoDlg() override;

    BOOL Create(CWnd* parent);
    void SetMainWindow(CMainWindow* window) { m_mainWindow = window; }

    // CTabbedDialog
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    std::string GetTabName() override { return "print"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override {}
    bool CanClose() override { return true; }
    void OnClose() override {}

    // CActionListener: the preview's cells.
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // BitmapExPrintInterface: the tab comes to the front and adds the photos.
    void AddImage(BitmapEx& image, const std::string& name) override;
    void AddFiles(const std::vector<std::string>& paths) override;

    CPhotoPrintCtrl& GetPreview() { return m_preview; }
    CPhotoPrintInfo& GetPrinter() { return m_printer; }
    CPhotoPool& GetPool() { return m_pool; }
    CWnd* GetControl(int id);
    CPhotoListDlg& GetPhotoList() { return m_photoList; }
    CThumbListCtrl& GetStrip() { return m_strip; }
    CThumbList& GetStripModel() { return m_stripModel; }
    // The strip's selection in the order of selecting: the selected cells.
    const std::vector<int>& GetSelection() const { return m_strip.GetSelection(); }

    BOOL OnInitDialog() override;
    void UpdateControls();
    // The commands of the buttons.
    void OnAddPhotos();
    void OnDeleteSelected();
    void OnClearList();
    void OnPrintPages();
    void OnPrintSetup();
    void OnPage(int step);
    // The add menu at its button and the item menu at the pointer, over the selection.
    void ShowAddMenu();
    void ShowItemMenu();
    // A command of either menu.
    void RunMenuCommand(int command);
    // While the slider is dragged its gamma is shown; let go, the preview takes it.
    void OnGammaMoved(bool released);
    void OnGammaReset();
    // The pattern menu at its button; a chosen pattern goes to the preview and is kept.
    void ShowPatternMenu();
    void ChooseBackgroundPattern(int index);
    void ShowCopyMenu();
    // The online photo-development page in the browser.
    void OnOnlinePrint();

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    // A click on the tab's background gives the preview the focus.
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void AddPaths(const std::vector<std::string>& paths, int copies);
    void SelectThisTab();
    void LayOut(int width, int height);
    void SyncOrientation();
    void ChooseSize(int index);
    void SetPrinterTexts();
    // Strip entries for the cells from first on, which become the selection.
    void AddStripEntries(int first);
    // The preview shows the page of the last selected cell and marks the strip's selection.
    void SyncSelection();
    void SelectOnly(int cell);
    // An effect on the cells while the main window is off.
    void ApplyEffect(const std::vector<int>& cells, const char* effect);
    void StoreLayout();
    std::vector<int> SortedSelection() const;

    // Destroyed after the preview that uses it.
    CPhotoPool m_pool;
    CPhotoPrintInfo m_printer;
    CPhotoPrintCtrl m_preview;
    CMainWindow* m_mainWindow = nullptr;
    CPhotoListDlg m_photoList;
    CThumbList m_stripModel;
    CThumbListCtrl m_strip;
    std::map<int, FooButton> m_fooButtons;

    std::map<int, CButton> m_buttons;
    std::map<int, CStatic> m_labels;
    std::map<int, CComboBox> m_combos;
    CTabCtrl m_modeTabs;
    CEdit m_interval;
    CSpinButtonCtrl m_intervalSpin;
    CSliderCtrl m_gamma;
    std::vector<int> m_dpis;
    bool m_initialised = false;
};
