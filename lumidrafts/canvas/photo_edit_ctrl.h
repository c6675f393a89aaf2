// CPhotoEditCtrl: the editing canvas. A child window (class "tavix.PhotoEditCtrl") that holds one
// photo, shows it zoomed and centred inside an optional frame, keeps the drawable objects over it,
// takes the tool modes' mouse and key input, records every edit in its undo history and saves the
// result. The editor tab hosts one; the batch editor hosts canvases in batch mode.
//
// Spaces: photo pixels (objects, selection, crop and region rectangles, brush points), composed
// pixels (the photo inside its frame), view pixels (the client area).
//
// Some members have a second name: RebuildViewCache is UpdateCachedView, RebuildNavigatorThumbnail
// UpdateNavigatorThumb, UpdatePhotoOrigin UpdateFramedOrigin, ClampViewOrigin KeepOriginInBounds,
// RegisterCanvasClass RegisterWindowClass, SetBatchCanvas SetBatchMode, FlattenInto RenderToImage,
// DrawObjectsOnto DrawObjectsInto, SaveToFileAs SaveAs, an object's GetPaintedBounds
// GetVisibleBounds, GetFramedSize GetDisplaySize, GetZoomedFramedSize GetZoomedDisplaySize,
// IsNavigatorShown NavigatorShown, StartAutoScroll StartAutoscroll, SendBackwardPastOverlaps
// SendSelectedToBack, RemoveSelectedFromList RemoveSelectedObjects.
#pragma once

#include "lumidrafts/canvas/photo_history.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/progress_listener.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/wnd.h"

#include <cstdint>
#include <string>
#include <vector>

class CPhoObj;
class CPhotoFrame;

// The tool modes.
enum CanvasMode {
    kModeNone = 0,
    kModeRedEye = 1,
    kModeMole = 2,
    kModeMosaic = 3,
    kModeCrop = 4,
    kModeObject = 5,
    kModeFreehand = 6,
    kModeLine = 7,
    kModeShape = 8,
    kModeClick = 9,
    kModeCloneStamp = 10,
    kModeBrush = 11,
    kModeColourPicker = 12,
};

// What LoadPhoto is given: a file, an image to take over, or the size and colour of a blank one.
// An empty request closes the photo.
struct PhotoLoadRequest {
    std::string path;
    HBITMAP bitmap = nullptr;  // clipboard paste and screen capture, with its palette
    HPALETTE palette = nullptr;
    BitmapEx* image = nullptr;  // taken over: left empty
    int width = 0;
    int height = 0;
    COLORREF colour = 0xFFFFFF;
};

// The brush mask of one stroke segment (a byte per photo pixel of the segment's box, whose
// top-left photo pixel is (left, top)).
struct StrokeMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    // Larger byte wins; only when the whole square fits.
    void Stamp(int x, int y, int side, const std::vector<uint8_t>& brush);
};

class CPhotoEditCtrl : public CWnd, public ProgressListener {
public:
    static constexpr const char* kClassName = "tavix.PhotoEditCtrl";

    CPhotoEditCtrl();
    ~CPhotoEditCtrl() override;
    CPhotoEditCtrl(const CPhotoEditCtrl&) = delete;
    CPhotoEditCtrl& operator=(const CPhotoEditCtrl&) = delete;

    // Once per process; throws the framework's resource exception when it fails.
    static void RegisterWindowClass();

    // ---- construction, loading, saving and view
    bool LoadPhoto(PhotoLoadRequest& request);
    bool LoadImage(BitmapEx& image);  // batch editor: no metadata, fileSize -1
    void ResetWithImage(BitmapEx& image);
    // Batch editor: draws the visible objects of the list into the image (out); the canvas is left
    // without a photo.
    bool RenderObjectsIntoImage(BitmapEx& image, const std::vector<CPhoObj*>& list, BitmapEx& out);
    // Records nothing: the photo becomes a copy of image.
    void ReplacePhoto(const BitmapEx& image);
    void Refresh(bool relayout);
    bool SaveToFile(bool expandForObjects, Gdiplus::ARGB marginColour, bool backup, bool keepMetadata, int dpi);
    bool SaveAs(const std::string& path, bool expandForObjects, Gdiplus::ARGB marginColour, bool backup,
                bool keepMetadata, int dpi);
    void SetZoom(float zoom);
    void ZoomToFit() { SetZoom(m_fitZoom); }
    void ZoomIn();
    void ZoomOut();
    void ZoomActualSize() { SetZoom(1.0f); }
    void SetFitToWindow(bool on);
    bool GetZoomChoices(std::vector<std::string>& labels, std::vector<float>& values) const;
    void RebuildZoomSteps();
    void Relayout();
    void SetBatchMode();
    void SetMetadataObject(CImageMetadata* metadata);  // taken over

    const std::string& GetFilePath() const { return m_filePath; }
    int GetFileSize() const { return m_fileSize; }
    int GetSaveCount() const { return m_saveCount; }
    int GetJpegQuality() const { return m_jpegQuality; }
    void SetJpegQuality(int quality) { m_jpegQuality = quality; }
    const BitmapEx& GetPhoto() const { return m_photo; }
    const PhotoExifInfo& GetExifInfo() const { return m_exifInfo; }
    CImageMetadata* GetMetadata() const { return m_metadata; }
    const PropertyItemList& GetPropertyItems() const { return m_propertyItems; }
    float GetZoom() const { return m_zoom; }
    float GetFitZoom() const { return m_fitZoom; }
    const std::vector<float>& GetZoomSteps() const { return m_zoomSteps; }
    CPoint GetOrigin() const { return m_origin; }
    CPoint GetFramedOrigin() const { return m_framedOrigin; }
    bool IsBatchMode() const { return m_batchMode; }

    // ---- geometry (view and photo coordinates)
    bool HasPhoto() const;
    CSize GetPhotoSize() const;
    CRect GetFrameMargins() const;  // left, top, right, bottom
    CSize GetDisplaySize() const;   // the framed size (GetFramedSize)
    CSize GetOutputSize() const { return GetDisplaySize(); }
    CSize GetZoomedDisplaySize() const;
    float ComputeFitZoom() const;
    void UpdateFramedOrigin();
    bool KeepOriginInBounds();
    CPoint ViewToPhoto(int x, int y) const;
    CPoint ViewToPhotoAtPress(int x, int y) const;
    CRect ViewRectToPhoto(const CRect& view) const;
    CPoint PhotoToView(int x, int y) const;
    CRect PhotoRectToView(const CRect& photo) const;
    CSize ViewLengthToPhoto(int dx, int dy) const;
    bool IsZoomAtFit() const;
    bool IsZoomAtActualSize() const;
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    bool IsScrollable() const;
    bool GetCursorPhotoPoint(CPoint& out) const;
    bool GetPhotoPixel(int x, int y, Gdiplus::ARGB& out) const;
    void StartAutoscroll();
    void StopAutoscroll();
    bool NavigatorShown() const;
    bool HitNavigatorThumbnail(int x, int y) const;
    bool HitNavigatorHideButton(int x, int y) const;
    bool HitNavigatorShowButton(int x, int y) const;
    bool HasFrame() const;
    bool IsCurrentFileJpeg() const;
    int GetResolution() const;
    bool SetResolution(int dpi);

    // ---- objects, selection and handles
    const std::vector<CPhoObj*>& GetObjects() const { return m_objects; }
    const std::vector<CPhoObj*>& GetSelection() const { return m_selection; }
    CRect GetSelectionRect() const { return m_selectionRect; }
    void SetMoveLimitRect(const CRect& rect) { m_moveLimitRect = rect; }
    static bool IsObjectOfType(const CPhoObj* object, int type);
    static bool IsObjectHitAt(const CPhoObj* object, int x, int y);
    static bool IsObjectInsideRect(const CPhoObj* object, const CRect& rect);
    static bool IsObjectOverlappingRect(const CPhoObj* object, const CRect& rect);
    void UpdateSelectionBounds();
    void SaveSelectedRects();
    void SaveSelectedStates();
    void RestoreSelectedStates();
    void ApplyAnchorToObject(CPhoObj* object);
    CRect MoveSelection();                // by the drag since the press
    CRect NudgeSelection(UINT arrowKey);  // one view pixel
    CRect ResizeRectByHandle(int ratioX, int ratioY, bool free, float angle, bool clamp) const;
    CRect ResizeObjectRect(int naturalWidth, int naturalHeight, bool free) const;
    int HitTestHandle(int x, int y) const;
    void UpdateCursor(UINT flags, int x, int y);
    void SetCursorById(int id);
    bool PanApplies() const;
    void SendSelectedToBack();  // below the lowest object overlapping it
    void BringSelectedToFront();
    void SetSelectedObjectData(int kind, const std::string& record);
    void PlaceSelectedObjectAtAnchor(int kind, int anchor, int dx, int dy);
    void CentreObjectInView(CPhoObj* object);
    void ClearSelection();
    void ValidateSelection();
    void RemoveSelectedObjects();
    void ClearObjects();
    void ReleaseOwnedObjects();
    void DeletePendingObject();
    // The adder used by every operation that adds an object: both lists, only selected.
    void AddObject(CPhoObj* object);
    // Without toggle: only the object selected when it is listed (true), else nothing (false).
    bool SelectObject(CPhoObj* object, bool toggle);
    void ClearSelectionAndPending();
    // The selection of a press and release from the press and mouse points: a click picks the
    // topmost object hit (with cycle, the next one below the only selected object, wrapping), a
    // drag every object whose turned bounds lie wholly in the band; additive toggles. True when
    // something is selected.
    bool SelectAtMouseUp(bool additive, bool cycle);
    // The click at a client point, as if pressed and released there.
    bool SelectAtPoint(int x, int y, bool additive, bool cycle);
    bool SelectTopObject();
    bool SelectPendingObject();
    void GetSelection(std::vector<CPhoObj*>& out) const { out = m_selection; }
    // The start and end points of the object selected last (a line's end handles).
    CPoint GetSelectedStart() const { return m_selectedStart; }
    CPoint GetSelectedEnd() const { return m_selectedEnd; }
    // Batch editor: appends and anchors the objects; records nothing.
    void AddObjects(const std::vector<CPhoObj*>& list);
    void RecordSelectedObjectStates();
    // The recorded object commands (codes 89-94).
    void RecordObjectMove(bool merge);
    void RecordObjectResize();
    void RotateSelectedObject(float angle, bool snap);
    void SetSelectedObjectAnchor(int anchor);
    void ToggleSelectedObjectMirror();
    void ApplySelectedObjectData(const std::string& record);

    bool HasObjects() const;
    bool HasSelection() const;
    bool HasSingleSelection() const;
    bool CanBringForward() const;
    bool CanSendBackward() const;
    bool CanEditProperties() const;
    bool CanRotateSelection() const;
    bool CanMirrorSelection() const;
    bool CanAnchorSelected() const;
    bool CanDeactivateSelection() const;
    bool HasRichTextObject() const;
    int GetSelectedObjectType() const;
    bool GetSelectedObjectRect(CRect* out) const;
    std::string GetSelectedObjectData(int kind) const;
    CSize GetSelectedObjectImageSize() const;
    // The window's button and move input: object moves and handle resizes in the object mode,
    // panning where PanApplies.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // One zoom step per wheel notch (up zooms in); the canvas passes the wheel on to its host,
    // which calls this. False when the zoom did not change.
    bool ZoomByWheel(short delta);

    // ---- rendering
    void RebuildComposedImage();
    void UpdateCachedView();
    void UpdateNavigatorThumb();
    void DrawNavigator(Gdiplus::Graphics* graphics, CDC* buffer);
    void DrawObject(Gdiplus::Graphics* graphics, CPhoObj* object);
    void DrawObjects(Gdiplus::Graphics* graphics);
    void DrawObjectFrames(CDC* buffer);
    // Every visible object, rich text included, onto the ARGB image.
    void DrawObjectsInto(BitmapEx& image, int x, int y, float scale);
    CRect GetObjectOverhang() const;  // left, top, right, bottom, each >= 0
    bool RenderToImage(BitmapEx& out, bool expandForObjects, Gdiplus::ARGB marginColour);
    void DrawStrokePath(CDC* dc);
    void DrawLinePreview(CDC* dc);
    void XorDottedLine(CDC* dc, CPoint a, CPoint b);
    void XorEllipse(CDC* dc, const CRect& view, int penStyle);
    void DrawCloneSourceMarker(CDC* dc, CPoint* out);
    void DrawBrushOutline(CDC* dc, CPoint* out);
    void SetBackgroundPattern(int index);
    void SetEmptyText(const std::string& text);

    // ---- tools
    void SetMode(int mode, bool clearSelection, bool repaint);
    void ResetTool();
    int GetMode() const { return m_mode; }
    void SetRedEyeMode();
    void SetMoleMode(int variant);
    void SetMosaicMode(int level);
    void SetCropMode(int ratioX, int ratioY, bool fixed, int x, int y);  // StartCrop
    void SetObjectMode(bool clearSelection);
    void SetClickMode();
    void SetCloneStampMode(int sizeIndex);
    void SetBrushMode(int kind, int subKind, int sizeIndex);  // the brush setters go through it
    void SetColourPickerMode();
    void SetFreehandMode();
    void SetLineMode();
    void SetShapeMode(int shapeType);
    void SetDrawingColour(COLORREF colour);
    void SetAlphaOn(bool on);
    void SetAlphaValue(int alpha);
    void SetLineWidth(int width);
    void SetRoundness(int roundness);
    void SetFilled(bool on);
    void SetOutline(bool on);
    void SetOutlineColour(COLORREF colour);
    void SetPolygonPoints(int points);
    void SetLineStyle(int index);
    int SetLineCap(int index);
    void SetBrushColour(Gdiplus::ARGB colour);
    void SetBrushSize(int index);
    void SetCropBackground(COLORREF colour);
    void SetCropShape(int shape);
    void SetCropAutoOrient(bool on);
    bool IsShapeMode() const { return m_mode == kModeShape; }
    bool IsLineMode() const { return m_mode == kModeLine; }
    bool IsDrawingMode() const { return m_mode >= kModeFreehand && m_mode <= kModeShape; }
    bool UsesLineSettings() const;
    bool UsesOutlineSettings() const;
    CRect ConstrainRect(int x1, int y1, int x2, int y2, bool clamp);  // MakeDragRect
    CRect MoveRect() const;                                           // the crop or tool rectangle
    CRect ResizeRect() const;
    bool HasSelectionRect() const;
    bool GetSelectionSize(CSize& out) const;
    bool CropInto(BitmapEx& out);
    int ComputeBrushKernel();  // the half side
    // The segment's box grown by the side, with the kernel stamped at both ends and every step.
    static StrokeMask StampSegmentMask(int x1, int y1, int x2, int y2, int side, const std::vector<uint8_t>& kernel);
    bool PickColour(int x, int y);
    // The brush setters by effect (kind and sub-kind as in SetBrushMode); -1 keeps the size.
    void SetPaintBrushMode(int sizeIndex);
    void SetGrayscaleBrushMode(int sizeIndex);
    void SetSepiaBrushMode(int sizeIndex);
    void SetBrightenBrushMode(int sizeIndex);
    void SetStrongBrightenBrushMode(int sizeIndex);
    void SetDeepenBrushMode(int sizeIndex);
    void SetStrongDeepenBrushMode(int sizeIndex);
    void SetDarkenBrushMode(int sizeIndex);
    void SetStrongDarkenBrushMode(int sizeIndex);
    void SetNegativeBrushMode(int sizeIndex);
    void SetMosaicBrushMode(int sizeIndex);
    void SetJitterBrushMode(int sizeIndex);
    void SetCrystallizeBrushMode(int sizeIndex);
    void SetLowBlurBrushMode(int sizeIndex);
    void SetBlurBrushMode(int sizeIndex);
    void SetHighBlurBrushMode(int sizeIndex);
    void SetSmartBlurBrushMode(int sizeIndex);
    void SetHighSmartBlurBrushMode(int sizeIndex);
    bool IsRoundedRectMode() const;
    // The mouse travel since the press in photo pixels; with Shift only along the longer axis.
    CPoint DragOffset() const;
    // The stroke and brush tools as the mouse handlers drive them: points in view pixels, the
    // key flags of the mouse message (Shift from them).
    void FreehandPress(UINT flags, CPoint point);  // tracking 5
    void FreehandMove(UINT flags, CPoint point);
    void FreehandRelease(UINT flags);
    void FreehandShiftReleased();  // Shift up: ends a stroke of Shift-joined segments
    void LinePress(CPoint point);  // tracking 6
    void LineMove(UINT flags, CPoint point);
    void LineRelease() { FinishLine(); }
    void AbandonLine();  // the space bar released while a line is drawn
    // A press sets the source without one (or with Alt held), else paints (tracking 7).
    void CloneStampPress(UINT flags, CPoint point, bool altHeld);
    void BrushPress(UINT flags, CPoint point);  // tracking 8
    // Idle: the ring follows the mouse; during a stroke each move paints one step.
    void BrushMove(UINT flags, CPoint point);
    void BrushRelease() { FinishBrushStroke(); }
    void CancelBrushStroke();  // Escape during a stroke: the photo as it was before
    void ForgetCloneSource();  // Escape while idle, or a context menu in the clone stamp mode
    void AddStrokePoint(CPoint point);
    // One dab at a photo point; false when nothing was painted.
    bool BrushStep(CPoint point);
    void FinishBrushStroke();  // one history step (code 80) of the changed block
    void FinishFreehand();
    void FinishLine();
    void SetBrushSizeClass(int sizeClass) { SetBrushSize(sizeClass); }
    bool IsDrawingStroke() const { return m_drawing; }
    const std::vector<CPoint>& GetStrokePoints() const { return m_strokePoints; }
    int GetAxisLock() const { return m_axisLock; }
    bool IsCloneSourceSet() const { return m_cloneSourceSet; }
    CPoint GetCloneSource() const { return m_cloneSource; }
    CPoint GetCloneOffset() const { return m_cloneOffset; }
    bool IsBrushRingShown() const { return m_ringShown; }
    // Whole seconds of the UI clock (AfxSetUiClock), which joins free-hand strokes.
    static int64_t StrokeClockSeconds();

    // ---- history
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    bool IsModified() const;
    bool PushHistory();
    void PushCurrentState();
    void Undo(bool quiet = false);
    void Redo();
    void RevertAll();
    void ApplySimpleOperation(int code);
    void SetFrame(CPhotoFrame* frame);
    void SetFrameScale(int percent);
    CPhotoFrame* GetFrame() const { return m_frame; }
    int GetFrameScale() const { return m_frameScale; }
    const HistoryDescriptor& GetState() const { return m_state; }
    const CPhotoHistoryManager& GetHistory() const { return m_history; }
    CPhotoHistoryManager& GetHistory() { return m_history; }
    bool CanMergeObjectMove() const;
    void UpdateObjectRecords();

    // ---- photo operations (codes in the comments)
    void ApplyFilmLook(int level, int filmId, const BitmapEx* result);                                             // 13
    void ApplyNoiseReduction(int level, const BitmapEx* result);                                                   // 14
    void ApplyThreshold(int threshold, Gdiplus::ARGB colour, const BitmapEx* result);                              // 17
    void ApplyGraduatedTint(float v1, float v2, float v3, float v4, int v5, const BitmapEx* result);               // 20
    void ApplyLinearGradient(int side, Gdiplus::ARGB colour, float fraction, int margin, const BitmapEx* result);  // 21
    void ApplySmartBlur(float radius, int v, const BitmapEx* result);                                              // 26
    void ApplyGaussianBlur(float radius, const BitmapEx* result);                                                  // 26
    void ApplySharpen(float radius, float amount, const BitmapEx* result);                                         // 29
    void ApplyEmboss(int depth, const BitmapEx* result);                                                           // 32
    void ApplyCellophane(int amount, const BitmapEx* result);                                                      // 33
    void ApplyNoise(int amount, const BitmapEx* result);                                                           // 34
    void ApplyJitter(int radius, const BitmapEx* result);                                                          // 35
    void ApplyCrystallize(int cellSize, const BitmapEx* result);                                                   // 36
    void ApplyGlassTileOffset(int size1, int size2, const BitmapEx* result);                                       // 37
    void ApplyGlassTile(int direction, int size, const BitmapEx* result);                                          // 38
    void ApplyRadialDistort(int kind, int radius, float strength, const BitmapEx* result);                         // 39
    void ApplySoftGlow(int mode, int strength, float radius, int contrast, const BitmapEx* result);                // 46
    void ApplyBacklightCorrection(int v1, int v2, const BitmapEx* result);                                         // 47
    void ApplyWindowPanes(int v1, int v2, int v3, int v4, Gdiplus::ARGB v5, int v6, const BitmapEx* result);       // 49
    void ApplyEngraving(const BitmapEx* result);                                                                   // 51
    void ApplyImpressionist(int diameter, const BitmapEx* result);                                                 // 52
    void ApplyIllusion(int divisions, const BitmapEx* result);                                                     // 53
    void ApplyPastel(int v1, int v2, int v3, int v4, const BitmapEx* result);                                      // 54
    void ApplyPenStrokes(int v1, int v2, int v3, const BitmapEx* result);                                          // 55
    void ApplyWaterPainting(int level, const BitmapEx* result);                                                    // 57
    void ApplyOilPainting(int size, const BitmapEx* result);                                                       // 58
    void ApplyMotionBlur(int length, int direction, const BitmapEx* result);                                       // 59
    void ApplyZoomBlur(int amount, const BitmapEx* result);                                                        // 60
    void ApplyRadialBlur(int angle, const BitmapEx* result);                                                       // 61
    void ApplyWave(int v1, int v2, const BitmapEx* result);                                                        // 62
    void ApplyReflection(float v1, float v2, float v3, Gdiplus::ARGB v4, const BitmapEx* result);                  // 64
    void ApplyPerspectiveTurn(int axis, float amount, int v, const BitmapEx* result);                              // 65
    void ApplyNewsprint(int v1, int v2, const BitmapEx* result);                                                   // 66
    void ApplyHsl(int hue, int saturation, int lightness, const BitmapEx* result);                                 // 70
    void ApplyRgb(int red, int green, int blue, const BitmapEx* result);                                           // 71
    void ApplyWhiteBalance(Gdiplus::ARGB reference, const BitmapEx* result);                                       // 72
    void ApplyColorize(int hue, int saturation, float blend, bool keepSaturation, const BitmapEx* result);         // 74
    void ApplyGamma(double gamma, const BitmapEx* result);                                                         // 75
    void ApplyGrayScale(int brightness, int contrast);                                                             // 9
    void ApplySepia(int brightness, int contrast);                                                                 // 10
    void ApplyBandicoot();                                                                                         // 11
    void ApplyBlackAndWhite();                                                                                     // 12
    void ApplyContrastEnhancement(int level);                                                                      // 16
    void ApplyColorEnhance();                                                                                      // 41
    void ApplyAutoLevel(float clip);                                                                               // 42
    void ApplyAutoContrast(float clip);                                                                            // 43
    void ApplyVignettingPreset(int number);                                                                        // 44
    void ApplyVignettingOverlays(const std::vector<int>& numbers, int strength, bool flag,
                                 const BitmapEx* result);        // 44
    void ApplySelfBlend(int mode, int strength, bool grayMask);  // 48
    void ApplyBox(int side, int level);                          // 63
    // Result-only: refused (nothing recorded) without a valid image.
    void ApplyGradientResult(const BitmapEx& result);                                  // 18
    void ApplyEffectResult(const BitmapEx& result);                                    // 19
    void ApplyTiltShiftResult(const BitmapEx& result);                                 // 22
    void ApplyAntiqueResult(const BitmapEx& result);                                   // 45
    void ApplyCartoonResult(const BitmapEx& result);                                   // 50
    void ApplyPencilResult(const BitmapEx& result);                                    // 56
    void ApplyCurvesResult(const BitmapEx& result);                                    // 73
    void ApplyTexture(const std::string& path, int strength, const BitmapEx* result);  // 25
    void ApplyBrightness(double exposure, double gamma, int brightness, int contrast, int hue, int saturation,
                         int lightness, const BitmapEx* result);  // 69
    void ApplyMargin(const CRect& margins, int cornerRadius, Gdiplus::ARGB marginColour, int borderWidth,
                     Gdiplus::ARGB borderColour, const BitmapEx* result);  // 67
    void ApplyFrameLine(int thickness, int insideMargin, int radiusX, int radiusY, Gdiplus::ARGB colour,
                        const float* dashPattern, int dashCount, const BitmapEx* result);  // 68
    void RotateFree(float angle, int overflowMode, bool keepSize);                         // 76
    void Straighten(float angle);                                                          // 76, refused past 15
    void RemoveRedEye();                                                                   // 77
    void RemoveMole();                                                                     // 78
    void ApplyMosaic();                                                                    // 79, refused above mode 3
    // The object operations (84 adds, 85 deletes or restacks, 88 merges).
    void AddBoxObject();
    bool AddPictureObject(const BitmapEx& image, const CRect* rect);
    bool AddPictureFromFile(const std::string& path, const CRect* rect);
    void AddTextObject(const std::string& record);
    void AddRichTextObject(const std::string& record);
    void AddSymbolObject(const std::string& record);
    void EndFreehandStroke();
    void AddLineObject();
    // A pending object shown while its dialog is open.
    void BeginTextObject(const std::string& record);
    void BeginBalloonObject(const std::string& record);
    void BeginSymbolObject(const std::string& record);
    void DeleteSelectedObjects();
    void DuplicateSelectedObject();
    void BringSelectedForward();
    void SendSelectedBackward();
    void MergeObjects(bool expand, Gdiplus::ARGB colour);
    void ResizeByOrientation(int size, bool stepDown);
    void Crop();                                          // 81
    void MergeFrame();                                    // 82
    void ResizeTo(int width, int height, bool stepDown);  // 83
    void ResizeToWidth(int width, bool stepDown);
    void ResizeToHeight(int height, bool stepDown);
    void ResizeLongerSide(int size, bool stepDown);
    void ShowImage(const BitmapEx& image);  // no history entry
    const CRect& GetRegionRect() const { return m_selectionRect; }
    void SetRegionRect(const CRect& rect) { m_selectionRect = rect; }
    // The mosaic tool's block side for a mode at the current zoom (at least 3).
    int GetMosaicBlockSize(int mode) const;

    // Progress of long image operations on the photo: sent to the progress window, when set, as
    // the registered message "WM_PROGRESS_NOTI".
    void OnProgress(void* image, int total, int done) override;
    void SetProgressWindow(CWnd* window) { m_progressWindow = window; }
    CWnd* GetProgressWindow() const { return m_progressWindow; }

    CActionListener* m_actionListener = nullptr;
    CPhotoEditListener* m_editListener = nullptr;
    CMouseListener* m_mouseListener = nullptr;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnDropFiles(HDROP drop) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

    // The paint without the window: what OnPaint draws into the buffer (tests probe it).
    void PaintInto(Gdiplus::Graphics* graphics, CDC* buffer, int clientWidth, int clientHeight);
    CSize GetClientSize() const;
    // Empties the interaction state: tool mode, tracking, panning, selection and strokes.
    void ResetInteraction();
    // The history and the shown state's descriptor as after a new photo.
    void ResetHistory();
    void FreeBrushBuffers();
    void ClearMetadata();
    void MoveObjects(int dx, int dy);

    // ---- photo and file
    std::string m_filePath;
    int m_jpegQuality = 95;
    int m_fileSize = -1;
    int m_saveCount = 0;
    CImageMetadata* m_metadata = nullptr;
    PropertyItemList m_propertyItems;
    PhotoExifInfo m_exifInfo;
    BitmapEx m_photo;
    CPhotoFrame* m_frame = nullptr;  // not owned
    int m_frameScale = 100;

    // ---- view
    BitmapEx m_composedImage;
    CachedBitmapEx m_cachedView;
    float m_zoom = 1.0f;
    float m_fitZoom = 1.0f;
    std::vector<float> m_zoomSteps;
    CPoint m_origin{0, 0};
    CPoint m_framedOrigin{0, 0};
    int m_backgroundPattern = 0;
    bool m_batchMode = false;
    bool m_fitToWindow = false;
    std::string m_emptyText;
    bool m_showEmptyText = false;
    CWnd* m_progressWindow = nullptr;

    // ---- navigator
    bool m_navigatorHidden = false;
    DoubleBuffer m_navigatorThumb;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    BitmapEx m_hideButton;  // resource 2300
    BitmapEx m_showButton;  // resource 2301

    // ---- objects and selection
    std::vector<CPhoObj*> m_objects;       // drawing order, not owning
    std::vector<CPhoObj*> m_ownedObjects;  // deleted on reset and at destruction (not in batch mode)
    CPhoObj* m_pendingObject = nullptr;    // owned
    std::vector<CPhoObj*> m_selection;
    CRect m_selectionRect;  // object bounds, or the crop, region or shape rectangle
    CRect m_savedSelectionRect;
    CRect m_moveLimitRect;
    CPoint m_selectedStart{0, 0};
    CPoint m_selectedEnd{0, 0};
    int m_handle = -1;
    int m_cursorId = 0;
    unsigned m_trackerStyle = 384;  // 128 in batch mode
    UINT m_mouseFlags = 0;          // key flags of the last mouse message: Shift keeps a move on one axis
    bool m_spaceHeld = false;       // the space bar pans while no drag runs

    // ---- press and drag
    CPoint m_pressPoint{0, 0};
    CPoint m_pressOrigin{0, 0};
    CPoint m_pressFramedOrigin{0, 0};
    CPoint m_mousePoint{0, 0};
    int m_tracking = 0;
    bool m_panning = false;
    bool m_navigatorDrag = false;
    bool m_autoscroll = false;
    // The press and key handlers beyond the least input above: every tool mode, the keys and the
    // context menu, with the events to the action listener.
public:
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    // Arrows and Escape reach the canvas inside a dialog too.
    UINT OnGetDlgCode() override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;

protected:
    bool m_pressOnSelection = false;  // object mode: a selection existed when the press began
    bool m_shiftHeld = false;         // from the key messages, for the Ctrl cursor
    // The press in the tool modes that drag out a rectangle (1-4, 8) and in the object mode.
    void PressRectangleTool(CPoint point);
    void PressObjectMode(UINT flags, CPoint point);
    // The end of a rubber band or tool rectangle (tracking 1).
    void ReleaseRectangle(UINT flags);
    void ReleaseMove(UINT flags);
    void SendAction(const char* name, const std::string& argument = std::string());
    void EditStateChanged();
    void EditApplied();

    // ---- tools
    int m_mode = kModeNone;
    int m_toolStyle = 0;  // shape preview kind in mode 8, crop shading style in mode 4
    int m_shapeType = 0;
    int m_cropShape = 0;
    int m_cropRatioX = 0;
    int m_cropRatioY = 0;
    bool m_cropAutoOrient = false;
    COLORREF m_cropBackground = 0xFFFFFF;
    bool m_cropRound = false;
    int m_rectParam2 = 0;  // mole variant (mode 2)
    int m_rectParam3 = 1;  // mosaic level (mode 3)
    COLORREF m_fillColour = 0xFFFFFF;
    COLORREF m_drawingColour = 0x00FF00;
    bool m_alphaOn = false;
    int m_alpha = 128;
    int m_lineWidth = 2;
    int m_roundness = 10;
    int m_lineStyle = 0;
    int m_lineCap = 3;
    bool m_filled = true;
    bool m_outline = true;
    COLORREF m_outlineColour = 0;
    int m_polygonPoints = 5;
    Gdiplus::ARGB m_brushColour = 0xFF000000;
    int m_brushSize = 2;
    int m_brushKind = 0;
    int m_brushSubKind = 0;
    std::vector<uint8_t> m_brushKernel;
    int m_brushSide = 0;
    bool m_ringShown = false;
    bool m_cloneSourceSet = false;
    CPoint m_cloneSource{0, 0};
    CPoint m_cloneOffset{0, 0};
    std::vector<CPoint> m_strokePoints;
    int64_t m_strokeTime = 0;  // seconds; the next free-hand stroke within 2 s joins the last
    bool m_drawing = false;    // a free-hand or brush stroke is in progress
    int m_axisLock = 0;        // free hand with Shift: 1 y held, 2 x held
    CPoint m_ringCentre{0, 0};
    BitmapEx m_workingCopy;             // the photo as the brush stroke began
    std::vector<uint8_t> m_strokeMask;  // a byte per photo pixel: the strongest dab applied
    // Both brushes' press: the working copy and an empty stroke mask, then the first dab.
    void BeginBrushStroke(CPoint point);
    // The view during a brush stroke: the photo at the zoom, brought up to date block by block.
    BitmapEx m_strokeView;
    void ShowBrushBlock(const CRect& block);

    // ---- history
    CPhotoHistoryManager m_history;
    HistoryDescriptor m_state;  // the shown state
    int m_nextRevision = 1;
    int m_savedRevision = 0;
    BitmapEx m_patchImage;
    bool m_stepOpen = false;

    // Opens a recorded step (protocol steps 1-4); false when nothing may be recorded.
    bool OpenStep(int code, const std::string& params = std::string());

private:
    // A pass-through effect: the result when valid, else the effect on the photo.
    template <class Effect>
    void RunEffectStep(int code, const BitmapEx* result, bool relayout, Effect effect);
    // A result-only step: refused (nothing recorded) without a usable image.
    void ApplyResultStep(int code, const BitmapEx& result);
    // The region rectangle ordered and clipped to the photo; empty when nothing of it is left.
    CRect GetClippedRegion() const;
    // A region tool's step: the effect runs inside the region, which is then emptied.
    template <class Effect>
    void RunRegionStep(int code, const std::string& params, Effect effect);
    // Adds the pending object as a recorded step (code 84).
    void AddPendingObjectStep();
    // Makes the object (none: nothing) the pending one, centred in the view and selected alone.
    void BeginPendingObject(CPhoObj* object);
    // Rebuilds the composed image; false when it is not the photo in its frame.
    bool ComposeFramedPhoto();
};
