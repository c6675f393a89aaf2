// The recorded object operations of the editing canvas: add, delete, duplicate and restack.
// Rich text is made from its record when no object is pending; making objects of the other kinds
// from a record (text, symbol, balloon, picture, shape, free-hand and line) comes with those
// kinds, and until then their add takes the pending object only.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/rtf_obj.h"

void CPhotoEditCtrl::AddPendingObjectStep() {
    if (!HasPhoto() || m_pendingObject == nullptr) return;
    if (!OpenStep(84)) return;
    CPhoObj* object = m_pendingObject;
    m_pendingObject = nullptr;
    AddObject(object);
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}

void CPhotoEditCtrl::AddTextObject(const std::string& /*record*/) { AddPendingObjectStep(); }
void CPhotoEditCtrl::AddRichTextObject(const std::string& record) {
    if (!HasPhoto()) return;
    if (m_pendingObject == nullptr) {
        m_pendingObject = new CRtfObj(record);
        CentreObjectInView(m_pendingObject);
    }
    AddPendingObjectStep();
}
void CPhotoEditCtrl::AddSymbolObject(const std::string& /*record*/) { AddPendingObjectStep(); }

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
