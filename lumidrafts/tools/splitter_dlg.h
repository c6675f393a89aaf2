// CSplitterDlg: the splitter tool, a top-level window that cuts the listed photos into tiles and
// saves every tile as a file of its own. The preview (CSplitterCtrl) shows the selected photo with
// its cutting grid; CSplitterOutputDlg asks where the tiles go and in which format; the cutting
// runs on a worker while the batch progress window shows it.
#pragma once

#include "lumidrafts/common/tavix_thread.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/controls/splitters.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/platform/win_app.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBatchProgressDlg;

// Where the tiles of one split go and in which format.
class CSplitterOutputDlg : public CDialog {
public:
    enum : UINT { IDD = 394 };
    enum : int {
        kOutputRadioId = 1740,
        kFolderRadioId = 1741,
        kOutputLabelId = 1742,
        kFolderLabelId = 1743,
        kBrowseId = 1744,
        kFormatId = 1745,
        kQualityId = 1746,
        kQualityTextId = 1747,
        kDestinationLabelId = 1748,
        kFormatLabelId = 1749,
        kFormatCommentId = 1750,
        kQualityLabelId = 1751,
        kLowId = 1752,
        kHighId = 1753,
        kQualityCommentId = 1754,
    };

    explicit CSplitterOutputDlg(const std::string& firstPhoto, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    std::string GetOutputFolder() const;
    // Empty for the photos' own formats, else "jpg", "png", "bmp" or "gif".
    std::string GetOutputExtension() const;
    // Kept for the program's run, not in the settings: 0 the "output" folder beside the first
    // photo, 1 "splitter.folderLoc"; the format 0 the photo's own, then JPG, PNG, BMP, GIF.
    static int destination;
    static int formatIndex;
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void UpdateControls();
    void Browse();

    std::string m_firstPhoto;
    std::map<int, CButton> m_buttons;
    std::map<int, CStatic> m_labels;
    CComboBox m_format;
    CSliderCtrl m_quality;
    CEdit m_qualityText;
};

class CSplitterDlg : public CDialog, public CDropListener, public CActionListener, public CTavixThread {
public:
    enum : UINT { IDD = 393 };
    enum : int {
        kListId = 1596,
        kAddId = 1307,
        kDeleteId = 1308,
        kDeleteAllId = 1309,
        kSplitId = 2001,
        kHelpId = 1464,
        kOpenFolderId = 1126,
        kPreviewId = 2002,
        kPhotoSizeId = 2003,
        kTabsId = 1554,
        kTabBackingId = 1555,
        kColumnsLabelId = 1329,
        kColumnsId = 2000,
        kColumnsSpinId = 1512,
        kRowsLabelId = 1321,
        kRowsId = 1193,
        kRowsSpinId = 1511,
        kTileSizeLabelId = 2006,
        kTileSizeId = 2004,
        kWidthLabelId = 1373,
        kWidthId = 1234,
        kWidthSpinId = 1590,
        kHeightLabelId = 1374,
        kHeightId = 1237,
        kHeightSpinId = 1591,
        kGridSizeLabelId = 2007,
        kGridSizeId = 2005,
    };

    CSplitterDlg();
    ~CSplitterDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    // Insert adds, Delete (Ctrl: all) and Ctrl+A act on the list while it has the focus.
    BOOL PreTranslateMessage(MSG* msg) override;

    void AddFiles(const std::vector<std::string>& paths);
    void DeleteSelected();
    void DeleteAll();
    void UpdateControls();
    // Starts the worker for the listed photos into the folder and format; false when it cannot.
    bool StartSplit(const std::string& folder, const std::string& extension);
    bool IsSplitting() const { return m_running; }
    // The name pattern of a photo's tiles: its title, "_", the number with three digits or more.
    static std::string TileNamePattern(const std::string& photo, const std::string& folder,
                                       const std::string& extension);

    const std::vector<std::string>& GetPhotos() const { return m_photos; }
    const std::string& GetOutputFolder() const { return m_outputFolder; }
    CSplitterCtrl& GetPreview() { return m_preview; }
    CListCtrl& GetList() { return m_list; }
    CBatchProgressDlg* GetProgress() { return m_progress.get(); }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override {}

    void Run() override;
    bool RequestStop() override { return true; }

private:
    // What the worker asks the progress window to show, handed over on the UI thread.
    struct ProgressNote {
        bool info = false;
        std::string source, target, counter;
        int step = 0, photo = 0;
    };
    void LayoutControls();
    // Widens the side column (and the window) until the mode tabs' captions fit side by side.
    void FitSideColumnToTabs();
    void OnListSelection();
    void OnSplitButton();
    void OnAdd();
    void OnOpenFolder();
    void EndSplit();
    void SetEditText(int id, int value);
    // From the worker: shown by the progress window on the UI thread.
    void Tell(const ProgressNote& note);
    // From the worker, which waits for the answer: the overwrite question on the UI thread.
    CSplitterCtrl::TileReplace AskReplace(const std::string& path);
    CSplitterCtrl::TileReplace AnswerReplace(const std::string& path);
    // The end's message: completed or cancelled, and what could not be read or saved.
    std::string EndMessage() const;

    std::vector<std::string> m_photos;
    std::string m_shownPath;
    std::string m_outputFolder;
    std::string m_outputExtension;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_current{0};
    std::atomic<int> m_unreadPhotos{0};
    std::atomic<int> m_unsavedTiles{0};
    // The overwrite answer given with "Apply to all files", for the rest of the split.
    bool m_replaceAnswered = false;
    CSplitterCtrl::TileReplace m_replaceAnswer = CSplitterCtrl::TileReplace::Keep;
    std::unique_ptr<CBatchProgressDlg> m_progress;
    // The cutting grid the worker uses: a copy of the preview's, so the preview is never touched
    // off the UI thread.
    std::unique_ptr<CSplitterCtrl> m_cutter;
    std::vector<std::string> m_work;
    int m_quality = 95;
    bool m_settingText = false;
    int m_typingIn = 0;  // the edit whose typing is being handled
    bool m_bySize = false;
    // The column right of the preview, with the split button and the mode tabs: at least 200
    // pixels, wider when the tabs' captions need it.
    static constexpr int kSideMargin = 8;
    int m_sideWidth = 200;
    int m_columns = 3, m_rows = 3, m_tileWidth = 300, m_tileHeight = 300;
    CMainWindowStandIn m_standIn;

    CTavixListCtrl m_list;
    CSplitterCtrl m_preview;
    CTabCtrl m_tabs;
    std::map<int, CButton> m_buttons;
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CStatic> m_labels;
    std::map<int, CEdit> m_edits;
    std::map<int, CSpinButtonCtrl> m_spins;
};

// Shows the process's splitter tool, creating it on first use.
CSplitterDlg* ShowSplitterTool();
