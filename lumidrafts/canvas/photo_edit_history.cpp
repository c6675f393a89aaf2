// The canvas's side of the undo history: the recording protocol, undo, redo and revert, the
// simple orientation and filter operations and the frame steps.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/photo_frame.h"

#include <algorithm>

// Makes sure the state before a change is the last entry of the history, so it must run before the
// photo, frame or objects are altered. After Undo or Redo (m_stepOpen) that state came from a
// stored entry, so the cursor moves forward onto it and the later entries, the redo steps, are
// dropped; pushing would store it twice. Otherwise the state is pushed as a new entry. It fails
// only without a photo.
bool CPhotoEditCtrl::PushHistory() {
    if (!HasPhoto()) return false;
    if (m_stepOpen) {
        m_history.StepForward();
        m_history.TruncateAfterCursor();
    } else {
        PushCurrentState();
    }
    return true;
}

// The operation code and parameters stored here belong to the step that led to the current state,
// not to the one about to start. The entry gets the whole photo only when the history asks for it
// for that code.
void CPhotoEditCtrl::PushCurrentState() {
    auto* entry = new HistoryEntry;
    entry->state.revision = m_state.revision;
    entry->state.frame = m_frame;
    entry->state.frameScale = m_frameScale;
    entry->state.opCode = m_state.opCode;
    entry->state.opParams = m_state.opParams;
    entry->state.objectShift = m_state.objectShift;
    entry->state.hasObjectSnapshot = m_state.hasObjectSnapshot;
    if (m_state.hasObjectSnapshot) entry->state.objectSnapshot = m_state.objectSnapshot;
    entry->state.objectChanges = m_state.objectChanges;
    if (m_history.NeedsFullCopy(m_state.opCode)) entry->fullCopy = m_photo;
    entry->patchImage.TakeFrom(m_patchImage);
    m_history.Push(entry);
}

// The order matters: PushHistory stores the old m_state first, and only then is m_state filled
// with the description of the new step. A caller that gets false must not carry out its operation,
// since nothing was recorded.
bool CPhotoEditCtrl::OpenStep(int code, const std::string& params) {
    if (!PushHistory()) return false;
    m_state.revision = m_nextRevision++;
    m_state.opCode = code;
    m_state.opParams = params;
    m_state.objectShift = CPoint(0, 0);
    // Two separate sets of codes: these keep the whole object list, those tested below keep before
    // and after data of the selected objects. Codes 91 and 92 are in both.
    const bool snapshot = code == 84 || code == 85 || code == 88 || code == 91 || code == 92;
    m_state.hasObjectSnapshot = snapshot;
    m_state.objectSnapshot.clear();
    if (snapshot) m_state.objectSnapshot = m_objects;
    m_state.objectChanges.clear();
    // A drag has already changed the objects when the step opens, so the "before" value is the
    // state saved at the press and the current data serves as "after".
    if (code == 89 || code == 90 || code == 91 || code == 92 || code == 94) {
        for (CPhoObj* object : m_selection)
            m_state.objectChanges.push_back({object, object->GetSavedState(), object->GetData()});
    }
    if (code != 80) m_patchImage.Clear();
    m_stepOpen = false;
    return true;
}

// For callers that change the objects once more after OpenStep: only the "after" side is replaced,
// so Undo still goes back to the first state.
void CPhotoEditCtrl::UpdateObjectRecords() {
    for (ObjectChange& change : m_state.objectChanges) change.after = change.object->GetData();
}

// The selection must hold the same objects in the same order as the last move step, and no redo
// step may follow it. OnKeyDown uses the answer to join repeated nudges.
bool CPhotoEditCtrl::CanMergeObjectMove() const {
    if (m_state.opCode != 89 || CanRedo() || m_objects.empty()) return false;
    if (m_state.objectChanges.size() != m_selection.size()) return false;
    for (size_t i = 0; i < m_selection.size(); ++i)
        if (m_state.objectChanges[i].object != m_selection[i]) return false;
    return true;
}

// Undo needs the shift and "before" data of the step being left, so both are used or copied before
// GetUndoState overwrites m_state. A quiet call skips the rebuilding and painting, which the
// caller then has to do, as RevertAll does.
void CPhotoEditCtrl::Undo(bool quiet) {
    if (!CanUndo()) return;
    const CPoint shift = m_state.objectShift;
    const bool restoredBefore = !m_state.objectChanges.empty();
    for (const ObjectChange& change : m_state.objectChanges) change.object->SetData(change.before);
    // The newest state is not in the history yet. It is pushed here so that Redo can come back to
    // it, and the cursor then returns to the entry before it.
    if (!m_stepOpen) {
        PushCurrentState();
        m_history.StepBack();
    }
    m_history.GetUndoState(m_state, m_photo);
    m_photo.SetProgressListener(this);
    m_frame = m_state.frame;
    m_frameScale = m_state.frameScale;
    m_objects = m_state.objectSnapshot;
    m_stepOpen = true;
    if (m_history.StepBack()) Relayout();
    if (!quiet) {
        RebuildComposedImage();
        UpdateCachedView();
        UpdateNavigatorThumb();
    }
    if (shift.x != 0 || shift.y != 0) MoveObjects(-shift.x, -shift.y);
    // When the step just undone carried no object changes, the loaded state's own "after" data is
    // applied instead. Otherwise the "before" data set above already stands.
    if (!restoredBefore) {
        for (const ObjectChange& change : m_state.objectChanges) change.object->SetData(change.after);
    }
    ValidateSelection();
    m_strokeTime = 0;
    if (!quiet) Invalidate(TRUE);
}

// Unlike Undo, this reads the shift and the object data after loading, because the loaded m_state
// describes the very step being repeated.
void CPhotoEditCtrl::Redo() {
    if (!CanRedo()) return;
    m_history.GetRedoState(m_state, m_photo);
    m_photo.SetProgressListener(this);
    m_frame = m_state.frame;
    m_frameScale = m_state.frameScale;
    m_objects = m_state.objectSnapshot;
    m_stepOpen = true;
    if (m_history.StepNext()) Relayout();
    RebuildComposedImage();
    UpdateCachedView();
    UpdateNavigatorThumb();
    if (m_state.objectShift.x != 0 || m_state.objectShift.y != 0)
        MoveObjects(m_state.objectShift.x, m_state.objectShift.y);
    for (const ObjectChange& change : m_state.objectChanges) change.object->SetData(change.after);
    ValidateSelection();
    m_strokeTime = 0;
    Invalidate(TRUE);
}

void CPhotoEditCtrl::RevertAll() {
    if (!CanUndo()) return;
    while (CanUndo()) Undo(true);
    RebuildComposedImage();
    UpdateCachedView();
    UpdateNavigatorThumb();
    Invalidate(TRUE);
}

// The step opens before any pixel changes, since the history may copy m_photo. Only the rotations
// ask for a new layout, because they swap width and height. A code without a case still records a
// step.
void CPhotoEditCtrl::ApplySimpleOperation(int code) {
    if (!OpenStep(code)) return;
    bool relayout = false;
    switch (code) {
    case 3:
        m_photo.RotateLeft();
        relayout = true;
        break;
    case 4:
        m_photo.RotateRight();
        relayout = true;
        break;
    case 5: m_photo.Mirror(); break;
    case 6: m_photo.Flip(); break;
    case 8: m_photo.Negative(); break;
    case 23: m_photo.Dilate(2); break;
    case 24: m_photo.Erode(2); break;
    case 41: m_photo.ColorEnhance(); break;
    default: break;
    }
    Refresh(relayout);
}

void CPhotoEditCtrl::SetFrame(CPhotoFrame* frame) {
    if (frame != nullptr && frame->GetState() == CPhotoFrame::kListed) frame->EnsureLoaded();
    // A frame that could not be loaded counts as no frame, so choosing it removes the current one,
    // or does nothing when there is none.
    if (frame != nullptr && frame->GetState() != CPhotoFrame::kLoaded) frame = nullptr;
    if (frame == m_frame) return;
    if (!OpenStep(2)) return;
    m_frame = frame;
    m_state.frame = frame;
    Refresh(true);
}

void CPhotoEditCtrl::SetFrameScale(int percent) {
    if (m_frame == nullptr) return;
    if (!OpenStep(2)) return;
    m_frameScale = percent;
    m_state.frameScale = percent;
    Refresh(true);
}

void CPhotoEditCtrl::UpdateSelectionBounds() {
    m_selectionRect.SetRectEmpty();
    bool first = true;
    for (const CPhoObj* object : m_selection) {
        const CRect rect = object->GetRect();
        // Starting from the first rectangle rather than the empty one keeps the corner (0, 0) out
        // of the result: (50, 60, 90, 100) and (70, 20, 120, 80) give (50, 20, 120, 100).
        if (first) {
            m_selectionRect = rect;
            first = false;
        } else {
            m_selectionRect =
                CRect(std::min(m_selectionRect.left, rect.left), std::min(m_selectionRect.top, rect.top),
                      std::max(m_selectionRect.right, rect.right), std::max(m_selectionRect.bottom, rect.bottom));
        }
    }
}

// One selected object missing from m_objects clears the whole selection. The loop must end right
// after the clear, which invalidates its iterators.
void CPhotoEditCtrl::ValidateSelection() {
    for (const CPhoObj* object : m_selection) {
        if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end()) {
            m_selection.clear();
            break;
        }
    }
    UpdateSelectionBounds();
}
