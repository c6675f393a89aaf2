// CFilterDialog: the base of the modal dialogs that set a filter's or an adjustment's values over
// the editing canvas. The canvas is the preview surface while the dialog is open; when the dialog
// closes (OK or Cancel) the canvas shows its unchanged photo again and the caller applies
// m_preview or the dialog's values through the canvas operation.
#pragma once

#include "lumidrafts/app/processing_dlg.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/bitmap_ex_thread.h"
#include "lumidrafts/platform/dialog.h"

#include <functional>

class CPhotoEditCtrl;

class CFilterDialog : public CDialog {
public:
    // The preview check box of most filter dialogs.
    enum : int { kPreviewCheckId = 1707 };

    // The source becomes a deep copy of the canvas photo; a null canvas leaves it empty.
    CFilterDialog(CPhotoEditCtrl* canvas, int x, int y, UINT templateId, CWnd* parent = nullptr);
    ~CFilterDialog() override;

    // Whether the values now chosen change the photo; the caller applies nothing when false.
    virtual bool IsEffective() const { return true; }

    // The last computed preview (empty until the first one).
    const BitmapEx& GetPreview() const { return m_preview; }
    BitmapEx& GetPreview() { return m_preview; }
    const BitmapEx& GetSource() const { return m_source; }
    CPhotoEditCtrl* GetCanvas() const { return m_canvas; }

    // Called by every filter dialog's destroy handler: the canvas shows the source again and the
    // source takes over the image the canvas displayed.
    void RestoreCanvas();
    // The preview check box: the canvas shows the preview when ticked, the source otherwise.
    void OnPreviewToggle();
    // The processing window, centred on the canvas and standing in as its progress window.
    void ShowProcessing();
    void HideProcessing();
    bool IsProcessingShown() const { return m_processing.GetSafeHwnd() != nullptr; }
    // Enables or disables the dialog and each of its direct children; answers true.
    bool EnableDialogTree(bool enable);
    // The focus back on the control that had it before the dialog was disabled, else inside the
    // dialog when the window holds none.
    void TakeBackKeyboardFocus();
    // A live direct child of the dialog.
    bool IsOwnControl(CWnd* window) const;
    // Keeps the control that has the focus as a run begins, for TakeBackKeyboardFocus.
    void RememberFocus();
    // The canvas shows the preview and the dialog is enabled again.
    void OnPreviewDone();

    // The preview on the UI thread: the source copied into the preview, the effect run on it,
    // the canvas shows it, the preview box is ticked.
    void PreviewOnUiThread(const std::function<void(BitmapEx&)>& effect);
    // The threaded preview: start(owner, preview) starts m_worker on the preview. Gives false
    // when a run still goes (the request is refused and lost). When the worker cannot be
    // started at all, the dialog is enabled again and fallback computes on the UI thread.
    enum class PreviewStart { kStarted, kRefused, kComputedHere };
    PreviewStart PreviewOnWorker(const std::function<bool(HWND, BitmapEx*)>& start,
                                 const std::function<void(BitmapEx&)>& fallback);
    bool IsWorkerRunning() const;
    // The full-size result of an own-view dialog: work runs on the worker behind the processing
    // window with the dialog disabled (or here, when no worker can start); its end shows the
    // result like a threaded preview, then OnWorkerPreviewShown.
    void ComputeOnWorker(BitmapExThreadFunc& work);
    // Stops the run and waits for it, serving its sends: a subclass whose own members the run
    // uses calls this from its destructor.
    void WaitForWorker();
    // Called after the worker's end message was handled (the preview shown, the box ticked).
    virtual void OnWorkerPreviewShown() {}

protected:
    // The id of the preview check box (1705 in the brightness dialog); 0 for none.
    void SetPreviewCheckId(int id) { m_previewCheckId = id; }
    int GetPreviewCheckId() const { return m_previewCheckId; }
    void TickPreviewCheck();

    // Subclasses call this from their own OnInitDialog after building their controls.
    void MoveToStartPosition();

    // WM_BITMAPEXTHREAD_END: the preview is shown, the box ticked, the processing window gone.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The subclass's clean-up, then RestoreCanvas.
    void OnDestroy() override;

    int m_x = 0, m_y = 0;
    BitmapEx m_source;
    BitmapEx m_preview;
    // Declared after the images: destroyed first, so a run ends before its image goes.
    BitmapExThread m_worker;
    CPhotoEditCtrl* m_canvas = nullptr;  // borrowed
    CProcessingDlg m_processing;
    CWnd* m_savedProgressWnd = nullptr;
    // The control that had the focus when a run began, until the run's end.
    CWnd* m_focusBeforeDisabled = nullptr;
    bool m_focusKept = false;

private:
    int m_previewCheckId = kPreviewCheckId;
};
