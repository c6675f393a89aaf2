// Construction, loading, saving and the view of the editing canvas.
#include "lumidrafts/canvas/photo_edit_ctrl.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/drop_files.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

bool g_classRegistered = false;

// COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the outer bytes swap, green
// stays and alpha becomes 255. RGB(60, 179, 113) is 0x0071B33C and turns into 0xFF3CB371.
Gdiplus::ARGB OpaqueFromColorref(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

}  // namespace

// There is no photo yet, so RebuildZoomSteps leaves the list empty and GetZoomChoices returns
// false until one is loaded.
CPhotoEditCtrl::CPhotoEditCtrl() {
    RegisterWindowClass();
    CBkgImages::GetInstance(true);
    LineCaps::GetInstance(true);
    m_hideButton.LoadBitmapResource(2300);
    m_showButton.LoadBitmapResource(2301);
    RebuildZoomSteps();
}

CPhotoEditCtrl::~CPhotoEditCtrl() {
    delete m_metadata;
    m_metadata = nullptr;
    delete m_pendingObject;
    m_pendingObject = nullptr;
    m_objects.clear();
    m_selection.clear();
    ReleaseOwnedObjects();
    FreeBrushBuffers();
    // Entries only point at objects; clear them before the objects' owner list goes.
    m_history.Clear();
}

void CPhotoEditCtrl::RegisterWindowClass() {
    // Our framework has no class registry to fail; the first canvas marks the class as known.
    g_classRegistered = true;
}

// In batch mode the list is only forgotten and the objects stay alive, so whoever passed them in
// remains responsible for them. Otherwise the canvas deletes them here, and pointers to them held
// elsewhere become invalid.
void CPhotoEditCtrl::ReleaseOwnedObjects() {
    if (!m_batchMode) {
        for (CPhoObj* object : m_ownedObjects) delete object;
    }
    m_ownedObjects.clear();
}

void CPhotoEditCtrl::DeletePendingObject() {
    delete m_pendingObject;
    m_pendingObject = nullptr;
}

void CPhotoEditCtrl::FreeBrushBuffers() {
    m_patchImage.Clear();
    m_brushKernel.clear();
    m_brushSide = 0;
}

// The metadata object is emptied but kept, because LoadPhoto takes its metadata path only while
// m_metadata is not null.
void CPhotoEditCtrl::ClearMetadata() {
    if (m_metadata != nullptr) m_metadata->Clear();
    m_propertyItems.Clear();
    m_exifInfo.Clear();
}

void CPhotoEditCtrl::SetMetadataObject(CImageMetadata* metadata) {
    // Without this test, passing the current object again would delete it and then keep the dead
    // pointer.
    if (metadata == m_metadata) return;
    delete m_metadata;
    m_metadata = metadata;
}

CSize CPhotoEditCtrl::GetClientSize() const {
    CRect client;
    GetClientRect(&client);
    return client.Size();
}

// Sources are tried in a fixed order: bitmap, image, blank size, then file path. False means that
// no usable image came out; the shown photo, its path and its history are then unchanged.
bool CPhotoEditCtrl::LoadPhoto(PhotoLoadRequest& request) {
    const bool fromFile = !request.path.empty() && request.bitmap == nullptr && request.image == nullptr &&
                          !(request.width > 0 && request.height > 0);
    // With no source at all the photo is closed, which counts as success.
    if (request.path.empty() && request.bitmap == nullptr && request.image == nullptr &&
        !(request.width > 0 && request.height > 0)) {
        m_filePath.clear();
        ClearMetadata();
        BitmapEx empty;
        ResetWithImage(empty);
        m_fileSize = -1;
        FreeBrushBuffers();
        return true;
    }

    // The new file's data goes into fresh objects; the shown photo keeps its own until the
    // decode has succeeded, so that a failed load leaves it whole (and saved with its Exif).
    BitmapEx image;
    PropertyItemList items;
    std::unique_ptr<CImageMetadata> metadata;
    std::unique_ptr<PhotoExifInfo> exif;
    if (request.bitmap != nullptr) {
        image.CreateFromHBITMAP(request.bitmap, request.palette);
    } else if (request.image != nullptr) {
        // The caller's image is emptied here, even if the load then fails on an invalid image.
        image.TakeFrom(*request.image);
    } else if (request.width > 0 && request.height > 0) {
        image.CreateAndFill(request.width, request.height, OpaqueFromColorref(request.colour));
    } else if (image.LoadFile(request.path, &items)) {
        if (m_metadata != nullptr) {
            // Clone followed by Clear yields an empty object of the same concrete kind, while the
            // shown photo's metadata stays untouched.
            metadata.reset(m_metadata->Clone());
            metadata->Clear();
            metadata->ReadFile(request.path);
            metadata->RemoveThumbnail();
            metadata->GetExifInfo(exif);
        } else {
            items.GetExifInfo(exif);
        }
    }
    // Up to here only locals have been filled; from here on members change and nothing can fail
    // the load any more.
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;

    if (m_metadata != nullptr) {
        // Only a file load fills the local object. For pasted, handed-over or blank images the
        // existing one is cleared, so the previous photo's data does not stay with the new
        // picture.
        if (metadata) {
            SetMetadataObject(metadata.release());
        } else {
            m_metadata->Clear();
        }
    }
    m_propertyItems = std::move(items);
    if (exif) {
        m_exifInfo = *exif;
    } else {
        m_exifInfo.Clear();
    }
    // A path that accompanies another source is dropped, so the photo is not tied to a file its
    // pixels did not come from.
    m_filePath = fromFile ? request.path : std::string();
    m_jpegQuality = 95;
    ResetWithImage(image);
    m_fileSize = fromFile ? int(::GetFileSize(request.path)) : -1;
    FreeBrushBuffers();
    return true;
}

// Unlike LoadPhoto, this neither checks the image nor changes m_filePath and m_jpegQuality.
bool CPhotoEditCtrl::LoadImage(BitmapEx& image) {
    ClearMetadata();
    ResetWithImage(image);
    m_fileSize = -1;
    return true;
}

// Takes the frame and its scale from the members, so these must already have their new values when
// it is called.
void CPhotoEditCtrl::ResetHistory() {
    m_history.Clear();
    m_savedRevision = 0;
    m_nextRevision = 1;
    m_state = HistoryDescriptor();
    m_state.frame = m_frame;
    m_state.frameScale = m_frameScale;
    m_patchImage.Clear();
    m_stepOpen = false;
}

void CPhotoEditCtrl::ResetInteraction() {
    StopAutoscroll();
    m_panning = false;
    m_navigatorDrag = false;
    m_mode = kModeNone;
    m_tracking = 0;
    m_selectionRect.SetRectEmpty();
    m_selection.clear();
    m_strokePoints.clear();
    m_strokeTime = 0;
    m_drawing = false;
    m_axisLock = 0;
    m_ringShown = false;
    m_cloneSourceSet = false;
    m_cloneOffset = CPoint(0, 0);
    m_workingCopy.Clear();
    m_strokeView.Clear();
    // Swapping with an empty vector gives the memory back, which clear() need not do; the mask
    // takes a byte per photo pixel.
    std::vector<uint8_t>().swap(m_strokeMask);
}

// Takes the pixels out of image and drops everything tied to the old photo: frame, objects,
// selection, history and tool state.
void CPhotoEditCtrl::ResetWithImage(BitmapEx& image) {
    m_frame = nullptr;
    m_photo.TakeFrom(image);
    m_photo.SetProgressListener(this);
    // A batch canvas keeps its zoom from one image to the next.
    if (!m_batchMode) {
        m_zoom = 1.0f;
        m_fitZoom = 1.0f;
        RebuildZoomSteps();
    }
    m_moveLimitRect.SetRectEmpty();
    DeletePendingObject();
    // Both lists merely point at objects, so they are emptied before ReleaseOwnedObjects may
    // delete what they point at.
    m_objects.clear();
    m_selection.clear();
    m_history.Clear();
    ReleaseOwnedObjects();
    if (!m_batchMode || m_fitToWindow) {
        Relayout();
    } else {
        // Capped at 1, so fitting never enlarges a small photo.
        m_fitZoom = std::min(ComputeFitZoom(), 1.0f);
        KeepOriginInBounds();
    }
    RebuildComposedImage();
    UpdateCachedView();
    UpdateNavigatorThumb();
    ResetHistory();
    ResetInteraction();
    Invalidate(TRUE);
}

// Borrows the canvas as a drawing surface, discarding its photo, objects and history. The listed
// objects enter m_ownedObjects, so outside batch mode the next ReleaseOwnedObjects deletes them.
bool CPhotoEditCtrl::RenderObjectsIntoImage(BitmapEx& image, const std::vector<CPhoObj*>& list, BitmapEx& out) {
    if (std::none_of(list.begin(), list.end(), [](const CPhoObj* o) { return o != nullptr && o->IsVisible(); })) {
        // With nothing visible to draw, out is a copy, image keeps its pixels and the canvas is
        // not touched. In the other case image is taken over.
        out = image;
        return true;
    }
    m_frame = nullptr;
    m_photo.TakeFrom(image);
    m_photo.SetProgressListener(this);
    DeletePendingObject();
    m_objects.clear();
    m_selection.clear();
    m_history.Clear();
    ReleaseOwnedObjects();
    RebuildComposedImage();
    ResetHistory();
    ResetInteraction();
    for (CPhoObj* object : list) {
        if (object == nullptr) continue;
        m_ownedObjects.push_back(object);
        m_objects.push_back(object);
        // Anchors are applied against this canvas, so the photo has to be in place before this
        // loop.
        object->ApplyAnchor(this);
    }
    DrawObjectsInto(m_photo, 0, 0, 1.0f);
    out.TakeFrom(m_photo);
    m_composedImage.Clear();
    return true;
}

void CPhotoEditCtrl::ReplacePhoto(const BitmapEx& image) {
    const bool resized = image.GetWidth() != m_photo.GetWidth() || image.GetHeight() != m_photo.GetHeight();
    m_photo = image;
    m_photo.SetProgressListener(this);
    // A result of the same size keeps the current zoom and scroll position; only a new size is
    // laid out afresh.
    if (resized) Relayout();
    RebuildComposedImage();
    UpdateCachedView();
    UpdateNavigatorThumb();
    Invalidate(TRUE);
}

void CPhotoEditCtrl::MoveObjects(int dx, int dy) {
    for (CPhoObj* object : m_objects) {
        CRect rect = object->GetRect();
        rect.OffsetRect(dx, dy);
        object->SetRect(rect);
    }
}

void CPhotoEditCtrl::Refresh(bool relayout) {
    if (relayout) {
        if (!m_batchMode) {
            Relayout();
        } else {
            KeepOriginInBounds();
        }
    }
    RebuildComposedImage();
    UpdateCachedView();
    UpdateNavigatorThumb();
    if (m_state.objectShift.x != 0 || m_state.objectShift.y != 0)
        MoveObjects(m_state.objectShift.x, m_state.objectShift.y);
    Invalidate(TRUE);
}

// Writes to m_filePath, which must be set beforehand. On failure the saved revision, file size and
// save count keep their values, so IsModified still reports the changes.
bool CPhotoEditCtrl::SaveToFile(bool expandForObjects, Gdiplus::ARGB marginColour, bool backup, bool keepMetadata,
                                int dpi) {
    BitmapEx rendered;
    if (!RenderToImage(rendered, expandForObjects, marginColour)) return false;
    CImageMetadata* metadata = nullptr;
    std::unique_ptr<CImageMetadata> made;
    if (dpi < 1) {
        metadata = keepMetadata ? m_metadata : nullptr;
    } else if (m_metadata != nullptr) {
        // The resolution goes into a temporary object, so the photo's own metadata is not altered
        // by saving. It has to live until SaveImageFile returns.
        made.reset(keepMetadata ? m_metadata->Clone() : CreateImageMetadata());
        if (made) made->SetResolution(dpi);
        metadata = made.get();
    }
    const bool saved = SaveImageFile(rendered.GetGdiplusBitmap(true), m_filePath, backup, m_jpegQuality,
                                     keepMetadata ? &m_propertyItems : nullptr, metadata);
    made.reset();
    if (!saved) return false;
    m_fileSize = int(::GetFileSize(m_filePath));
    // Remembers which state is on disk; IsModified compares against it.
    m_savedRevision = m_state.revision;
    m_saveCount += 1;
    return true;
}

bool CPhotoEditCtrl::SaveAs(const std::string& path, bool expandForObjects, Gdiplus::ARGB marginColour, bool backup,
                            bool keepMetadata, int dpi) {
    if (!HasPhoto()) return false;
    const std::string previous = m_filePath;
    // SaveToFile takes its target from the member, so the new path is set first and put back if
    // the save fails.
    m_filePath = path;
    if (SaveToFile(expandForObjects, marginColour, backup, keepMetadata, dpi)) return true;
    m_filePath = previous;
    return false;
}

// ---- zoom and layout

void CPhotoEditCtrl::SetZoom(float zoom) {
    if (!HasPhoto() || zoom == m_zoom) return;
    m_zoom = zoom;
    KeepOriginInBounds();
    UpdateCachedView();
    UpdateNavigatorThumb();
    // The brush kernel is computed anew for each zoom while one of the two brush modes is active.
    if (m_mode == kModeCloneStamp || m_mode == kModeBrush) ComputeBrushKernel();
    Invalidate(TRUE);
}

// The steps are in ascending order, so the first larger one is the next. At the largest step
// nothing happens.
void CPhotoEditCtrl::ZoomIn() {
    for (float step : m_zoomSteps) {
        if (step > m_zoom) {
            SetZoom(step);
            return;
        }
    }
}

void CPhotoEditCtrl::ZoomOut() {
    for (auto it = m_zoomSteps.rbegin(); it != m_zoomSteps.rend(); ++it) {
        if (*it < m_zoom) {
            SetZoom(*it);
            return;
        }
    }
}

void CPhotoEditCtrl::SetFitToWindow(bool on) {
    if (on == m_fitToWindow) return;
    m_fitToWindow = on;
    m_fitZoom = std::min(ComputeFitZoom(), 1.0f);
    // Turning the option off returns to actual size, not to the zoom used before.
    SetZoom(on ? m_fitZoom : 1.0f);
}

void CPhotoEditCtrl::RebuildZoomSteps() {
    m_zoomSteps.clear();
    if (!HasPhoto()) return;
    static const float kCandidates[] = {0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f};
    const double area = double(m_photo.GetWidth()) * double(m_photo.GetHeight());
    bool fitPlaced = false;
    for (float candidate : kCandidates) {
        if (!fitPlaced && !(candidate < m_fitZoom)) {
            m_zoomSteps.push_back(m_fitZoom);
            fitPlaced = true;
        }
        // The fit zoom is already in the list, so an equal candidate would appear twice.
        if (candidate == m_fitZoom) continue;
        // A 1000 x 800 photo gives 2,400,000 for step 3 and keeps it, but 4,000,000 for step 5 and
        // drops it. A 10 x 10 photo gives 50 for step 0.5, below 64, and drops that. Neither limit
        // applies to step 1 or to the fit zoom.
        const double pixels = double(RoundToInt(double(candidate) * area));
        if (candidate < 1.0f && pixels < 64) continue;
        if (candidate > 1.0f && pixels > 3600000) continue;
        m_zoomSteps.push_back(candidate);
    }
    // Reached when the fit zoom is larger than every candidate.
    if (!fitPlaced) m_zoomSteps.push_back(m_fitZoom);
}

bool CPhotoEditCtrl::GetZoomChoices(std::vector<std::string>& labels, std::vector<float>& values) const {
    labels.clear();
    values.clear();
    if (m_zoomSteps.empty()) return false;
    for (float step : m_zoomSteps) {
        values.push_back(step);
        char text[48];
        // Exact comparison works because the list holds the very value of m_fitZoom. A step of
        // 0.25 reads 25%, and a fit of 0.2 reads 20% (Window).
        std::snprintf(text, sizeof text, step == m_fitZoom ? "%d%% (Window)" : "%d%%",
                      RoundToInt(double(step) * 100.0));
        labels.push_back(text);
    }
    return true;
}

// Replaces the user's zoom and scroll position: a picture larger than the client area in either
// direction is fitted, any other is shown at actual size. The result is centred, so 400 x 300 in
// an 800 x 600 client starts at (200, 150).
void CPhotoEditCtrl::Relayout() {
    const CSize client = GetClientSize();
    CSize display = GetDisplaySize();
    display.cx = std::max<int>(display.cx, 1);
    display.cy = std::max<int>(display.cy, 1);
    const float fit = ComputeFitZoom();
    CSize scaled = display;
    if (client.cx < display.cx || client.cy < display.cy) {
        m_fitZoom = m_zoom = fit;
        scaled = CSize(RoundToInt(double(fit) * display.cx), RoundToInt(double(m_zoom) * display.cy));
    } else {
        m_zoom = 1.0f;
        m_fitZoom = fit;
    }
    RebuildZoomSteps();
    m_origin = CPoint((client.cx - scaled.cx) / 2, (client.cy - scaled.cy) / 2);
    UpdateFramedOrigin();
}

// Also changes ownership: from now on ReleaseOwnedObjects no longer deletes objects, so the mode
// should be set before any are added.
void CPhotoEditCtrl::SetBatchMode() {
    m_batchMode = true;
    m_trackerStyle = 128;
}

void CPhotoEditCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A batch canvas without fit to window keeps its zoom when resized and only has its origin
    // brought back into bounds.
    if (!m_batchMode || m_fitToWindow) {
        Relayout();
    } else {
        m_fitZoom = ComputeFitZoom();
        KeepOriginInBounds();
    }
    UpdateCachedView();
    UpdateNavigatorThumb();
    Invalidate(FALSE);
    DragAcceptFiles(TRUE);
}

void CPhotoEditCtrl::OnDropFiles(HDROP drop) {
    if (m_editListener != nullptr) {
        std::vector<std::string> paths;
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            const UINT length = DragQueryFile(drop, i, nullptr, 0);
            // The reported length leaves out the terminating null, so the buffer is one longer and
            // is then cut to the characters copied.
            std::string path(length + 1, '\0');
            const UINT read = DragQueryFile(drop, i, path.data(), length + 1);
            path.resize(read);
            if (!path.empty()) paths.push_back(path);
        }
        if (!paths.empty()) m_editListener->OnDropFiles(this, paths);
    }
    DragFinish(drop);
    CWnd::OnDropFiles(drop);
}

void CPhotoEditCtrl::OnProgress(void* /*image*/, int total, int done) {
    // SendMessage returns only after the window has handled the message, so a slow handler holds
    // up the image operation.
    if (m_progressWindow != nullptr) m_progressWindow->SendMessage(WM_PROGRESS_NOTI, WPARAM(total), LPARAM(done));
}

// Compares revisions, not pixels: any state other than the one last saved or loaded counts as
// modified.
bool CPhotoEditCtrl::IsModified() const { return HasPhoto() && m_state.revision != m_savedRevision; }
