// CPagePhotoDlg: the page tab "page" of the main window. The folder panel on the left gives the
// photos that are dropped onto the cells of the page preview (CPhotoPageCtrl) in the middle; the
// right column chooses the template, the page size, margin, roundness and colour, frames and
// filters, and saves the page as an image or as a page file. CPageSizeDlg asks for a page size in
// pixels.
#pragma once

#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/tools/photo_page_ctrl.h"

#include <map>
#include <string>
#include <vector>

class CMainWindow;

namespace page_ids {
enum : int {
    kSave = 1313,
    kEdit = 1315,
    kMenu = 1703,
    kSizeMenu = 2024,
    kWidthCombo = 1336,
    kHeightCombo = 1339,
    kTimesLabel = 1873,
    kMarginLabel = 1661,
    kMarginEdit = 1662,
    kMarginSpin = 1663,
    kRoundLabel = 1324,
    kRoundEdit = 1500,
    kRoundSpin = 1504,
    kColourLabel = 1624,
    kColour = 1623,
    kFrameFavourites = 1849,
    kFrame = 1037,
    kFilter = 1034,
    kZoomLabel = 1358,
    kZoomSlider = 1247,
    kZoomText = 2066,
    kBackgroundPattern = 1538,
    kFullScreen = 1701,
    kTemplates = 1306,
    kPreview = 1621,
};
}  // namespace page_ids

class CPagePhotoDlg : public CDialog, public CTabbedDialog, public CActionListener {
public:
    enum : UINT { IDD = 324 };
    // Page menu commands.
    enum : int { kMenuOpen = 1, kMenuSave = 2, kMenuCopy = 3, kMenuFullScreen = 4 };
    // Size menu commands: scale percentages are 1, 2, ... in list order, ratios 101 to 109.
    enum : int { kSizeAssign = 1000, kSizeOriginal = 1001, kSizeAssignRatio = 1002, kSizeRatioFirst = 101 };
    // Template thumbnails, pixels each way.
    static constexpr int kTemplateThumb = 42;

    explicit CPagePhotoDlg(CWnd* parent = nullptr);
    ~CPagePhotoDlg() override;
    // A child window of the parent, shown.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void SetMainWindow(CMainWindow* window) { m_mainWindow = window; }

    // CTabbedDialog: photos reach the page only by drops on the preview's cells.
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    std::string GetTabName() override { return "page"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override {}
    bool CanClose() override { return true; }
    void OnClose() override {}
    // CActionListener: the panel's layout events and the template list's "selchange".
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The tab's keys before the focused control's; true when consumed.
    bool HandleKey(UINT key, bool ctrl);

    // ---- the commands
    // Makes template i the page's (nothing for -1).
    void SelectTemplate(int index);
    // Renders the page and saves it through the save dialog; false when there is no page, the
    // dialog is cancelled or writing fails (then the user is told why).
    bool SavePageImage();
    // The page file dialogs; false when cancelled or failed.
    bool OpenPageFile();
    bool SavePageAsFile();
    void CopyPage();
    void ShowFullScreen();
    void EditPage();
    void ShowPageMenu();
    void RunPageMenuCommand(int command);
    void ShowSizeMenu();
    void RunSizeMenuCommand(int command);
    void ShowZoomMenu();
    void SetZoom(int zoom);
    void ChooseBackgroundPattern(int index);
    void UpdateControls();
    void WriteSizeTexts();
    void LayoutControls();
    // The folder of the page's first photo, else the panel's folder.
    std::string GetDefaultFolder() const;
    const std::string& GetLastPageFile() const { return m_lastPageFile; }

    // The size menu's scale percentages with the current one put in order; the checked one is
    // the current.
    static std::vector<int> ScaleChoices(int current);
    // The zoom menu's values with the current one put in order.
    static std::vector<int> ZoomChoices(int current);

    CPhotoPageCtrl& GetPreview() { return m_preview; }
    CThumbListCtrl& GetTemplateList() { return m_templateList; }
    CThumbList& GetTemplateModel() { return m_templateModel; }
    CPhotoListDlg& GetPhotoList() { return m_photoList; }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    void SetUpControls();
    void FillTemplateList();
    // The template cells as wide as the longest name the column has room for.
    void FitTemplateNames();
    void OnSizeComboChosen(int id);
    void OnSizeComboTyped(int id);
    void OnNumberEditChange(int id);
    void OnNumberEditLeft(int id);
    void SetText(int id, const std::string& text);
    void StorePageSettings();
    bool IsFocused(int id) const;
    std::string PageFileFolder() const;

    CPhotoListDlg m_photoList;
    CThumbList m_templateModel;
    CThumbListCtrl m_templateList;
    CPhotoPageCtrl m_preview;
    std::map<int, CStatic> m_labels;
    std::map<int, CComboBox> m_combos;
    std::map<int, CEdit> m_edits;
    std::map<int, CSpinButtonCtrl> m_spins;
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CTavixButton> m_tavixButtons;
    CColourButton m_colour;
    CSliderCtrl m_zoomSlider;
    std::string m_lastPageFile;
    int m_matchedTemplate = -1;
    bool m_settingText = false;
    CMainWindow* m_mainWindow = nullptr;
};

// Asks for a page size in pixels; both sides lie within m + 1 to m + 4800 for the inner margin m.
class CPageSizeDlg : public CDialog {
public:
    enum : UINT { IDD = 364 };
    enum : int {
        kWidthLabel = 1232,
        kWidth = 1234,
        kHeightLabel = 1235,
        kHeight = 1237,
        kPreset = 1684,
        kRatio = 1687,
    };
    // Ratio menu commands; ratios are 1 to 25.
    enum : int { kRatioAssign = 100, kRatioOriginal = 101 };

    CPageSizeDlg(int templateWidth, int templateHeight, int pageWidth, int pageHeight, int inner,
                 CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // Refuses a side out of range with a message, the dialog staying open.
    void OnOK() override;
    // The height a ratio command proposes for the width; -1 when it proposes none.
    int ProposedHeight(int command, int width);
    void ShowPresetMenu();
    void ShowRatioMenu();

    int m_width, m_height;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void PutHeight(int height);

    int m_templateWidth, m_templateHeight, m_inner;
    CStatic m_widthLabel, m_heightLabel;
    CEdit m_widthEdit, m_heightEdit;
    FooButton m_presetButton, m_ratioButton;
    CButton m_ok, m_cancel;
};
