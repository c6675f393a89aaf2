// CSinglePhotoDlg: the photo editor's tab page "single": the folder panel at the left, the
// editing canvas, the four tool groups under their tab strip, the row of view, history and file
// buttons and the status labels. It is the process's photo editor (SetBitmapExEditor) while its
// window exists. Members are grouped by what they do; each group's definitions live in a file
// of their own (see the folder's README).
#pragma once

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/app/processing_dlg.h"
#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/exif_dlg.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/browser/photo_save_flow.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/photo_history.h"
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/white_balance_panel.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/bitmap_ex_thread.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/progress_ctrl.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/platform/win_app.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMainWindow;

// The control ids of the tab's dialog (291); the commands and states use the same numbers.
namespace single_ids {
enum : int {
    kCanvas = 1001,
    kFrameList = 1002,
    kNegative = 1010,
    kGrayscale = 1011,
    kBlackWhite = 1012,
    kSepia = 1013,
    kToolTabs = 1015,
    kFrameScaleText = 1018,
    kCropRatioList = 1019,
    kLineTypeList = 1022,
    kLineCapList = 1023,
    kUndo = 1027,
    kRedo = 1028,
    kUndoAll = 1030,
    kRotateLeft = 1006,
    kRotateRight = 1007,
    kMirror = 1008,
    kFlip = 1009,
    kBacklight = 1032,
    kFilterMenu = 1034,
    kSharpen = 1035,
    kBrightColour = 1044,
    kFreeRotate = 1049,
    kToolComment = 1051,
    kCrop = 1062,
    kCropSave = 1063,
    kCropComment = 1064,
    kMergeFrame = 1065,
    kResize = 1066,
    kClipArt = 1074,
    kPicture = 1075,
    kText = 1077,
    kDelete = 1078,
    kForward = 1079,
    kBackward = 1080,
    kProperties = 1082,
    kRichText = 1086,
    kDuplicate = 1088,
    kMergeObjects = 1102,
    kRedEye = 1106,
    kMole = 1108,
    kFreehand = 1109,
    kLineColour = 1111,
    kCropColour = 1113,
    kActualSize = 1114,
    kFit = 1116,
    kPan = 1117,
    kSelect = 1120,
    kBackground = 1127,
    kMosaic = 1128,
    kCloneStamp = 1131,
    kThreshold = 1145,
    kFilm = 1166,
    kBox = 1171,
    kEllipse = 1182,
    kZoomIn = 1185,
    kZoomOut = 1188,
    kRoundBox = 1198,
    kPolygon = 1200,
    kStar = 1202,
    kLine = 1204,
    kAutoLevel = 1208,
    kOutlineColour = 1217,
    kSoftGlow = 1230,
    kBalloon = 1257,
    kSymbol = 1281,
    kSeparatorObjects1 = 1287,
    kSeparatorObjects2 = 1290,
    kOpacityLabel = 1293,
    kOpacity = 1294,
    kThicknessLabel = 1295,
    kFrameScale = 1296,
    kTabBacking = 1297,
    kSeparatorObjects3 = 1301,
    kSeparatorTools1 = 1302,
    kRoundnessLabel = 1303,
    kSave = 1313,
    kSeparatorHome1 = 1351,
    kSeparatorHome2 = 1354,
    kSeparatorHome3 = 1357,
    kPhotoSize = 1461,
    kFramedSize = 1462,
    kCursorPos = 1470,
    kRoundPhoto = 1505,
    kMargin = 1510,
    kBorderLine = 1513,
    kOutlineCheck = 1613,
    kCircleCrop = 1626,
    kProgress = 1674,
    kExif = 1700,
    kFullScreen = 1701,
    kMenu = 1703,
    kFavourites = 1849,
    kWidthEdit = 1850,
    kWidthSpin = 1851,
    kRoundEdit = 1852,
    kRoundSpin = 1853,
    kPaintBrush = 2043,
    kBrushColour = 2044,
    kBrushSize0 = 2045,
    kBrushSize1 = 2046,
    kBrushSize2 = 2047,
    kSeparatorTools2 = 2048,
    kCloneHelp = 2049,
    kObjectPicker = 2050,
    kToolsPicker = 2051,
    kEffectBrush = 2052,
    kFilledBox = 2053,
    kFilledEllipse = 2054,
    kFilledRoundBox = 2055,
    kFilledPolygon = 2056,
    kFilledStar = 2057,
    kBrushSize3 = 2058,
    kZoomText = 2066,
    kFileName = 2071,
    kSelectionSize = 2073,
    kFileSize = 2075,
    kCurveLook = 2082,
};
}  // namespace single_ids

// The tab's canvas: the canvas with the read-only views of its tool settings the control states
// need.
class CSingleCanvas : public CPhotoEditCtrl {
public:
    int GetShapeType() const { return m_shapeType; }  // 0 box, 1 rounded box, 2 ellipse, 3 polygon, 4 star
    bool IsFilled() const { return m_filled; }
    bool IsOutlineOn() const { return m_outline; }
    int GetBrushKind() const { return m_brushKind; }
    int GetBrushSubKind() const { return m_brushSubKind; }
    int GetBrushSizeIndex() const { return m_brushSize; }
    int GetLineStyle() const { return m_lineStyle; }
    int GetLineCap() const { return m_lineCap; }
    int GetBackgroundPattern() const { return m_backgroundPattern; }
    bool IsPaintBrushActive() const { return m_mode == kModeBrush && m_brushKind == 0; }
    bool IsEffectBrushActive() const;
    // A photo that came from memory takes the name it is to be saved under.
    void SetFilePathForSave(const std::string& path) { m_filePath = path; }
    // The kept Exif items, which the save dialogs take for their size estimates.
    PropertyItemList* GetPropertyItemsForSave() { return &m_propertyItems; }
    // The tool settings the tool menus check and the style controls set.
    int GetMosaicLevel() const { return m_rectParam3; }
    int GetPolygonPoints() const { return m_polygonPoints; }
    int GetLineWidth() const { return m_lineWidth; }
    int GetRoundness() const { return m_roundness; }
    int GetAlphaValue() const { return m_alpha; }
};

// One row of the crop ratio list: the label and the ratio (0 free, -1 chosen in a dialog, -2 the
// photo's own ratio).
struct CropRatioEntry {
    std::string label;
    int width;
    int height;
};

class CSinglePhotoDlg : public CDialog,
                        public CTabbedDialog,
                        public CMouseListener,
                        public CPhotoEditListener,
                        public CActionListener,
                        public BitmapExEditorInterface {
public:
    enum : UINT { IDD = 291 };
    // The pages of the tool tab strip; the white-balance page has no tab.
    enum : int { kPageHome = 0, kPageObject = 1, kPageCrop = 2, kPageTools = 3, kPageWhiteBalance = 4 };

    // ---- frame: construction, creation and the interfaces' plain slots
    explicit CSinglePhotoDlg(CWnd* parent = nullptr);
    ~CSinglePhotoDlg() override;
    // A child window of the parent, shown.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    std::string GetTabName() override { return "single"; }
    CWnd* GetWindow() override { return this; }
    void OnClose() override {}
    void OnMouseMove(CWnd* source) override;
    void OnButtonUp(CWnd* source) override;
    void OnButtonDown(CWnd* source) override;
    void OnEditStateChanged(CPhotoEditCtrl* canvas) override;
    void OnEditApplied(CPhotoEditCtrl* canvas) override;
    // The 36 rows of the crop ratio list: the first three from the language table, then the
    // Korean or the English labels.
    static std::vector<CropRatioEntry> CropRatioEntries(bool korean);
    CSingleCanvas& GetCanvas() { return m_canvas; }
    CPhotoListDlg& GetPhotoList() { return m_photoList; }
    CTabCtrl& GetToolTabs() { return m_toolTabs; }
    CWhiteBalanceDlg& GetWhiteBalancePanel() { return m_whiteBalance; }
    // The main window the tab switches to itself through; the process's by default.
    void SetMainWindow(CMainWindow* window) { m_mainWindow = window; }

    // ---- opening photos
    bool OpenImage(BitmapEx& image, const std::string& name) override;
    bool OpenFile(const std::string& path) override;
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    void OnDropFiles(CPhotoEditCtrl* canvas, const std::vector<std::string>& paths) override;
    bool LoadFile(const std::string& path);
    bool LoadBitmap(BitmapEx& image);
    bool CreateNewPhoto(int width, int height, COLORREF colour);
    bool QueryAndLoadFile(const std::string& path);
    bool QueryAndLoadBitmap(BitmapEx& image);
    bool QueryAndCreateNewPhoto(int width, int height, COLORREF colour);
    void PasteAsNewPhoto();
    void NewPhotoDialog();

    // ---- actions and keys
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnToolTabChange();
    void OnWhitePointClick(CPoint photoPoint);

    // What a key press on the tab runs: kPass lets the dialog have it, kConsume swallows it.
    enum class TabKey {
        kPass,
        kConsume,
        kLeaveWhiteBalance,
        kEscapeToCanvas,
        kCrop,
        kSave,
        kSelectObjects,
        kZoomActual,
        kZoomFit,
        kZoomIn,
        kZoomOut,
        kFullScreen,
        kProperties,
        kFilm,
        kCurves,
        kWhiteBalance,
        kColourBalance,
        kSoftGlow,
        kExif,
        kRedo,
        kRevert,
        kUndo,
        kCopy,
        kPaste,
        kDeleteObjects,
        kRefresh,
        kRefreshClearCache,
    };
    // The tab's state the keys depend on.
    struct TabKeyState {
        bool whiteBalance = false;
        bool cropSelection = false;  // crop mode with a selection
        bool photo = false;
        bool objectPage = false;
        bool properties = false;  // one object selected whose kind has a property dialog
        bool objectsSelected = false;
    };
    static TabKey ClassifyKey(UINT message, UINT key, bool alt, bool ctrl, bool shift, const TabKeyState& state);
    // Runs a key press (Alt from the message); true when the tab consumed it.
    bool HandleKey(const MSG& msg, bool ctrl, bool shift);

    // ---- menus (filter, brightness and colour, file and zoom)
    void ShowFilterMenu();
    void OnBrightPack();
    void ShowFileMenu();
    void ShowZoomMenu();

    // One row of a menu the tab builds: an item, a separator, or the start or end of a sub-menu.
    struct MenuRow {
        enum Kind { kItem, kSeparator, kBegin, kEnd };
        Kind kind = kItem;
        int id = 0;
        std::string text;
        bool enabled = true;
        bool checked = false;
    };
    using MenuRows = std::vector<MenuRow>;
    // The rows of the menus, as they are built.
    static MenuRows FilterMenuRows(const std::vector<std::string>& oldPhotoFiles,
                                   const std::vector<std::string>& textureFiles);
    static MenuRows BrightMenuRows();
    MenuRows FileMenuRows();
    // The zoom steps' rows, the current zoom checked; steps gets their zooms.
    MenuRows ZoomMenuRows(std::vector<float>& steps) const;
    // "$LUMIDRAFTS_TEXTURE_DIR" when set, else "paper/texture" beside the program.
    static std::string GetPaperTextureFolder();
    // The names of the folder's image files (bmp, jpg, jpeg, png, gif in any case), as listed.
    static std::vector<std::string> ListPaperTextures(const std::string& folder);
    // The self-blend of the tone presets 5 to 22.
    struct TonePreset {
        int mode = 0;
        int strength = 0;
        bool grayMask = false;
    };
    static bool TonePresetFor(int id, TonePreset& out);
    // The saturation change of the desaturate items 23 to 32; 0 for other ids.
    static int DesaturationFor(int id);
    // What a chosen item runs (0 runs nothing).
    void RunFilterItem(int id, const std::vector<std::string>& oldPhotoFiles, const std::string& textureFolder,
                       const std::vector<std::string>& textureFiles);
    void RunBrightItem(int id);
    void RunFileItem(int id);

    // ---- picture, clip-art and symbol objects, object properties
    void OnInsertPicture();
    void OnInsertClipArt();
    void OnInsertSymbol();
    void OnObjectProperties();

    // ---- file commands
    bool CanClose() override;
    bool HasPhoto() override;
    bool CopyPhoto(BitmapEx& out) override;
    // Empties the canvas and loads the request; an undecodable file keeps the photo on show.
    bool LoadIntoCanvas(PhotoLoadRequest& request);
    // The folder panel marks the photo on show, or nothing when it does not list it.
    void MarkShownPhotoInPanel();
    // Asks whether to keep the changes of a modified photo; false for Cancel or a failed save.
    bool QuerySave(bool refreshList = true);
    void OnSaveButton();
    bool SavePhoto(bool refreshList);
    bool SavePhotoAs(bool refreshList);
    bool SavePhotoInFolder(bool refreshList);
    // Whether to enlarge the photo for objects reaching beyond it and its frame; false cancels.
    bool QueryExpandCanvas(bool& expand, COLORREF& colour);
    void SaveCropSelection();
    void CopyToClipboard();
    void ShowFullScreen();

    // ---- geometry and history commands
    void ApplyCropRatio();
    void OnCropRatioChange();
    void OnCircleCrop();
    void OnCrop();
    void OnRotateLeft();
    void OnRotateRight();
    void OnMirror();
    void OnFlip();
    void OnFreeRotate();
    void OnResize();
    void OnRoundPhoto();
    void OnMargin();
    void OnBorderLine();
    void OnMergeFrame();
    void OnUndo();
    void OnRedo();
    void OnRevert();
    // The resize button's popup beside its presets (350 and up).
    enum : int {
        kResizeByLonger = 1,
        kResizeByWidth = 2,
        kResizeByHeight = 3,
        kResizeRotateFree = 4,
        kResizeRotateLeft = 5,
        kResizeRotateRight = 6
    };
    // The custom crop the crop dialog last chose: an exact size at a position, or a ratio.
    bool IsCropSizeMode() const { return m_cropSizeMode; }
    CRect GetCropCustomRect() const { return m_cropCustomRect; }
    CSize GetCropCustomRatio() const { return m_cropCustomRatio; }
    // An old-photo texture file drawn over a copy of the photo, which the canvas takes in one
    // step; a texture that does not load leaves the copy as it was.
    void ApplyOldPhotoTexture(const std::string& path);
    // How the texture turns before it is stretched over the photo: 1 a quarter turn clockwise,
    // -1 counter-clockwise, 0 none (either is square, or both lie the same way).
    static int OldPhotoTextureTurn(CSize photo, CSize texture);

    // ---- adjustment and filter commands
    // Before a worker run on the work image: the wait cursor, the processing window and the
    // top-level window disabled until the worker's end message, which applies the result by the
    // operation that ran (1 engraving, 4 soft glow, 5 sharpen, 8 noise reduction).
    void BeginThreadedEffect(int effect);
    void OnEffectThreadEnd();
    // The canvas's progress (total, done); see ProgressNotiPosition for the bar.
    void OnProgress(int total, int done);
    void ShowProcessingWindow();
    void CloseProcessingWindow();
    bool IsProcessingWindowOpen() const;
    void OnSepia();
    void OnBandicoot();
    void OnGrayscale();
    void OnBlackWhite();
    void OnThreshold();
    void OnNegative();
    void OnAutoLevel();
    void OnSharpen();
    void OnFilm();
    void OnSoftGlow();
    void OnContrastMasking();
    void ShowCurveDialog(int mode = 0);  // 0 RGB, 1 saturation, 2 luminance
    void ShowFilmDialog();
    void ShowRgbDialog();
    // Colour temperature through the noise step and fade style through the colour step: those
    // steps would compute another effect, so without the dialog's result the tab computes the
    // chosen one on a copy first.
    void ApplyColourTemperature(int kelvin, const BitmapEx& dialogResult);
    void ApplyFadeStyle(int hue, int level, const BitmapEx& dialogResult);
    // The white-point page's click at a photo point: a trial correction, then the question.
    void ApplyWhitePoint(CPoint photoPoint);
    // The split buttons' presets: strength and upper-tones flag of a contrast-masking id
    // (100-115), film and strength of a film id (1-18), the clip of an auto-level id (1-6).
    static bool ContrastMaskPreset(int id, int& strength, bool& upperOnly);
    static bool FilmPreset(int id, int& film, int& strength);
    static bool AutoLevelPreset(int id, float& clip, bool& contrast);
    bool IsProgressShown() const { return m_progressShown; }

    // ---- brush and region tools
    void ResumeRegionTool();
    void OnRedEye();
    void OnMoleRemoval();
    void OnMosaic();
    void OnCloneStamp();
    void OnCloneStampHelp();
    void OnPaintBrush();
    void OnEffectBrush();
    void OnBrushSize(int id);
    void SetBrushSize(int index);
    void OnPickColour();
    void OnPickBrushColour();
    // One item of the effect brush menu: its id, label keys (the second joined by " - "), the
    // canvas's brush kind and sub-kind (-1: the kind has none).
    struct EffectBrushEntry {
        int id;
        const char* label;
        const char* suffix;
        int kind;
        int subKind;
    };
    // The seventeen effect brushes by id (entry id - 1).
    static const std::vector<EffectBrushEntry>& EffectBrushEntries();
    static std::string EffectBrushLabel(const EffectBrushEntry& entry);
    // 0 red eye, 1 mole, 2 mosaic, 3 clone stamp, 4 paint brush, 5-21 effect brushes, 22 the
    // tools page's colour picker, 23 pan.
    int GetLastRegionTool() const { return m_lastRegionTool; }

    // ---- object commands
    void OnSelectObjects();
    void OnFreehand();
    void OnLine();
    void SetBoxTool(int shape, bool filled);
    // The side-count menu under the pressed button (the outlined or the filled form).
    void ShowPolygonMenu(bool filled = false, int buttonId = single_ids::kPolygon);
    void ShowStarMenu(bool filled = false, int buttonId = single_ids::kStar);
    void OnAddText();
    void OnAddRichText();
    void OnAddBalloon();
    void OnDeleteObject();
    void OnDuplicateObject();
    void OnObjectForward();
    void OnObjectBackward();
    void OnMergeObjects();
    void OnColourChosen(int id);
    void OnOutlineCheck();
    void OnLineTypeChange();
    void OnLineCapChange();
    void OnOpacitySlider();
    void OnLineWidthChange();
    void OnRoundnessChange();
    // The menus' labels for 3 to 12 sides (the star's points are twice the count).
    static std::vector<std::string> ShapeCountLabels(bool star, bool korean);
    static constexpr int kMinLineWidth = 1, kMaxLineWidth = 16;
    static constexpr int kMinRoundness = 0, kMaxRoundness = 40;

    // ---- layout, tool pages and control states
    void RefreshUi();
    void UpdateStatusLine();
    void UpdateControlStates();
    // The frame list on the canvas's frame.
    void SyncFrameList();
    void LayoutControls();
    // Page -1 is the tool tab strip's selection.
    void ShowToolPage(int page);
    CPoint GetDialogAnchor(bool belowTab);
    bool IsWhiteBalanceShown() const { return m_whiteBalanceMode; }
    // The control of the tab with that id (the canvas for 1001); null for an unknown id.
    CWnd* GetControl(int id);

    // ---- view, frame and background
    void OnZoomActual();
    void OnZoomFit();
    void OnZoomIn();
    void OnZoomOut();
    void OnPan();
    void OnExifButton();
    void ToggleExifWindow();
    void ShowExifWindow();
    bool IsExifWindowOpen() const { return m_exif.IsOpen(); }
    CExifDlg& GetExifWindow() { return m_exif; }
    void FillFrameList();
    void OnFrameListChange();
    void OnFrameFavourites();
    void OnFrameScaleRelease();
    void OnFrameScaleDraw();
    void OnBackgroundButton();
    // Sets the canvas background pattern when in range and stores it ("single.bkgIndex", -1 for 0).
    void ChooseBackgroundPattern(int index);
    void OnTabShow() override;
    void OnTabHide() override;

protected:
    // ---- frame
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // ---- actions and keys
    // The colour buttons' choice and the worker's registered messages.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnClickCommand(int id);
    // A click on the zoom label, which has no window input of its own, opens the zoom menu.
    void OnLButtonUp(UINT flags, CPoint point) override;

    // ---- layout, tool pages and control states
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // ---- frame
    void SetUpButtons();
    void SetUpLists();
    void SetUpCanvasDrawing();
    void SelectThisTab();

    CPhotoListDlg m_photoList;
    CSingleCanvas m_canvas;
    // The buttons, labels and separators of the dialog by control id.
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CTavixButton> m_tavixButtons;
    std::map<int, CCoolButton> m_coolButtons;
    std::map<int, CColourButton> m_colourButtons;
    std::map<int, CButton> m_checkBoxes;
    std::map<int, CStatic> m_labels;
    std::map<int, cdxCRotBevelLine> m_separators;
    BitmapExComboBox m_frameList;
    BitmapExComboBox m_lineTypeList;
    BitmapExComboBox m_lineCapList;
    CComboBox m_cropRatioList;
    CSliderCtrl m_frameScale;
    CSliderCtrl m_opacity;
    CEdit m_widthEdit;
    CEdit m_roundEdit;
    CSpinButtonCtrl m_widthSpin;
    CSpinButtonCtrl m_roundSpin;
    CProgressCtrl m_progress;
    CTabCtrl m_toolTabs;
    int m_effectBrushKind = 23;  // none chosen
    // home, tools, crop, object
    std::vector<CWnd*> m_homeGroup;
    std::vector<CWnd*> m_toolsGroup;
    std::vector<CWnd*> m_cropGroup;
    std::vector<CWnd*> m_objectGroup;
    bool m_openingFromPanel = false;
    int m_frameCommand = -1;
    bool m_whiteBalanceMode = false;
    CWhiteBalanceDlg m_whiteBalance;
    CExifDlg m_exif;
    CProcessingDlg m_processing;
    BitmapExThread m_worker;
    BitmapEx m_workImage;  // the photo's copy an effect on the worker runs on
    CMainWindow* m_mainWindow = nullptr;

    // ---- file commands
    // The save flow's view of the canvas.
    class SaveTarget : public PhotoSaveTarget {
    public:
        explicit SaveTarget(CSinglePhotoDlg& tab) : m_tab(tab) {}
        bool HasPhoto() const override;
        std::string GetPath() const override;
        bool IsModified() const override;
        int GetResolution() const override;
        PropertyItemList* GetPropertyItems() override;
        bool Render(BitmapEx& out, bool expand, Gdiplus::ARGB colour) override;
        void SetJpegQuality(int quality) override;
        bool WriteTo(const std::string& path, bool expand, Gdiplus::ARGB colour, bool backup, bool keepExif,
                     int dpi) override;
        void SetPath(const std::string& path) override;
        int GetSaveCount() const override;
        bool QueryExpand(bool& expand, COLORREF& colour) override;
        void StoreResolution(int dpi) override;
        std::string GetProposedFolder() const override;
        void RefreshThumbnail(const std::string& path) override;

    private:
        CSinglePhotoDlg& m_tab;
    };
    // The photo rendered for a copy or a view: the crop selection in crop mode, else the whole
    // photo without enlargement.
    bool RenderForCopy(BitmapEx& out, bool cropSelection);
    void AfterFileCommand();
    // Whether an object reaches beyond the photo and its frame's border on some side.
    bool ObjectsReachBeyondFrame() const;
    SaveTarget m_saveTarget{*this};
    CPhotoSaveFlow m_saveFlow{m_saveTarget};
    // ---- actions and keys
    void OnPanelAction(const std::string& event);
    void OnCanvasAction(const std::string& event, const std::string& argument);
    // The key's window lies in the tab, not in a window of its own above it.
    bool IsTabKeyTarget(HWND target);

    // ---- menus
    void RunSliderFilterItem(int id);
    void RunBrightnessDialog();
    void StartWorkerEffect(int id);

    // ---- geometry and history commands
    int m_lastCropRatio = 0;
    bool m_cropSizeMode = false;
    CRect m_cropCustomRect{0, 0, 100, 100};  // position and size in size mode
    CSize m_cropCustomRatio{0, 0};           // free until the dialog or the photo gives one
    // Every command ends with the states refreshed and the focus on the canvas.
    void EndCommand();
    // True when the split button's arrow part sent the command (its drop-down is pressed).
    bool FromDropDown(int id);
    void ShowResizeMenu();
    void ResizeBySide(int choice);

    // ---- adjustment and filter commands
    bool m_progressShown = false;
    bool m_workerBusy = false;  // from the begin of a worker effect to its end
    std::unique_ptr<CWaitCursor> m_threadWait;
    CWnd* m_disabledMain = nullptr;  // the window disabled while the worker runs
    // Copies the photo into the work image and starts the worker's sharpen (radius, amount) or
    // soft glow (radius, brightness, level); when it cannot start, the canvas computes the
    // effect here and the end is handled at once.
    void StartWorkerEffect(int operation, float radius, float amount, int level);
    // The window goes while the worker may still run: waits for it (its image is a member that
    // goes first), and gives back the wait cursor and the disabled window without applying.
    void AbandonThreadedEffect();

    // ---- brush and region tools
    // Ends a command of the tool pages: the tool's comment when given, the refresh, the focus on
    // the canvas.
    void FinishToolCommand(const char* commentKey);
    int m_lastRegionTool = 23;

    // ---- object commands
    void EnterObjectMode();
    void SetShapeFilled(bool filled);
    void ShowShapeCountMenu(bool star, bool filled, int buttonId);

    // ---- layout, tool pages and control states
    CSize m_shownSelectionSize{0, 0};

    // ---- view, frame and background
};
