// CBatchPhotoDlg: the batch editor's tab page "batch": the folder panel at the left, the list of
// photos to convert, the preview of the selected photo converted with the recipe, and the three
// setting tabs (home, filter, object) that edit the recipe. The page's construction, its actions
// and keys are in batch_photo_actions.cpp; the controls, the recipe mapping and the preview worker
// in batch_photo_dlg.cpp.
#pragma once

#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/exif_dlg.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/progress_ctrl.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/tools/batch_run.h"
#include "lumidrafts/tools/batch_setting.h"
#include "lumidrafts/tools/batch_steps.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The control ids of the page (dialog 294).
namespace batch_ids {
enum : int {
    kCanvas = 1001,
    kPhotos = 1002,
    kSettingTabs = 1003,
    kProgress = 1004,
    kOriginalSize = 1005,
    kConvertedSize = 1006,
    kZoomText = 1007,
    kActualSize = 1008,
    kFit = 1009,
    kBackground = 1010,
    kFullScreen = 1011,
    kMenu = 1012,
    kRotateLeft = 1013,
    kRotateRight = 1014,
    kMirror = 1015,
    kFlip = 1016,
    kDelete = 1017,
    kClear = 1018,
    kConfigSave = 1019,
    kConfigInit = 1020,
    // home
    kFrameList = 1100,
    kFavourites = 1101,
    kFrameZoom = 1102,
    kFrameZoomText = 1103,
    kFrameFile = 1104,
    kResizeLabel = 1105,
    kResize = 1106,
    kSizePreset = 1107,
    kWidthLabel = 1108,
    kWidth = 1109,
    kHeightLabel = 1110,
    kHeight = 1111,
    kLongLabel = 1112,
    kLong = 1113,
    kShortLabel = 1114,
    kShort = 1115,
    kRatio = 1116,
    kInterpolationLabel = 1117,
    kInterpolation = 1118,
    kPortrait = 1119,
    kPortraitResize = 1120,
    kPortraitPreset = 1121,
    kPortraitWidth = 1122,
    kPortraitHeight = 1123,
    kPortraitLong = 1124,
    kPortraitShort = 1125,
    kPortraitRatio = 1126,
    kMarginOn = 1127,
    kMarginModify = 1128,
    kMarginText = 1129,
    kRoundText = 1130,
    // filter: the check box, then each list's label at id + 300
    kFilterOn = 1200,
    kAutoLevel = 1201,
    kAutoContrast = 1202,
    kSharpen = 1203,
    kContrastMasking = 1204,
    kLocalContrast = 1205,
    kOverlay = 1206,
    kScreen = 1207,
    kMultiply = 1208,
    kBright = 1209,
    kContrast = 1210,
    kSaturation = 1211,
    kBloom = 1212,
    kFilm = 1213,
    kVignetting = 1214,
    kScratch = 1215,
    kSepia = 1216,
    kGrayscale = 1217,
    kBlur = 1218,
    kNegative = 1219,
    kDilate = 1220,
    kErode = 1221,
    kFilterLabelOffset = 300,
    // object: rows 0-3 pictures, 4-7 texts; check box, label, properties, file button
    kObjectCheck = 1400,
    kObjectLabel = 1410,
    kObjectProperties = 1420,
    kObjectFile = 1430,
    // the commands of the page
    kAdd = 1307,
    kConvertCurrent = 1313,
    kConvertAll = 1356,
    kSettingName = 1409,
    kConfigRead = 1854,
};
}  // namespace batch_ids

// What a key pressed on the page does; the list keys only with the focus on the photo list.
enum class BatchKey { kPass, kAdd, kDelete, kClear, kSelectAll, kCopy, kFit, kActualSize, kReload, kSwallow };
BatchKey ClassifyBatchKey(UINT key, bool ctrl, bool alt, bool listFocus);

class CBatchPhotoDlg : public CDialog,
                       public CTabbedDialog,
                       public CPhotoEditListener,
                       public CActionListener,
                       public CBatchRunHost {
public:
    enum : UINT { IDD = 294 };
    enum : int { kTabHome = 0, kTabFilter = 1, kTabObject = 2 };
    enum : UINT_PTR { kBusyTimer = 1, kApplyTimer = 2 };
    static constexpr UINT kApplyDelay = 500, kTypingDelay = 800, kBusyStep = 200;
    static constexpr int kMinSize = 1, kMaxSize = 10240;

    // ---- the page (batch_photo_dlg.cpp)
    explicit CBatchPhotoDlg(CWnd* parent = nullptr);
    ~CBatchPhotoDlg() override;
    // A child window of the parent, shown.
    BOOL Create(CWnd* parent);
    void SettingsToControls();
    void ControlsToSettings();
    void UpdateControls();
    void LoadPreviewPhoto();
    void StartPreview();
    void StopPreview(bool setStopFlag);
    void ScheduleApply();
    void ScheduleApplyAfterTyping();
    bool IsApplyPending() const { return m_applyPending; }
    bool IsPreviewBusy() const { return m_busy.load(); }
    bool HasPreviewWorker() const { return m_worker.joinable(); }
    bool IsRunBusy() const { return m_runBusy; }
    // The preview computed on this thread at once and handed to the canvas (no worker).
    void RenderPreviewNow();

    CBatchSetting& GetSetting() { return m_setting; }
    CPhotoEditCtrl& GetCanvas() { return m_canvas; }
    CPhotoListDlg& GetPhotoPanel() { return m_photoList; }
    CListCtrl& GetPhotoListView() { return m_photos; }
    const std::vector<BatchPhotoRecord>& GetRecords() const { return m_records; }
    const std::string& GetPreviewedPath() const { return m_previewPath; }
    const std::string& GetSettingName() const { return m_settingName; }
    const BitmapEx& GetSourceImage() const { return m_source; }
    int GetSettingTab() const { return m_settingTab; }
    void SelectSettingTab(int tab);
    // The control with that id; null for an unknown id.
    CWnd* GetControl(int id);
    // Selects exactly that row of the batch photo list (-1: none).
    void SelectPhoto(int index);

    // The preview-side buttons and the setting handlers.
    void OnRotateLeft();
    void OnRotateRight();
    void OnMirror();
    void OnFlip();
    void OnDeletePhotos();
    void OnClearPhotos();
    void OnConfigInit();
    void OnConfigSave();
    void OnMarginModify();
    void OnZoom(bool fit);
    void OnSizePreset(bool portrait);
    void OnRatio(bool portrait);
    void OnFrameListChange();
    void OnFrameFavourites();
    void OnObjectCheck(int row);
    void OnObjectFile(int row);
    void OnObjectProperties(int row);
    void OnBackgroundButton();
    void ShowPreviewMenu();
    void ToggleExifWindow();
    void CopyToClipboard();
    void ShowFullScreen();
    // How often the scratch texture and the vignetting overlay were (re)loaded.
    const BatchStepCache& GetStepCache() const { return m_steps; }

    // ---- actions and keys (batch_photo_actions.cpp)
    BOOL OnInitDialog() override;
    std::string GetTabName() override { return "batch"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override;
    // The page never keeps the program open, except while a run is busy: its handlers run
    // nested inside the run.
    bool CanClose() override { return !m_runBusy; }
    void OnClose() override {}
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    void OnEditStateChanged(CPhotoEditCtrl*) override {}
    void OnEditApplied(CPhotoEditCtrl*) override {}
    void OnDropFiles(CPhotoEditCtrl* canvas, const std::vector<std::string>& paths) override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Appends the paths not yet listed and selects the first given path.
    void AddPhotos(const std::vector<std::string>& paths);
    void OnAddCommand();
    void ShowConfigMenu();
    // Loads the named recipe of the recipe folder; a name that does not load stays unchosen.
    bool LoadNamedSetting(const std::string& title);
    void ConvertPhotos(bool currentOnly);
    // What the last run of ConvertPhotos did.
    const BatchRunResult& GetLastRunResult() const { return m_lastRun; }
    void OnPreviewReady();

    // ---- what the run reads of the page (batch_photo_actions.cpp)
    CWnd* GetBatchWindow() override { return this; }
    const std::vector<BatchPhotoRecord>& GetBatchPhotos() override { return m_records; }
    int GetCurrentPhotoIndex() override;
    CBatchSetting& GetBatchSetting() override { return m_setting; }
    BatchStepCache& GetBatchStepCache() override { return m_steps; }
    BatchPreviewSources GetPreviewSources() override;
    // The apply timer and the worker stopped, in that order.
    void StopPreview() override;
    void EnableMainWindow(bool enable) override;
    void ReloadPhotoFolder() override { m_photoList.Refresh(false); }

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayoutControls();
    void FillLists();
    void FillFrameList();
    void FillScratchList();
    void OnSizeEditChange(int id);
    void OnPhotoSelectionChange();
    void ApplyNow();
    void RunPreviewWorker();
    // The recipe's steps on the photo, as the run applies them before the objects; false when
    // the stop flag ended them early.
    bool RunPreviewSteps(BitmapEx& photo);
    void StopBusyAnimation();
    void TurnSelected(int quarterTurns);
    void MirrorOrFlip(bool mirror);
    void ShowTextsExif();
    void SetCheck(int id, bool on);
    bool IsChecked(int id);
    int GetSelectedPhoto() const;

    CPhotoListDlg m_photoList;
    CPhotoEditCtrl m_canvas;
    CListCtrl m_photos;
    CTabCtrl m_settingTabs;
    CProgressCtrl m_progress;
    BitmapExComboBox m_frameList;
    CSliderCtrl m_frameZoom;
    std::map<int, CTavixButton> m_buttons;
    std::map<int, CButton> m_checkBoxes;
    std::map<int, CComboBox> m_combos;
    std::map<int, CEdit> m_edits;
    std::map<int, CStatic> m_labels;
    std::vector<CWnd*> m_tabControls[3];
    CExifDlg m_exif;

    std::vector<BatchPhotoRecord> m_records;
    CBatchSetting m_setting;
    std::string m_settingName;
    bool m_settingLoaded = false;
    int m_settingTab = 0;
    bool m_framesFilled = false;
    int m_backgroundPattern = 0;

    // The previewed photo; the source and result images and the path are shared with the worker
    // under the lock.
    std::mutex m_lock;
    std::string m_previewPath;
    BitmapEx m_source;
    BitmapEx m_result;
    std::unique_ptr<PropertyItemList> m_propertyItems;
    CImageMetadata* m_metadata = nullptr;
    PhotoExifInfo m_exifInfo;
    BatchStepCache m_steps;  // the vignetting and scratch caches of the worker and the run

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
    int m_busyCounter = 0;
    bool m_applyPending = false;
    bool m_runBusy = false;
    BatchRunResult m_lastRun;
    bool m_settingControls = false;  // SettingsToControls is filling the controls
};
