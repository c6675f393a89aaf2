// CViewerDlg: the viewer tab page: the folder tree over a photo preview at the left, the chosen
// folder's thumbnails at the right under its path, and a row of buttons with the selected
// photo's sizes, the actions and the thumbnail-size slider. It lays itself out.
#pragma once

#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/browser/exif_dlg.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/controls/splitters.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <cstdint>
#include <string>

// The state of the file last shown in the preview; all zero when none (or it cannot be read).
struct PreviewFileState {
    int64_t size = 0, modified = 0, changed = 0;  // nanoseconds for the times
    bool operator==(const PreviewFileState&) const = default;
};
PreviewFileState ReadPreviewFileState(const std::string& path);

// Where the viewer's pieces go in a client area of w x h.
struct ViewerLayout {
    CRect tree, heightSplitter, preview, list, folderLabel, favorites, refresh, explorer;
    CRect pixelLabel, fileLabel, slider, shrink, expand, widthSplitter;
    CRect actions[7];  // slide show, full screen, Exif, delete, print, rotate left, rotate right
    bool sizeLabels = false;
};
ViewerLayout ComputeViewerLayout(int w, int h, bool expanded, int columnWidth, int previewHeight);

class CViewerDlg : public CDialog, public CTabbedDialog, public CActionListener {
public:
    enum : UINT { IDD = 339 };
    enum : int {
        kFileSizeId = 1835,
        kPixelSizeId = 1345,
        kExplorerId = 1126,
        kFavoritesId = 1192,
        kRefreshId = 1617,
        kExpandId = 1704,
        kShrinkId = 1702,
        kTreeId = 1698,
        kListId = 1005,
        kFolderId = 1598,
        kSliderId = 1620,
        kSlideShowId = 1699,
        kFullScreenId = 1701,
        kExifId = 1700,
        kDeleteId = 1154,
        kPrintId = 1310,
        kRotateRightId = 1157,
        kRotateLeftId = 1161,
        kPreviewId = 1783,
        kWidthSplitterId = 99991,
        kHeightSplitterId = 99992,
    };

    explicit CViewerDlg(CWnd* parent = nullptr);
    ~CViewerDlg() override;

    // A child page of the parent.
    BOOL CreatePage(CWnd* parent, const RECT& rect);

    // CTabbedDialog.
    void OnDropFiles(CWnd*, const std::vector<std::string>&) override {}
    std::string GetTabName() override { return "viewer"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override;
    bool CanClose() override { return true; }
    void OnClose() override {}

    // CActionListener.
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    void EditPhoto(int index);
    void StartSlideShow(int index);
    void ShowFullScreen(int index);
    void DeleteSelected();
    void Rotate(bool right);
    void Print();
    void ToggleExifPanel();
    void ShowExifPanel();
    void Refresh(bool clearCache);
    void UpdatePreview();
    void UpdateControls();
    void Layout();
    // Opens the folder in the list (as the tree's selection does).
    void OpenFolder(const ShellIdList& folder);

    CDirTreeCtrl& GetTree() { return m_tree; }
    CThumbListCtrl& GetList() { return m_list; }
    CThumbList& GetModel() { return m_model; }
    BitmapExCtrl& GetPreview() { return m_preview; }
    CExifDlg& GetExifPanel() { return m_exif; }
    CTavixSplitter& GetWidthSplitter() { return m_widthSplitter; }
    CTavixSplitter& GetHeightSplitter() { return m_heightSplitter; }
    const std::string& GetPixelSizeText() const { return m_pixelText; }
    const std::string& GetFileSizeText() const { return m_fileText; }
    const std::string& GetDisplayPath() const { return m_displayPath; }
    // How many times the preview decoded a photo.
    int GetDecodeCount() const { return m_decodes; }
    bool IsExpanded() const { return m_expanded; }
    int GetColumnWidth() const { return m_columnWidth; }
    void SetExpanded(bool expanded);
    // The seam of the full-screen and slide-show views: tests answer for the modal window.
    using ShowRunner = std::string (*)(CThumbList*, CThumbListCtrl*, int, bool fullScreen, bool allowEdit,
                                       bool* editRequested);
    void SetShowRunner(ShowRunner runner) { m_runShow = runner; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void SelectShown(const std::string& path);
    void StoreLayout();
    void OnSplitter(CWnd* splitter, int distance);
    void SliderChanged();
    bool ListHasFocus() const;

    CStatic m_fileSize, m_pixelSize;
    FooButton m_explorer, m_favorites, m_refresh, m_expand, m_shrink;
    CDirTreeCtrl m_tree;
    CThumbListCtrl m_list;
    CStaticFilespec m_folder{DT_VCENTER | DT_NOPREFIX, FALSE};
    CSliderCtrl m_slider;
    FooButton m_slideShow, m_fullScreen, m_exifButton, m_delete, m_print, m_rotateRight, m_rotateLeft;
    BitmapExCtrl m_preview;
    CTavixSplitter m_widthSplitter, m_heightSplitter;
    std::string m_displayPath, m_path;
    CThumbList m_model;
    CExifDlg m_exif;
    bool m_started = false;
    bool m_expanded = true;
    int m_columnWidth = 252, m_previewHeight = 200;
    PreviewFileState m_state;
    std::string m_pixelText, m_fileText;
    int m_decodes = 0;
    ShowRunner m_runShow = nullptr;
};
