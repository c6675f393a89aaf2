/*
 * Passes OLE drag events to a registered handler and, if one is installed, to a drag-image helper,
 * and passes shell file drops to a listener. The list and the bare window share
 * DeliverDroppedFiles, which reads the paths and then ends the drop.
 */
#include "lumidrafts/controls/drop_targets.h"

#include "lumidrafts/controls/dropped_files.h"
#include "lumidrafts/platform/drop_files.h"

void DeliverDroppedFiles(CWnd* source, CDropListener* listener, HDROP drop) {
    if (listener != nullptr) {
        std::vector<std::string> paths = ReadDroppedFiles(drop);
        if (!paths.empty()) listener->OnDropFiles(source, paths);
    }
    // Comes last, since the paths are read from this handle; the caller must not use it
    // afterwards.
    DragFinish(drop);
}

CTavixDropTarget::~CTavixDropTarget() {
    delete m_dragImage;
    Revoke();
}

bool CTavixDropTarget::Register(CTavixDropTargetHandler* handler) {
    // One target serves one handler for its whole life, as m_handler is not cleared again.
    if (m_handler != nullptr || handler == nullptr) return false;
    m_handler = handler;
    return COleDropTarget::Register(handler->GetDropWindow()) != FALSE;
}

void CTavixDropTarget::SetDragImageHelper(CDragImageHelper* helper) {
    // The previous helper is deleted; passing null leaves the target without one.
    delete m_dragImage;
    m_dragImage = helper;
}

DROPEFFECT CTavixDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) {
    // The handler decides first, so that the image can show its effect. With no handler the answer
    // is DROPEFFECT_NONE, which refuses the drop.
    DROPEFFECT effect = m_handler != nullptr ? m_handler->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
    if (m_dragImage != nullptr) m_dragImage->DragEnter(window, data, point, effect);
    return effect;
}

DROPEFFECT CTavixDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) {
    DROPEFFECT effect = m_handler != nullptr ? m_handler->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
    if (m_dragImage != nullptr) m_dragImage->DragOver(point, effect);
    return effect;
}

BOOL CTavixDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    BOOL taken = m_handler != nullptr ? m_handler->OnDrop(data, effect, point) : FALSE;
    // The helper gets the effect passed in with the drop, not the handler's result.
    if (m_dragImage != nullptr) m_dragImage->Drop(data, point, effect);
    return taken;
}

void CTavixDropTarget::OnDragLeave(CWnd*) {
    // The helper is told before the handler here, unlike in the other steps.
    if (m_dragImage != nullptr) m_dragImage->DragLeave();
    if (m_handler != nullptr) m_handler->OnDragLeave();
}

void CTavixListCtrl::EnableDropFiles(CDropListener* listener) {
    // Needs an existing window. With a null listener drops are still accepted, then freed unread.
    DragAcceptFiles(TRUE);
    m_dropListener = listener;
}

void CTavixListCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }

CDrawCtrl::CDrawCtrl() { m_className = kClassName; }

void CDrawCtrl::EnableDropFiles(CDropListener* listener) {
    DragAcceptFiles(TRUE);
    m_dropListener = listener;
}

void CDrawCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }
