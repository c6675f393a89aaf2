// CJoinPhotoDlg: the combine page "join" of the main window. Photos picked from the folder panel
// are collected in a strip of chosen photos whose entries are the cells of the preview
// (CPhotoJoinCtrl) one to one; the side column sets the layout; the picture is saved as one
// photo, copied, shown full screen or opened in the editor.
#pragma once

#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/photo_pool.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/tools/photo_join_ctrl.h"

#include <map>
#include <string>
#include <vector>

class CMainWindow;

namespace join_ids {
enum : int {
    kStrip = 1001,
    kPreview,
    kLayoutTabs,
    kTabBacking,
    kReferenceLabel,
    kReferenceCombo,
    kWidthCombo,
    kTimesLabel,
    kHeightCombo,
    kReferenceSizeLabel,
    kReferenceSizeText,
    kRatioLabel,
    kRatioSlider,
    kRatioEdit,
    kCanvasSizeLabel,
    kCanvasSizeText,
    kSeparator1,
    kSeparator2,
    kMarginLabel,
    kMarginEdit,
    kMarginSpin,
    kIntervalLabel,
    kIntervalEdit,
    kIntervalSpin,
    kRoundLabel,
    kRoundEdit,
    kRoundSpin,
    kBackgroundLabel,
    kBackgroundColour,
    kFrame,
    kFrameFavourites,
    kCaptionHeightLabel,
    kCaptionHeightEdit,
    kCaptionHeightSpin,
    kCaptionColourLabel,
    kCaptionColour,
    kCaptionText,
    kFillStretch,
    kFillPaper,
    kFillImage,
    kFillImageFine,
    kHorizontalLabel,
    kHorizontalCombo,
    kVerticalLabel,
    kVerticalCombo,
    kColumnsLabel,
    kColumnsCombo,
    kZoomLabel,
    kZoomSlider,
    kZoomText,
    kBackgroundPattern,
    kFullScreen,
    kAdd,
    kDelete,
    kClear,
    kSave,
    kMenu,
    kEdit,
};
}  // namespace join_ids

class CJoinPhotoDlg : public CDialog, public CTabbedDialog, public CActionListener {
public:
    enum : UINT { IDD = 292 };
    // Item menu commands.
    enum : int {
        kItemDelete = 1,
        kItemForward = 2,
        kItemBackward = 3,
        kItemCopy = 4,
        kItemRestore = 10,
        kItemRotateRight = 11,
        kItemRotateLeft = 12,
        kItemBrighten = 13,
        kItemDeepen = 14,
        kItemDarken = 15,
        kItemSepia = 16,
        kItemGrayscale = 17,
        kItemNegative = 18,
        kItemFrame = 200,
        kFavouriteEmpty = 2300,
    };

    explicit CJoinPhotoDlg(CWnd* parent = nullptr);
    ~CJoinPhotoDlg() override;
    // A child window of the parent, shown.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // The page.
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    std::string GetTabName() override { return "join"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override {}
    bool CanClose() override { return true; }
    void OnClose() override {}
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The commands.
    void AddPhotos(const std::vector<std::string>& paths);
    void AddPhotoDialog();
    void AddFromClipboard();
    void AddBlank();
    void DeleteSelected();
    // Asks first; true when emptied.
    bool ClearAll();
    void MoveForward();
    void MoveBackward();
    void SavePicture();
    void EditPicture();
    void ShowFullScreen();
    void CopyPicture();
    void ShowItemMenu();
    void RunItemCommand(int command);
    void ShowAddMenu();
    void ShowMenu();
    void ShowZoomMenu();
    void ChooseBackgroundPattern(int index);
    // The frame dialog for those cells; true when a frame was given.
    bool ChooseFrame(const std::vector<int>& cells);
    void OnFrameFavourites();
    void UpdateControls();
    void LayoutControls();
    // The folder of the first cell whose photo has one, else the panel's folder.
    std::string GetDefaultFolder() const;
    // The name the save proposes (the default folder, the first entry's title without ":" and
    // the layout's suffix).
    std::string ProposedSaveName() const;
    static std::vector<int> ZoomChoices(int current);

    CPhotoJoinCtrl& GetPreview() { return m_preview; }
    CThumbListCtrl& GetStrip() { return m_strip; }
    CThumbList& GetStripModel() { return m_stripModel; }
    CPhotoListDlg& GetPhotoList() { return m_photoList; }
    CPhotoPool& GetPool() { return m_pool; }
    CWnd* GetControl(int id);
    void SetMainWindow(CMainWindow* window) { m_mainWindow = window; }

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
    void OnEditChange(int id);
    void OnComboChange(int id);
    void OnSizeComboChange(int id, bool typed);
    // Texts set by the page itself are not taken as the user's input.
    void SetText(int id, const std::string& text);
    // New strip entries for the cells from index first on, each selected.
    void AddStripEntries(int first);
    std::vector<int> SelectedCells() const;
    std::vector<int> AllCells() const;
    void GiveFrame(const std::vector<int>& cells, CPhotoFrame* frame);
    void StoreLayout();
    bool IsEditFocused() const;

    CPhotoListDlg m_photoList;
    CThumbList m_stripModel;
    CThumbListCtrl m_strip;
    CPhotoPool m_pool;
    CPhotoJoinCtrl m_preview;
    CTabCtrl m_layoutTabs;
    std::map<int, CStatic> m_labels;
    std::map<int, CComboBox> m_combos;
    std::map<int, CEdit> m_edits;
    std::map<int, CSpinButtonCtrl> m_spins;
    std::map<int, CButton> m_radios;
    std::map<int, CColourButton> m_colourButtons;
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CTavixButton> m_tavixButtons;
    std::map<int, cdxCRotBevelLine> m_separators;
    CSliderCtrl m_ratioSlider;
    CSliderCtrl m_zoomSlider;
    std::vector<int> m_frameCells;
    bool m_settingText = false;
    CMainWindow* m_mainWindow = nullptr;
};
