// Where a picture object's image comes from: the source menu (a photo file through the
// add-photos dialog, the clipboard's image, or the program's clip art) and CClipartAddDlg, the
// clip-art browser over the sixteen category folders below the program's "icon" folder.
// Clip art leaves the list as a copy only: its files stay where the program keeps them.
#pragma once

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <string>
#include <vector>

class CClipartAddDlg : public CDialog, public CActionListener {
public:
    enum : UINT { IDD = 407 };
    enum : int { kCategoryListId = 2078, kThumbListId = 1306, kSizeSliderId = 1620 };
    enum : int { kCategoryCount = 16, kMinThumbSize = 35, kMaxThumbSize = 90 };

    explicit CClipartAddDlg(CWnd* parent = nullptr);
    ~CClipartAddDlg() override;

    // Takes effect in OnInitDialog: call it between construction and DoModal.
    void SetBackgroundColour(COLORREF colour);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // The category folders' names in list order, and a category's folder.
    static const char* GetCategoryName(int index);
    static std::string GetCategoryFolder(int index);
    // The folder that holds the category folders: the program folder's "icon" unless set (tests).
    static void SetIconRoot(const std::string& folder);
    // What the program run remembers: the last shown category and the first item chosen in it
    // (-1 for none).
    static int GetRememberedCategory() { return s_category; }
    static int GetRememberedIndex() { return s_selectedIndex; }
    static void ForgetRemembered();

    CThumbList& GetModel() { return m_list; }
    CThumbListCtrl& GetListCtrl() { return m_listCtrl; }
    CListBox& GetCategoryList() { return m_categories; }
    CSliderCtrl& GetSizeSlider() { return m_slider; }

    // After IDOK: the chosen items' paths in the order they were selected; may be empty.
    std::vector<std::string> m_paths;
    CWnd* m_parent;
    bool m_hasBackgroundColour = false;
    COLORREF m_backgroundColour = 0;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

private:
    void LoadCategory();
    void ApplySliderSize(bool released);

    static int s_category;
    static int s_selectedIndex;
    CThumbList m_list;
    CThumbListCtrl m_listCtrl;
    CListBox m_categories;
    CSliderCtrl m_slider;
    CButton m_ok, m_cancel;
};

// The source menu's commands.
enum : int { kPictureSourcePhoto = 101, kPictureSourceClipboard = 102, kPictureSourceIcons = 103 };

// Shows the source menu beside the window (at the mouse cursor without one) and gives a file
// path, "clipboard", or an empty string when nothing usable was chosen (a dialog cancelled, no
// file or several files).
void ChoosePictureSource(std::string& result, bool allowClipboard, bool allowIcons, CWnd* window, CWnd* owner);
