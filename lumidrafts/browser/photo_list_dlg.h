// CPhotoListDlg: the folder and thumbnail panel at the left edge of the editing tabs: a folder
// tree above a thumbnail list, a row of small buttons and a thumbnail-size slider below, a
// splitter between tree and list, a splitter at its right edge for its width, and buttons that
// collapse it to a 10-pixel strip and back. Layout changes and item actions go to the page.
#pragma once

#include "lumidrafts/browser/browsing_list.h"
#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/controls/splitters.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <functional>
#include <string>

// The full-screen view and the slide show of a list, from the item at index: they give the path
// shown last. The panel runs this library's own unless others are installed (none: its keys for
// them do nothing).
using PhotoListViewFunction = std::function<std::string(CThumbList& model, CThumbListCtrl& list, int index)>;
void SetPhotoListViewFunctions(PhotoListViewFunction fullScreen, PhotoListViewFunction slideShow);

// Where the panel's children go for a client size; rectangles in panel coordinates, with
// negative sizes left as they come out (the panel moves a child by a non-negative size).
struct PhotoListLayout {
    int treeHeight = 0;  // the tree's height as laid out
    CRect tree, heightSplitter, list;
    CRect favorites, refresh, explorer, previous, next, slider;
    CRect shrink, expand, widthSplitter;
};
PhotoListLayout ComputePhotoListLayout(int width, int height, int treeHeight, bool previousNext);

// What a key does in the panel: the first matching row of the panel's key table. Keys it does not use
// go to the page, so the page's shortcuts work in the list; the tree keeps its arrow, page, Home and
// End moves.
enum class PhotoListKey { kPass, kFullScreen, kSlideShow, kRefresh, kRefreshClearCache, kSwallow, kToList, kToPage };
enum class PhotoListFocus { kOther, kTree, kTreeChild, kList };
PhotoListKey ClassifyPhotoListKey(UINT message, UINT key, bool ctrl, bool shift, PhotoListFocus focus);

class CPhotoListDlg : public CDialog, public CActionListener {
public:
    enum : UINT { IDD = 340 };
    enum : int {
        kExplorerId = 1126,
        kFavoritesId = 1192,
        kNextId = 1536,
        kPreviousId = 1535,
        kRefreshId = 1617,
        kExpandId = 1704,
        kShrinkId = 1702,
        kTreeId = 1698,
        kListId = 1005,
        kSliderId = 1620,
        kWidthSplitterId = 99991,
        kHeightSplitterId = 99992,
    };
    static constexpr int kCollapsedWidth = 10;
    static constexpr int kMinThumbSize = kBrowsingMinThumbSize, kMaxThumbSize = kBrowsingMaxThumbSize;

    explicit CPhotoListDlg(CWnd* parent = nullptr);
    ~CPhotoListDlg() override;

    // The panel as a child of the page.
    BOOL Create(CWnd* parent);

    void SetLayout(int width, int treeHeight, bool expanded);
    void GetLayout(int& width, int& treeHeight, bool& expanded) const;
    // 10 collapsed; else the width, within 0 and the parent's client width.
    int GetPanelWidth() const;
    void OpenStartFolder();
    std::string GetCurrentFolder() const { return m_tree.GetSelectedPath(); }
    std::string GetCurrentDisplayPath() const { return m_displayPath; }
    std::string GetSelectedFile() const;
    void RefreshThumbnail(const std::string& path) { m_model.RefreshFile(path); }
    void Refresh(bool clearCache);
    void RefreshTree();
    void ShowFullScreen(int index);
    void StartSlideShow(int index);
    void OpenInExplorer();
    void UpdateControls();
    void Collapse();
    void Expand();
    bool IsExpanded() const { return m_expanded; }
    bool IsStarted() const { return m_started; }

    // From the list and the two splitters.
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CDirTreeCtrl& GetTree() { return m_tree; }
    CThumbListCtrl& GetList() { return m_list; }
    CThumbList& GetModel() { return m_model; }
    CSliderCtrl& GetSlider() { return m_slider; }
    CTavixSplitter& GetWidthSplitter() { return m_widthSplitter; }
    CTavixSplitter& GetHeightSplitter() { return m_heightSplitter; }
    FooButton& GetButton(int id);
    // The slider's position as the list's thumbnail size and the tab's setting, when in range.
    void ApplySliderSize();

    // Set by the page before the panel is created.
    std::string tabName;
    CActionListener* pageListener = nullptr;
    bool explorerToPage = false;
    bool locked = false;
    bool previousNext = false;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void Layout();
    void OnFolderChanged();
    void ShowRefreshMenu();
    void ShowFavoritesMenu();
    void Tell(const std::string& event, const std::string& argument = std::string());
    void OnWidthSplitter(int distance);
    void OnHeightSplitter(int distance);
    PhotoListFocus FocusKind() const;

    FooButton m_explorer, m_favorites, m_next, m_previous, m_refresh, m_expand, m_shrink;
    CDirTreeCtrl m_tree;
    CThumbListCtrl m_list;
    CSliderCtrl m_slider;
    bool m_started = false;
    bool m_expanded = true;
    CTavixSplitter m_widthSplitter, m_heightSplitter;
    int m_width = 193;
    int m_treeHeight = 280;
    int m_laidTreeHeight = 0;
    std::string m_displayPath, m_path;
    CThumbList m_model;
};
