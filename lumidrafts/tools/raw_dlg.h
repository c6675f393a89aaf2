// CRawDlg: the RAW converter, a top-level window that turns camera raw files into JPEG files. The
// user lists raw files, chooses the decoding options, previews one file (and saves, copies or
// edits the preview) or converts every listed file into a JPEG beside it with its metadata.
// Decoding runs on the window's worker; a moving bar shows it and it can be stopped.
#pragma once

#include "lumidrafts/common/tavix_thread.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/progress_ctrl.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/raw_convert.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBatchProgressDlg;
class CImageMetadata;

class CRawDlg : public CDialog, public CDropListener, public CActionListener, public CTavixThread {
public:
    enum : UINT { IDD = 347 };
    enum : int {
        kListId = 1596,
        kAddId = 1307,
        kDeleteId = 1308,
        kDeleteAllId = 1309,
        kHelpId = 1464,
        kExplorerId = 1126,
        kConvertId = 1356,
        kOptionsGroupId = 1910,
        kHalfSizeId = 1726,
        kAutoWbId = 1723,
        kCameraWbId = 1724,
        kPreviewGroupId = 1531,
        kPreviewViewId = 1722,
        kPreviewId = 1551,
        kSaveId = 1313,
        kCopyId = 2068,
        kEditId = 1315,
        kProgressId = 1674,
        kCommentId = 1909,
    };

    CRawDlg();
    ~CRawDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    // "abort" from the progress window stops the decode in work.
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // False for a listed path, a missing file or one the decoder does not know.
    bool AddFile(const std::string& path);
    void AddFiles(const std::vector<std::string>& paths);
    void DeleteSelected();
    void DeleteAll();
    void UpdateControls();
    // The commands of the buttons.
    void OnConvertButton();
    bool StartConvert();
    void OnPreviewButton();
    bool StartPreview();
    void OnSavePreview();
    void OnCopyPreview();
    void OnEditPreview();
    void OnExplorer();

    bool IsBusy() const { return m_busy; }
    bool IsConvertMode() const { return m_convertMode; }
    int GetConvertedCount() const { return m_converted; }
    const std::vector<std::string>& GetFiles() const { return m_files; }
    const std::string& GetPreviewedPath() const { return m_previewedPath; }
    const BitmapEx& GetPreviewPicture() const { return m_picture; }
    CImageMetadata* GetPreviewMetadata() { return m_metadata.get(); }
    CBatchProgressDlg* GetProgress() { return m_progress.get(); }
    CListCtrl& GetList() { return m_list; }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnCancel() override;
    void OnOK() override {}

    void Run() override;
    // Only a window going away stops the worker: the decode in work and the loop end.
    bool RequestStop() override;

private:
    void LayoutControls();
    void OnThreadEnd();
    void OnAdd();
    void OnOptionClicked(int id);
    RawDecodeOptions CurrentOptions();
    // On the UI thread, from the worker.
    void TakePreview(BitmapEx& picture, const std::string& path);
    bool AskOverwrite(const std::string& output, bool& overwrite, bool& applyToAll);

    std::vector<std::string> m_files;
    std::atomic<bool> m_busy{false};
    bool m_convertMode = false;
    int m_ticks = 0;
    std::atomic<int> m_current{0};
    std::atomic<int> m_converted{0};
    std::string m_previewedPath;
    BitmapEx m_picture;
    std::unique_ptr<CImageMetadata> m_metadata;
    std::unique_ptr<CBatchProgressDlg> m_progress;
    // What the worker works on, copied on the UI thread when it starts.
    std::vector<std::string> m_work;
    RawDecodeOptions m_workOptions;
    std::atomic<bool> m_cancelled{false};
    // The main window a preview switched off.
    CWnd* m_previewMain = nullptr;
    CMainWindowStandIn m_standIn;

    CTavixListCtrl m_list;
    BitmapExCtrl m_view;
    CProgressCtrl m_bar;
    std::map<int, CButton> m_buttons;
    std::map<int, CTavixButton> m_tavixButtons;
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CStatic> m_labels;
};

// Shows the process's RAW converter, creating it on first use.
CRawDlg* ShowRawConverter();
// Shows the converter and adds the files the decoder knows.
CRawDlg* ShowRawConverterWithFiles(CWnd* source, const std::vector<std::string>& paths);
