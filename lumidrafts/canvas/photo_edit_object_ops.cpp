// The recorded object operations of the editing canvas: adding objects of every kind (pictures,
// shapes, text, rich text, symbols, and the pending object a dialog shows), deleting,
// duplicating and restacking. Each is one step (code 84 or 85) with the object list as it is
// after the change, so that undo and redo bring the list back.
#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/string_format.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The size a picture is added at without a rectangle: its own, unless it is wider or higher
// than the photo; then scaled (whole per cent, halves up) to fit 10 pixels inside each edge.
CSize FittedPictureSize(CSize image, CSize photo) {
    if (image.cx <= photo.cx && image.cy <= photo.cy) return image;
    const double availableW = std::max<int>(photo.cx - 20, 32), availableH = std::max<int>(photo.cy - 20, 32);
    const double scale = std::min(availableW / std::max<int>(image.cx, 32), availableH / std::max<int>(image.cy, 32));
    const int percent = int(std::floor(scale * 100.0 + 0.5));
    return CSize(std::max(1, MulDiv(image.cx, percent, 100)), std::max(1, MulDiv(image.cy, percent, 100)));
}

}  // namespace

void CPhotoEditCtrl::AddPendingObjectStep() {
    if (!HasPhoto() || m_pendingObject == nullptr) return;
    if (!OpenStep(84)) return;
    CPhoObj* object = m_pendingObject;
    m_pendingObject = nullptr;
    AddObject(object);
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}

bool CPhotoEditCtrl::AddPictureObject(const BitmapEx& image, const CRect* rect) {
    if (!HasPhoto()) return false;
    BitmapEx copy(image);
    if (!copy.IsValid() || copy.GetWidth() <= 0 || copy.GetHeight() <= 0) return false;
    auto picture = std::make_unique<CClipartObj>(false, copy);
    if (rect != nullptr) {
        picture->SetRect(*rect);
    } else {
        const CSize photo = GetPhotoSize();
        const CSize size = FittedPictureSize(picture->GetRect().Size(), photo);
        const int left = (photo.cx - size.cx) / 2, top = (photo.cy - size.cy) / 2;
        picture->SetRect(CRect(left, top, left + size.cx, top + size.cy));
        CentreObjectInView(picture.get());
    }
    if (!OpenStep(84)) return false;
    AddObject(picture.release());
    m_state.objectSnapshot = m_objects;
    Refresh(false);
    return true;
}

bool CPhotoEditCtrl::AddPictureFromFile(const std::string& path, const CRect* rect) {
    if (!HasPhoto()) return false;
    BitmapEx image;
    if (!image.LoadFile(path)) return false;
    return AddPictureObject(image, rect);
}

void CPhotoEditCtrl::AddBoxObject() {
    // A shape needs an area to fill: an empty tool rectangle adds nothing.
    if (!HasPhoto() || m_selectionRect.IsRectEmpty()) return;
    if (!OpenStep(84)) return;
    AddObject(new CBoxObj(m_selectionRect, 0.0f, m_shapeType, m_drawingColour, m_lineWidth, m_lineStyle, m_alpha,
                          m_outline, m_outlineColour, m_filled, m_roundness, m_polygonPoints));
    m_state.objectSnapshot = m_objects;
    ClearSelection();
    Refresh(false);
}

// A record that is refused (logged by its kind) adds nothing.
void CPhotoEditCtrl::AddTextObject(const std::string& record) {
    if (!HasPhoto()) return;
    if (m_pendingObject == nullptr) {
        m_pendingObject = CTextObj::FromRecord(record, &m_exifInfo).release();
        if (m_pendingObject == nullptr) return;
        CentreObjectInView(m_pendingObject);
    }
    AddPendingObjectStep();
}

void CPhotoEditCtrl::AddRichTextObject(const std::string& record) {
    if (!HasPhoto()) return;
    if (m_pendingObject == nullptr) {
        m_pendingObject = new CRtfObj(record);
        CentreObjectInView(m_pendingObject);
    }
    AddPendingObjectStep();
}

void CPhotoEditCtrl::AddSymbolObject(const std::string& record) {
    if (!HasPhoto()) return;
    if (m_pendingObject == nullptr) {
        m_pendingObject = CSymbolObj::FromRecord(record).release();
        if (m_pendingObject == nullptr) return;
        CentreObjectInView(m_pendingObject);
    }
    AddPendingObjectStep();
}

void CPhotoEditCtrl::BeginPendingObject(CPhoObj* object) {
    if (object == nullptr) return;
    // Only one dialog runs at a time; an earlier pending object is dropped rather than leaked.
    DeletePendingObject();
    CentreObjectInView(object);
    m_pendingObject = object;
    ClearSelection();
    SelectPendingObject();
    Invalidate(TRUE);
}

void CPhotoEditCtrl::BeginTextObject(const std::string& record) {
    if (HasPhoto()) BeginPendingObject(CTextObj::FromRecord(record, &m_exifInfo).release());
}

void CPhotoEditCtrl::BeginBalloonObject(const std::string& record) {
    if (HasPhoto()) BeginPendingObject(CBalloonObj::FromRecord(record).release());
}

void CPhotoEditCtrl::BeginSymbolObject(const std::string& record) {
    if (HasPhoto()) BeginPendingObject(CSymbolObj::FromRecord(record).release());
}

void CPhotoEditCtrl::DeleteSelectedObjects() {
    if (m_selection.empty()) return;
    if (!OpenStep(85)) return;
    // They leave the visible list only: the canvas still owns them for undo.
    RemoveSelectedObjects();
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}

void CPhotoEditCtrl::DuplicateSelectedObject() {
    if (m_selection.size() != 1) return;
    CPhoObj* clone = m_selection.front()->Clone();
    if (clone == nullptr) return;
    if (!OpenStep(84)) {
        delete clone;
        return;
    }
    AddObject(clone);
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}

void CPhotoEditCtrl::BringSelectedForward() {
    if (m_selection.size() != 1 || m_objects.size() < 2) return;
    if (!OpenStep(85)) return;
    BringSelectedToFront();
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}

void CPhotoEditCtrl::SendSelectedBackward() {
    if (m_selection.size() != 1 || m_objects.size() < 2) return;
    if (!OpenStep(85)) return;
    SendSelectedToBack();
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}
