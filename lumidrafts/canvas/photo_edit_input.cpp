// The canvas's button and move input as far as the object mode and panning need it: a press on a
// selection handle resizes the selected object, a press on an object moves it, elsewhere the photo
// pans where panning applies; and the wheel's zoom steps.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"

void CPhotoEditCtrl::OnLButtonDown(UINT flags, CPoint point) {
    m_pressPoint = m_mousePoint = point;
    m_pressOrigin = m_origin;
    m_pressFramedOrigin = m_framedOrigin;
    m_mouseFlags = flags;
    if (!HasPhoto()) return;
    SetFocus();
    if (m_mode == kModeObject) {
        int handle = HitTestHandle(point.x, point.y);
        if (handle > 8) {
            // The rotate handle and the frame's buttons come with the full mouse handling.
            UpdateCursor(flags, point.x, point.y);
            return;
        }
        if (handle < 0) {
            // A press beside the selection picks the topmost object under it, or none.
            const CPoint at = ViewToPhoto(point.x, point.y);
            CPhoObj* hit = nullptr;
            for (auto it = m_objects.rbegin(); it != m_objects.rend() && hit == nullptr; ++it)
                if (IsObjectHitAt(*it, at.x, at.y)) hit = *it;
            SelectObject(hit, false);
            handle = hit != nullptr ? 8 : -1;
            Invalidate(FALSE);
        }
        if (handle >= 0) {
            m_handle = handle;
            m_tracking = handle == 8 ? 2 : 3;
            m_savedSelectionRect = m_selectionRect;
            SaveSelectedRects();
            SaveSelectedStates();
            SetCapture();
        }
    } else if (PanApplies()) {
        m_panning = true;
        SetCapture();
    }
    UpdateCursor(flags, point.x, point.y);
}

void CPhotoEditCtrl::OnMouseMove(UINT flags, CPoint point) {
    m_mousePoint = point;
    m_mouseFlags = flags;
    if (m_panning) {
        m_origin = CPoint(m_pressOrigin.x + point.x - m_pressPoint.x, m_pressOrigin.y + point.y - m_pressPoint.y);
        KeepOriginInBounds();
        Invalidate(FALSE);
    } else if (m_tracking == 2) {
        m_selectionRect = MoveSelection();
        Invalidate(FALSE);
    } else if (m_tracking == 3 && m_selection.size() == 1) {
        CPhoObj* object = m_selection.front();
        const CSize natural = object->GetNaturalSize();
        object->SetRect(ResizeObjectRect(natural.cx, natural.cy, object->IsFreeResize()));
        UpdateSelectionBounds();
        Invalidate(FALSE);
    }
    UpdateCursor(flags, point.x, point.y);
}

void CPhotoEditCtrl::OnLButtonUp(UINT flags, CPoint point) {
    m_mousePoint = point;
    m_mouseFlags = flags;
    const int tracking = m_tracking;
    const bool changed = m_selectionRect != m_savedSelectionRect;
    m_tracking = 0;
    m_panning = false;
    ReleaseCapture();
    if (tracking == 2 && changed) {
        RecordObjectMove(false);
    } else if (tracking == 3 && changed) {
        RecordObjectResize();
    } else {
        Invalidate(FALSE);
    }
    UpdateCursor(flags, point.x, point.y);
}

bool CPhotoEditCtrl::ZoomByWheel(short delta) {
    if (!HasPhoto() || delta == 0 || m_tracking != 0 || m_panning) return false;
    const float before = m_zoom;
    if (delta > 0) {
        ZoomIn();
    } else {
        ZoomOut();
    }
    return m_zoom != before;
}
