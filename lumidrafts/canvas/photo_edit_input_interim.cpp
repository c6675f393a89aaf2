// Stand-ins for members of the selection and tool groups that the input handlers call, so that the
// canvas links before those groups define them. Each is weak: the group's own definition, once
// there, replaces it, and this file goes.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"

#include <algorithm>
#include <cmath>

// Picks objects and gathers stroke points for the input handlers until ordinary definitions of the
// same members are linked in, which the linker prefers to these weak ones. SelectAtPoint sets up a
// press without movement and hands it to SelectAtMouseUp, which changes m_selection and
// m_selectionRect by cycling, by click or by band. The stroke members share m_strokePoints: moves
// fill it, and finishing or cancelling empties it without making an object. The brush and box
// members do nothing here.
#define INTERIM __attribute__((weak))

INTERIM bool CPhotoEditCtrl::SelectAtMouseUp(bool additive, bool cycle) {
    const CPoint press = ViewToPhotoAtPress(m_pressPoint.x, m_pressPoint.y);
    auto listed = [&](CPhoObj* object) { return std::find(m_objects.begin(), m_objects.end(), object); };
    // With objects A, B, C from bottom to top and B selected, cycling tests A and then C. If
    // neither is hit, B stays selected.
    if (cycle && m_selection.size() == 1 && listed(m_selection.front()) != m_objects.end()) {
        const auto at = listed(m_selection.front());
        CPhoObj* found = nullptr;
        for (auto it = at; it != m_objects.begin() && found == nullptr;)
            if (IsObjectHitAt(*--it, press.x, press.y)) found = *it;
        for (auto it = m_objects.end() - 1; it != at && found == nullptr; --it)
            if (IsObjectHitAt(*it, press.x, press.y)) found = *it;
        if (found != nullptr) {
            m_selection.assign(1, found);
            m_selectionRect = found->GetRect();
        }
        return !m_selection.empty();
    }
    const int dx = m_mousePoint.x - m_pressPoint.x, dy = m_mousePoint.y - m_pressPoint.y;
    // If m_origin changed since the press, this is a band even when the pointer stands still.
    // Otherwise a move of 2 pixels is still a click, and 3 pixels sideways make a band.
    if (m_origin == m_pressOrigin && RoundToInt(std::sqrt(double(dx * dx + dy * dy))) <= 2) {
        CPhoObj* hit = nullptr;
        for (auto it = m_objects.rbegin(); it != m_objects.rend() && hit == nullptr; ++it)
            if (IsObjectHitAt(*it, press.x, press.y)) hit = *it;
        if (additive) {
            if (hit != nullptr) {
                const auto in = std::find(m_selection.begin(), m_selection.end(), hit);
                if (in != m_selection.end()) {
                    m_selection.erase(in);
                } else {
                    m_selection.push_back(hit);
                }
                UpdateSelectionBounds();
            }
        } else {
            ClearSelection();
            if (hit != nullptr) {
                m_selection.assign(1, hit);
                m_selectionRect = hit->GetRect();
            }
        }
    } else {
        const CPoint now = ViewToPhoto(m_mousePoint.x, m_mousePoint.y);
        CRect band(std::min(press.x, now.x), std::min(press.y, now.y), std::max(press.x, now.x),
                   std::max(press.y, now.y));
        if (!additive) ClearSelection();
        for (CPhoObj* object : m_objects) {
            if (!IsObjectInsideRect(object, band)) continue;
            const auto in = std::find(m_selection.begin(), m_selection.end(), object);
            // An additive band toggles: enclosed objects that were selected drop out, and the
            // others join.
            if (additive && in != m_selection.end()) {
                m_selection.erase(in);
            } else {
                m_selection.push_back(object);
            }
        }
        UpdateSelectionBounds();
    }
    m_handle = -1;
    return !m_selection.empty();
}

INTERIM bool CPhotoEditCtrl::SelectAtPoint(int x, int y, bool additive, bool cycle) {
    m_pressPoint = m_mousePoint = CPoint(x, y);
    m_pressOrigin = m_origin;
    m_pressFramedOrigin = m_framedOrigin;
    return SelectAtMouseUp(additive, cycle);
}

INTERIM void CPhotoEditCtrl::AddStrokePoint(CPoint point) {
    // Skips a point equal to the last one, so a resting pointer adds nothing; the same point may
    // still return later in the stroke.
    if (m_strokePoints.empty() || m_strokePoints.back() != point) m_strokePoints.push_back(point);
}

INTERIM void CPhotoEditCtrl::FinishFreehand() { m_strokePoints.clear(); }

INTERIM void CPhotoEditCtrl::FinishLine() { m_strokePoints.clear(); }

INTERIM void CPhotoEditCtrl::FinishBrushStroke() { m_strokePoints.clear(); }

INTERIM void CPhotoEditCtrl::PressBrush(UINT, CPoint) {}

INTERIM void CPhotoEditCtrl::MoveBrush(CPoint) {}

INTERIM void CPhotoEditCtrl::MoveStroke(UINT, CPoint point) {
    if (m_tracking == 5 && m_drawing) AddStrokePoint(point);
    if (m_tracking == 6) {
        // Keeps the start and the latest end: with S and P1 stored, a move to P2 drops P1 and
        // leaves S and P2. An empty list stays empty.
        if (m_strokePoints.size() == 2) m_strokePoints.pop_back();
        if (m_strokePoints.size() == 1) m_strokePoints.push_back(point);
    }
}

INTERIM void CPhotoEditCtrl::CancelBrushStroke() {
    m_drawing = false;
    m_strokePoints.clear();
}

INTERIM void CPhotoEditCtrl::ForgetCloneSource() {
    m_cloneOffset = CPoint(0, 0);
    m_cloneSourceSet = false;
}

INTERIM void CPhotoEditCtrl::AddBoxObject() {}
