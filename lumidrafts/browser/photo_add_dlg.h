// The shared photo picker through which tabs add photos to their lists (a folder tree beside a
// thumbnail list, or the desktop's multi-select file chooser), and the question how many copies
// of each the print tab is to place.
#pragma once

#include "lumidrafts/browser/browsing_list.h"
#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>
#include <vector>

class CPhotoAddDlg : public CDialog, public CActionListener {
public:
    enum : UINT { IDD = 293 };
    enum : int {
        kTreeId = 1698,
        kListId = 1306,
        kSliderId = 1620,
        kFavoritesId = 1192,
        kPathId = 1598,
        kHintId = 1608,
    };
    static constexpr int kMinThumbSize = kBrowsingMinThumbSize, kMaxThumbSize = kBrowsingMaxThumbSize;
    // The file chooser's answer holds at most this many characters of paths.
    static constexpr int kFileBufferSize = 12000;

    // fileMode: the desktop's file chooser instead of the picker window.
    CPhotoAddDlg(const std::string& startFolder, bool fileMode, CWnd* parent = nullptr);
    ~CPhotoAddDlg() override;

    void SetSingleSelection() { m_singleSelection = true; }
    INT_PTR DoModal() override;
    // The chosen photos in selection order, after IDOK.
    const std::vector<std::string>& GetResults() const { return m_results; }
    // The folder the user ended in (file-system path); the start folder when nothing was chosen
    // in file mode.
    std::string GetFolder() const { return m_resultFolder; }
    std::string GetCurrentFolder() const { return m_currentFolder; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    CDirTreeCtrl& GetTree() { return m_tree; }
    CThumbListCtrl& GetList() { return m_list; }
    CThumbList& GetModel() { return m_model; }
    CSliderCtrl& GetSlider() { return m_slider; }
    CStatic& GetHint() { return m_hint; }
    // The slider's position as the cell size, when within range; the list gets the focus.
    void ApplySliderSize();

protected:
    void CreateControls() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    INT_PTR RunFileChooser();
    void OnFolderChanged();

    std::string m_startFolder;
    bool m_fileMode;
    bool m_singleSelection = false;
    std::string m_currentFolder, m_resultFolder;
    std::vector<std::string> m_results;
    CDirTreeCtrl m_tree;
    CThumbListCtrl m_list;
    CThumbList m_model;
    CSliderCtrl m_slider;
    FooButton m_favorites;
    CStaticFilespec m_path;
    CStatic m_hint;
    CButton m_ok, m_cancel;
};

// How many copies of each photo to add: 1 to 100.
class CPhotoAddCountDlg : public CDialog {
public:
    enum : UINT { IDD = 312 };
    enum : int { kEditId = 1566, kSpinId = 1570, kCommentId = 1572 };
    static constexpr int kMinCount = 1, kMaxCount = 100;

    explicit CPhotoAddCountDlg(CWnd* parent = nullptr);

    int GetCount() const { return m_count; }
    CEdit& GetEdit() { return m_edit; }
    CSpinButtonCtrl& GetSpin() { return m_spin; }

    BOOL OnInitDialog() override;
    // A count outside 1..100 (commas ignored) keeps the dialog open with a message.
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    int m_count = 1;
    CStatic m_comment;
    CEdit m_edit;
    CSpinButtonCtrl m_spin;
    CButton m_ok, m_cancel;
};
