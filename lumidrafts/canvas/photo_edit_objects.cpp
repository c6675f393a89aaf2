// The canvas's objects and their selection: the object tests, the selection services, the handle
// hit test and the cursor it chooses, moving and resizing the selection, the stacking order, the
// queries behind the editor's menus and the recorded object commands (codes 89 to 94).
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/rotate_tracker.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The bounding box of the object's rectangle turned by its angle.
CRect TurnedBounds(const CPhoObj* object) {
    const CRect rect = object->GetRect();
    // Gdiplus::Rect holds a position and a size, so the way back adds them: X 10 and Width 40 give
    // a right edge of 50.
    const Gdiplus::Rect turned =
        RotatedBoundsRect(Gdiplus::Rect(rect.left, rect.top, rect.Width(), rect.Height()), object->GetAngle());
    return CRect(turned.X, turned.Y, turned.X + turned.Width, turned.Y + turned.Height);
}

// The desktop theme's cursor standing for each of the program's cursor resources.
const char* CursorName(int id) {
    switch (id) {
    case 2220: return "grab";
    case 2221: return "grabbing";
    case 2224: return "move";
    case 2225: return "nwse-resize";
    case 2226: return "nesw-resize";
    case 2227: return "ns-resize";
    case 2228: return "ew-resize";
    case 2229: return "crosshair";
    case 2230: return "not-allowed";
    case 2232: return "alias";
    case 2233: return "no-drop";
    case 2234: return "copy";
    case 2235: return "cell";
    // Id 2223, which HandleCursor and UpdateCursor choose when no special shape applies, has no
    // case of its own and ends here.
    default: return "default";
    }
}

// Opposite corners share a cursor, and so do opposite sides, because they resize along the same
// line. The object's angle plays no part, and -1 (no handle) falls to 2223.
int HandleCursor(int handle) {
    switch (handle) {
    case 0:
    case 2: return 2225;
    case 1:
    case 3: return 2226;
    case 4:
    case 6: return 2227;
    case 5:
    case 7: return 2228;
    case 8: return 2224;
    case 9: return 2232;
    case 12: return 2234;
    case 14: return 2233;
    default: return 2223;
    }
}

// Handles 0 to 3 run clockwise from the top left corner. ResizeRectByHandle keeps a ratio for
// these alone, since a side handle moves a single edge.
bool IsCornerHandle(int handle) { return handle >= 0 && handle <= 3; }

}  // namespace

// ---- object tests

bool CPhotoEditCtrl::IsObjectOfType(const CPhoObj* object, int type) {
    return object != nullptr && object->GetType() == type;
}

// Takes photo coordinates, so callers convert view positions first. A null or undrawable object
// counts as not hit.
bool CPhotoEditCtrl::IsObjectHitAt(const CPhoObj* object, int x, int y) {
    return object != nullptr && object->IsDrawable() && object->HitTest(x, y);
}

bool CPhotoEditCtrl::IsObjectInsideRect(const CPhoObj* object, const CRect& rect) {
    if (object == nullptr || !object->IsDrawable()) return false;
    const CRect bounds = TurnedBounds(object);
    // Coinciding edges count as inside. The turned bounds must fit, so a tilted object can need a
    // larger band than its plain rectangle would.
    return bounds.left >= rect.left && bounds.top >= rect.top && bounds.right <= rect.right &&
           bounds.bottom <= rect.bottom;
}

bool CPhotoEditCtrl::IsObjectOverlappingRect(const CPhoObj* object, const CRect& rect) {
    if (object == nullptr || !object->IsDrawable()) return false;
    CRect common;
    // IntersectRect answers FALSE for an empty common area, so two rectangles that merely share an
    // edge do not overlap.
    return common.IntersectRect(TurnedBounds(object), rect) != FALSE;
}

// ---- selection services

void CPhotoEditCtrl::SaveSelectedRects() {
    // MoveSelection adds the whole drag offset to these saved rectangles, so they must be taken
    // before the drag changes an object.
    for (CPhoObj* object : m_selection) object->SaveRect();
}

// The saved state is the "before" half of the records that RecordSelectedObjectStates builds, so
// it must be taken ahead of the change.
void CPhotoEditCtrl::SaveSelectedStates() {
    for (CPhoObj* object : m_selection) object->SaveState();
}

void CPhotoEditCtrl::RestoreSelectedStates() {
    for (CPhoObj* object : m_selection) object->SetData(object->GetSavedState());
}

void CPhotoEditCtrl::ApplyAnchorToObject(CPhoObj* object) {
    if (object != nullptr) object->ApplyAnchor(this);
}

void CPhotoEditCtrl::ClearSelection() {
    m_selection.clear();
    m_selectionRect = CRect(0, 0, 0, 0);
}

// The objects leave the draw list but stay in m_ownedObjects, so the pointers in recorded object
// lists are not freed here.
void CPhotoEditCtrl::RemoveSelectedObjects() {
    for (CPhoObj* object : m_selection)
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
    ClearSelection();
}

// Empties the draw list alone: m_ownedObjects keeps its entries, and the selection is left to the
// caller.
void CPhotoEditCtrl::ClearObjects() { m_objects.clear(); }

// The canvas takes ownership of the pointer here. The object goes to the end of m_objects, which
// is the top of the stack, and becomes the single selection.
void CPhotoEditCtrl::AddObject(CPhoObj* object) {
    if (object == nullptr) return;
    m_ownedObjects.push_back(object);
    m_objects.push_back(object);
    SelectObject(object, false);
}

// Without toggle, a null or unlisted object clears the selection, which SelectAtMouseUp uses for a
// click on empty ground. With toggle, such an object leaves the selection as it was. Either way
// m_handle is reset.
bool CPhotoEditCtrl::SelectObject(CPhoObj* object, bool toggle) {
    const bool listed = std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
    m_handle = -1;
    if (toggle) {
        if (!listed) return false;
        auto at = std::find(m_selection.begin(), m_selection.end(), object);
        if (at != m_selection.end()) {
            m_selection.erase(at);
        } else {
            m_selection.push_back(object);
        }
        UpdateSelectionBounds();
        // Toggling off the last selected object answers false, since the result tells whether
        // anything is still selected.
        return !m_selection.empty();
    }
    ClearSelection();
    if (!listed) return false;
    m_selection.push_back(object);
    m_selectionRect = object->GetRect();
    m_selectedStart = object->GetStartPoint();
    m_selectedEnd = object->GetEndPoint();
    return true;
}

bool CPhotoEditCtrl::SelectTopObject() { return !m_objects.empty() && SelectObject(m_objects.back(), false); }

// The pending object is not in m_objects, so SelectObject would refuse it; the same selection
// fields are filled directly instead.
bool CPhotoEditCtrl::SelectPendingObject() {
    if (m_pendingObject == nullptr) return false;
    m_handle = -1;
    m_selection.assign(1, m_pendingObject);
    m_selectionRect = m_pendingObject->GetRect();
    m_selectedStart = m_pendingObject->GetStartPoint();
    m_selectedEnd = m_pendingObject->GetEndPoint();
    return true;
}

bool CPhotoEditCtrl::SelectAtMouseUp(bool additive, bool cycle) {
    const CPoint press = ViewToPhotoAtPress(m_pressPoint.x, m_pressPoint.y);
    auto hitAtPress = [&](const CPhoObj* object) { return IsObjectHitAt(object, press.x, press.y); };

    if (cycle && m_selection.size() == 1) {
        const auto at = std::find(m_objects.begin(), m_objects.end(), m_selection.front());
        if (at != m_objects.end()) {
            // Downward from just below the selected object, then from the top down to just above it.
            const auto below = std::make_reverse_iterator(at);
            // The reverse iterator made from at refers to the element before it, so the search
            // starts just below the selected object. With A, B, C, D from bottom to top and B
            // selected, the order is A, then D, then C.
            auto found = std::find_if(below, m_objects.rend(), hitAtPress);
            if (found == m_objects.rend()) {
                found = std::find_if(m_objects.rbegin(), std::prev(below), hitAtPress);
                // std::prev(below) is the selected object itself, which ends the second search
                // without being tested. Reaching it means no hit, so it is mapped to rend() for
                // the check below.
                if (found == std::prev(below)) found = m_objects.rend();
            }
            // The press handling that cycles still holds its handle.
            const int handle = m_handle;
            // SelectObject resets m_handle, hence the copy taken before the call and put back
            // after it. With no hit the old selection stays.
            if (found != m_objects.rend()) SelectObject(*found, false);
            m_handle = handle;
            return !m_selection.empty();
        }
    }

    const int dx = m_mousePoint.x - m_pressPoint.x, dy = m_mousePoint.y - m_pressPoint.y;
    // The differences are widened to double before squaring, so a long drag cannot overflow an int
    // product. A changed m_origin rules out a click even if the pointer itself did not move.
    const bool click = m_origin == m_pressOrigin && RoundToInt(std::sqrt(double(dx) * dx + double(dy) * dy)) <= 2;
    if (click) {
        const auto top = std::find_if(m_objects.rbegin(), m_objects.rend(), hitAtPress);
        CPhoObj* hit = top != m_objects.rend() ? *top : nullptr;
        if (additive) {
            if (hit != nullptr) SelectObject(hit, true);
        } else {
            SelectObject(hit, false);
        }
    } else {
        const CPoint now = ViewToPhoto(m_mousePoint.x, m_mousePoint.y);
        CRect band(press.x, press.y, now.x, now.y);
        // A drag up or to the left gives swapped edges, and the inside test needs left <= right
        // and top <= bottom.
        band.NormalizeRect();
        if (additive) {
            for (CPhoObj* object : m_objects) {
                if (!IsObjectInsideRect(object, band)) continue;
                const auto at = std::find(m_selection.begin(), m_selection.end(), object);
                if (at != m_selection.end()) {
                    // An enclosed object that is already selected drops out, so repeating the same
                    // additive band undoes it.
                    m_selection.erase(at);
                } else {
                    m_selection.push_back(object);
                }
            }
            UpdateSelectionBounds();
        } else {
            // The selection is rebuilt in stacking order, lowest first, so m_selection.front() is
            // the lowest enclosed object.
            ClearSelection();
            for (CPhoObj* object : m_objects)
                if (IsObjectInsideRect(object, band)) m_selection.push_back(object);
            UpdateSelectionBounds();
        }
    }
    m_handle = -1;
    return !m_selection.empty();
}

// Press and mouse position are made equal, and so are the origins, so SelectAtMouseUp sees a
// distance of 0 and takes the cycle or click path rather than the band.
bool CPhotoEditCtrl::SelectAtPoint(int x, int y, bool additive, bool cycle) {
    m_pressPoint = m_mousePoint = CPoint(x, y);
    m_pressOrigin = m_origin;
    m_pressFramedOrigin = m_framedOrigin;
    return SelectAtMouseUp(additive, cycle);
}

void CPhotoEditCtrl::ClearSelectionAndPending() {
    // The selection may hold the pending object (see SelectPendingObject), so it is emptied before
    // that object is deleted.
    ClearSelection();
    DeletePendingObject();
    Invalidate(TRUE);
}

// Takes ownership of the listed objects and skips null entries. Unlike AddPictureObject, it opens
// no step and selects nothing.
void CPhotoEditCtrl::AddObjects(const std::vector<CPhoObj*>& list) {
    ClearSelection();
    for (CPhoObj* object : list) {
        if (object == nullptr) continue;
        m_ownedObjects.push_back(object);
        m_objects.push_back(object);
        object->ApplyAnchor(this);
    }
    UpdateNavigatorThumb();
    Invalidate(TRUE);
}

// The int argument is not used; the record goes to the first selected object. No step is opened
// here, in contrast to ApplySelectedObjectData.
void CPhotoEditCtrl::SetSelectedObjectData(int, const std::string& record) {
    if (m_selection.empty()) return;
    m_selection.front()->SetData(record);
    m_selection.front()->ApplyAnchor(this);
    UpdateSelectionBounds();
    Invalidate(TRUE);
}

// Acts on the first selected object whatever the int argument says. The bounds are recomputed
// afterwards because the placement can move the object.
void CPhotoEditCtrl::PlaceSelectedObjectAtAnchor(int, int anchor, int dx, int dy) {
    if (m_selection.empty()) return;
    m_selection.front()->PlaceAtAnchor(this, anchor, dx, dy);
    UpdateSelectionBounds();
    Invalidate(TRUE);
}

void CPhotoEditCtrl::CentreObjectInView(CPhoObj* object) {
    if (object == nullptr) return;
    const CSize client = GetClientSize();
    const CPoint a = ViewToPhoto(0, 0), b = ViewToPhoto(client.cx, client.cy);
    CRect rect = object->GetRect();
    const int width = rect.Width(), height = rect.Height();
    // If the view shows photo columns 100 to 500 and the object is 60 wide, left is (100 + 500 -
    // 60) / 2 = 270, so its centre falls on 300.
    const int left = (a.x + b.x - width) / 2, top = (a.y + b.y - height) / 2;
    object->SetRect(CRect(left, top, left + width, top + height));
}

// ---- moving and resizing

CRect CPhotoEditCtrl::MoveSelection() {
    // The offset covers the drag as a whole and is added to the saved rectangles, so repeated
    // mouse moves do not pile up.
    const CPoint offset = DragOffset();
    const int dx = offset.x, dy = offset.y;
    CRect moved = m_savedSelectionRect;
    moved.OffsetRect(dx, dy);
    CRect common;
    // An empty limit means no limit. Otherwise the group must keep some area in common with it; a
    // move that would lose contact is dropped as a whole, and the current rectangle is returned.
    if (!m_moveLimitRect.IsRectEmpty() && !common.IntersectRect(moved, m_moveLimitRect)) return m_selectionRect;
    for (CPhoObj* object : m_selection) {
        CRect rect = object->GetSavedRect();
        rect.OffsetRect(dx, dy);
        object->SetRect(rect);
        object->UpdateAnchorOffset(this);
    }
    // m_selectionRect is not changed here; the caller gets the new rectangle and has to store it.
    return moved;
}

CRect CPhotoEditCtrl::NudgeSelection(UINT arrowKey) {
    // The step is one view pixel measured in the photo, but at least 1, so that a nudge still
    // moves something when a photo pixel covers several view pixels.
    const int step = std::max<int>(1, ViewLengthToPhoto(1, 1).cx);
    int dx = 0, dy = 0;
    switch (arrowKey) {
    case VK_UP: dy = -step; break;
    case VK_DOWN: dy = step; break;
    case VK_LEFT: dx = -step; break;
    case VK_RIGHT: dx = step; break;
    default: break;
    }
    CRect moved = m_selectionRect;
    moved.OffsetRect(dx, dy);
    CRect common;
    if (!m_moveLimitRect.IsRectEmpty() && !common.IntersectRect(moved, m_moveLimitRect)) return m_selectionRect;
    // Starts from the current rectangles, not the saved ones, so that successive key presses add
    // up.
    for (CPhoObj* object : m_selection) {
        CRect rect = object->GetRect();
        rect.OffsetRect(dx, dy);
        object->SetRect(rect);
        object->UpdateAnchorOffset(this);
    }
    return moved;
}

// Works out the new rectangle from the saved one and the whole drag, without changing any object.
// Handles 0 to 3 are the corners clockwise from top left, and 4 to 7 are the top, right, bottom
// and left sides.
CRect CPhotoEditCtrl::ResizeRectByHandle(int ratioX, int ratioY, bool free, float angle, bool clamp) const {
    const int L = m_savedSelectionRect.left, T = m_savedSelectionRect.top;
    const int R = m_savedSelectionRect.right, B = m_savedSelectionRect.bottom;
    // Both points in photo space, unrounded, so that a turned drag keeps its length.
    double px = double(m_pressPoint.x - m_pressFramedOrigin.x) / m_zoom;
    // Each point uses the origin of its own moment, so scrolling during the drag counts as
    // movement. At zoom 0.5, a pointer move of 30 view pixels is 60 photo pixels.
    double py = double(m_pressPoint.y - m_pressFramedOrigin.y) / m_zoom;
    double cx = double(m_mousePoint.x - m_framedOrigin.x) / m_zoom;
    double cy = double(m_mousePoint.y - m_framedOrigin.y) / m_zoom;
    if (angle != 0.0f) {
        // Turning both points back by the angle about the saved centre expresses the drag along
        // the object's own axes. For an object turned by 90 degrees, a drag of 10 straight down
        // becomes dx = 10, dy = 0, which moves its right edge.
        const double a = -double(angle) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        const double ox = (L + R) / 2.0, oy = (T + B) / 2.0;
        auto turn = [&](double& x, double& y) {
            const double rx = x - ox, ry = y - oy;
            x = ox + rx * c - ry * s;
            y = oy + rx * s + ry * c;
        };
        turn(px, py);
        turn(cx, cy);
    }
    const int dx = RoundToInt(cx - px), dy = RoundToInt(cy - py);

    CRect r(L, T, R, B);
    const int handle = m_handle;
    // An edge stops one pixel short of its opposite, so the rectangle cannot flip or become empty
    // here. With L = 10, R = 50 and dx = 100, left becomes 49.
    if (handle == 0 || handle == 3 || handle == 7) r.left = std::min(L + dx, R - 1);
    if (handle == 1 || handle == 2 || handle == 5) r.right = std::max(R + dx, L + 1);
    if (handle == 0 || handle == 1 || handle == 4) r.top = std::min(T + dy, B - 1);
    if (handle == 2 || handle == 3 || handle == 6) r.bottom = std::max(B + dy, T + 1);

    const CSize photo = GetPhotoSize();
    auto limit = [&](CRect& rect) {
        rect.left = ClampInt(rect.left, 0, photo.cx);
        rect.right = ClampInt(rect.right, 0, photo.cx);
        rect.top = ClampInt(rect.top, 0, photo.cy);
        rect.bottom = ClampInt(rect.bottom, 0, photo.cy);
    };
    if (clamp) limit(r);
    // A free resize, a side handle or a ratio without positive parts ends here with the edges as
    // dragged.
    if (free || !IsCornerHandle(handle) || ratioX <= 0 || ratioY <= 0) return r;

    // The anchor is the corner opposite the handle; the dependent side moves away from it.
    const bool anchorLeft = handle == 1 || handle == 2, anchorTop = handle == 2 || handle == 3;
    auto setHeight = [&](CRect& rect, int height) {
        if (anchorTop) {
            rect.bottom = rect.top + height;
        } else {
            rect.top = rect.bottom - height;
        }
    };
    auto setWidth = [&](CRect& rect, int width) {
        if (anchorLeft) {
            rect.right = rect.left + width;
        } else {
            rect.left = rect.right - width;
        }
    };
    const int width = r.Width(), height = r.Height();
    const int impliedWidth = MulDiv(height, ratioX, ratioY), impliedHeight = MulDiv(width, ratioY, ratioX);
    // The side that is too short for the ratio grows, so the result covers the dragged rectangle.
    // At 4:3, a drag to 200 x 120 implies a width of 160, which is less than 200, so the height
    // becomes 150; 200 x 180 implies 240, so the width grows.
    if (impliedWidth < width) {
        setHeight(r, impliedHeight);
    } else {
        setWidth(r, impliedWidth);
    }
    if (clamp) {
        const CRect before = r;
        // The first limit kept both sides within the photo, so only the side that just grew can be
        // cut now. The other side is then derived from it again: at 2:1, a width cut from 150 to
        // 100 gives a height of 50.
        limit(r);
        if (r.Width() != before.Width()) {
            setHeight(r, MulDiv(r.Width(), ratioY, ratioX));
        } else if (r.Height() != before.Height()) {
            setWidth(r, MulDiv(r.Height(), ratioX, ratioY));
        }
    }
    return r;
}

// The natural size serves as the ratio. A group is resized without an angle, and the result is not
// clamped, so objects may reach beyond the photo.
CRect CPhotoEditCtrl::ResizeObjectRect(int naturalWidth, int naturalHeight, bool free) const {
    const float angle = m_selection.size() == 1 ? m_selection.front()->GetAngle() : 0.0f;
    return ResizeRectByHandle(naturalWidth, naturalHeight, free, angle, false);
}

// ---- handles and cursor

int CPhotoEditCtrl::HitTestHandle(int x, int y) const {
    if (m_mode == kModeCrop) {
        if (m_selectionRect.IsRectEmpty()) return -1;
        const CRect view = PhotoRectToView(m_selectionRect);
        return CRotateTracker(view, CRotateTracker::kNoOutline | CRotateTracker::kHandles, 0.0f).HitTest(x, y);
    }
    if (m_selection.size() != 1) {
        const CPoint at = ViewToPhoto(x, y);
        // With several objects selected there are no resize handles: a hit on one of them counts
        // as the middle, and -1 covers a miss or an empty selection.
        for (const CPhoObj* object : m_selection)
            if (IsObjectHitAt(object, at.x, at.y)) return CRotateTracker::hitMiddle;
        return -1;
    }
    const CPhoObj* object = m_selection.front();
    // The two style sets differ in bit 0x40 alone, which is added for objects that can rotate.
    const unsigned style = m_trackerStyle | (object->CanRotate() ? 0x52u : 0x12u);
    return CRotateTracker(PhotoRectToView(m_selectionRect), style, object->GetAngle()).HitTest(x, y);
}

// A pan already under way counts even without a photo. The held space key starts to count when
// nothing is being tracked, so it does not interrupt a drag.
bool CPhotoEditCtrl::PanApplies() const {
    if (m_panning) return true;
    if (!HasPhoto()) return false;
    return m_mode == kModeNone || (m_tracking == 0 && m_spaceHeld);
}

// The first matching case wins: a running pan or navigator drag, then a possible pan, then the
// navigator's own areas, and after these the mode. The navigator areas are skipped during a drag,
// so the cursor does not change when the pointer crosses them.
void CPhotoEditCtrl::UpdateCursor(UINT flags, int x, int y) {
    int id = 2229;
    const bool dragging = m_tracking != 0 || m_panning || m_navigatorDrag;
    if (m_navigatorDrag || m_panning) {
        id = 2221;
    } else if (PanApplies()) {
        id = 2220;
    } else if (!dragging && NavigatorShown() && HitNavigatorThumbnail(x, y)) {
        id = 2220;
    } else if (!dragging && NavigatorShown() && (HitNavigatorHideButton(x, y) || HitNavigatorShowButton(x, y))) {
        id = 2223;
    } else if (m_mode == kModeNone) {
        id = 2230;
    } else if (m_mode == kModeCrop || m_mode == kModeObject) {
        // During a drag the grabbed handle decides, even if the pointer has left it. Before a
        // drag, Shift suppresses the handle test and gives the default cursor.
        const int handle = m_tracking != 0 ? m_handle : (flags & MK_SHIFT) != 0 ? -1 : HitTestHandle(x, y);
        id = HandleCursor(handle);
    } else if (m_mode == kModeFreehand || m_mode == kModeLine || m_mode == kModeShape || m_mode == kModeBrush) {
        id = (((flags & MK_CONTROL) != 0 && m_tracking == 0) || m_tracking == 9) ? 2235 : 2229;
    } else if (m_mode == kModeColourPicker) {
        id = 2235;
    }
    SetCursorById(id);
}

void CPhotoEditCtrl::SetCursorById(int id) {
    // The id is kept even without a window, because OnSetCursor sets the same cursor again when
    // Windows asks for it.
    m_cursorId = id;
    if (GetSafeHwnd() != nullptr) ::SetCursor(LoadCursor(nullptr, CursorName(id)));
}

BOOL CPhotoEditCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (m_cursorId == 0) return CWnd::OnSetCursor(window, hitTest, message);
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursorId)));
    // TRUE ends the message here; passing it on would let the default handling put the window
    // class cursor back.
    return TRUE;
}

void CPhotoEditCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    if (m_actionListener != nullptr) {
        // Editing the selected object's properties takes precedence over cropping, so one double
        // click sends at most one action.
        if (CanEditProperties()) {
            m_actionListener->OnAction(this, "objprop", "");
        } else if (m_mode == kModeCrop && !m_selectionRect.IsRectEmpty()) {
            m_actionListener->OnAction(this, "crop", "");
        }
    }
    CWnd::OnLButtonDblClk(flags, point);
}

// ---- stacking order

void CPhotoEditCtrl::SendSelectedToBack() {
    if (m_selection.size() != 1) return;
    const auto at = std::find(m_objects.begin(), m_objects.end(), m_selection.front());
    if (at == m_objects.end()) return;
    const CRect rect = (*at)->GetRect();
    const auto lowest =
        std::find_if(m_objects.begin(), at, [&](const CPhoObj* other) { return IsObjectOverlappingRect(other, rect); });
    // Moves the object just below the lowest one it overlaps, not to the very bottom. With A, B,
    // C, D and D overlapping B alone, the order becomes A, D, B, C. Without an overlap lowest
    // equals at, and nothing moves.
    if (lowest != at) std::rotate(lowest, at, at + 1);
}

void CPhotoEditCtrl::BringSelectedToFront() {
    if (m_selection.size() != 1) return;
    const auto found = std::find(m_objects.rbegin(), m_objects.rend(), m_selection.front());
    if (found == m_objects.rend()) return;
    // base() of a reverse iterator refers to the element after it, so one step back gives the
    // forward position of the same object.
    const auto at = std::prev(found.base());
    const CRect rect = (*at)->GetRect();
    const auto highest = std::find_if(m_objects.rbegin(), found,
                                      [&](const CPhoObj* other) { return IsObjectOverlappingRect(other, rect); });
    if (highest == found) return;
    // highest.base() is the position just above the highest overlapping object, which ends the
    // rotated range. With A, B, C, D and A overlapping C, the order becomes B, C, A, D.
    std::rotate(at, at + 1, highest.base());
}

// ---- queries

bool CPhotoEditCtrl::HasObjects() const { return HasPhoto() && !m_objects.empty(); }

bool CPhotoEditCtrl::HasSelection() const { return HasPhoto() && !m_selection.empty(); }

bool CPhotoEditCtrl::HasSingleSelection() const { return HasPhoto() && m_selection.size() == 1; }

// The last entry of m_objects is the top one, so an object already there cannot go further.
bool CPhotoEditCtrl::CanBringForward() const {
    return HasSingleSelection() && m_objects.size() >= 2 && m_objects.back() != m_selection.front();
}

bool CPhotoEditCtrl::CanSendBackward() const {
    return HasSingleSelection() && m_objects.size() >= 2 && m_objects.front() != m_selection.front();
}

bool CPhotoEditCtrl::CanEditProperties() const {
    if (!HasSingleSelection()) return false;
    const int type = m_selection.front()->GetType();
    // The range check also turns away kinds outside kPicture to kBox; freehand strokes and lines
    // are excluded by name.
    return type != CPhoObj::kFreehand && type != CPhoObj::kLine && type >= CPhoObj::kPicture && type <= CPhoObj::kBox;
}

bool CPhotoEditCtrl::CanRotateSelection() const { return HasSingleSelection() && m_selection.front()->CanRotate(); }

bool CPhotoEditCtrl::CanMirrorSelection() const { return HasSingleSelection() && m_selection.front()->CanMirror(); }

bool CPhotoEditCtrl::CanAnchorSelected() const { return m_batchMode && HasSingleSelection(); }

bool CPhotoEditCtrl::CanDeactivateSelection() const { return m_batchMode && m_selection.size() == 1; }

bool CPhotoEditCtrl::HasRichTextObject() const {
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [](const CPhoObj* object) { return IsObjectOfType(object, CPhoObj::kRichText); });
}

// 0 stands for no single selection, so none and several selected look the same to the caller.
int CPhotoEditCtrl::GetSelectedObjectType() const {
    return m_selection.size() == 1 ? m_selection.front()->GetType() : 0;
}

bool CPhotoEditCtrl::GetSelectedObjectRect(CRect* out) const {
    if (out == nullptr || m_selection.size() != 1) return false;
    *out = m_selection.front()->GetRect();
    return true;
}

std::string CPhotoEditCtrl::GetSelectedObjectData(int) const {
    return m_selection.empty() ? std::string() : m_selection.front()->GetData();
}

// A picture's image keeps its size when the picture is resized (its natural size follows the
// resize); other kinds hold no image of their own and answer their natural size.
CSize CPhotoEditCtrl::GetSelectedObjectImageSize() const {
    if (m_selection.empty()) return CSize(0, 0);
    if (const auto* picture = dynamic_cast<const CClipartObj*>(m_selection.front()))
        return CSize(picture->GetImage().GetWidth(), picture->GetImage().GetHeight());
    return m_selection.front()->GetNaturalSize();
}

// ---- recorded object commands

void CPhotoEditCtrl::RecordSelectedObjectStates() {
    m_state.objectChanges.clear();
    // Each record holds the object, its saved state and its data as it is now. The caller must
    // have saved the states before the change, or both halves would not describe the same edit.
    for (CPhoObj* object : m_selection)
        m_state.objectChanges.push_back({object, object->GetSavedState(), object->GetData()});
}

void CPhotoEditCtrl::RecordObjectMove(bool merge) {
    // A move that can be merged updates the records of the existing step instead of opening a new
    // one, so a run of small moves can share one step.
    if (merge && CanMergeObjectMove()) {
        UpdateObjectRecords();
    } else if (m_objects.empty() || !OpenStep(89)) {
        return;
    }
    Refresh(false);
}

void CPhotoEditCtrl::RecordObjectResize() {
    if (m_objects.empty() || !OpenStep(90)) return;
    Refresh(false);
}

void CPhotoEditCtrl::RotateSelectedObject(float angle, bool snap) {
    if (m_selection.size() != 1 || !m_selection.front()->CanRotate()) return;
    CPhoObj* object = m_selection.front();
    // The states are saved before the step is opened and the object changed; the later
    // UpdateObjectRecords call comes after the new values are in place.
    SaveSelectedStates();
    if (!OpenStep(91)) return;
    if (!snap) {
        object->SetAngle(angle);
    } else if (object->GetType() == CPhoObj::kPicture) {
        // Nearest quarter turn (halves up), the picture scaled to cover the photo.
        const int quarter = int(angle + 45.0f + 3600.0f) / 90 * 90 % 360;
        // The picture's own image size, not its natural size, which follows a resize.
        const CSize image = GetSelectedObjectImageSize();
        const CSize photo = GetPhotoSize();
        const int w = std::max<int>(1, image.cx), h = std::max<int>(1, image.cy);
        // For an angle of 50, quarter is int(3695) / 90 * 90 % 360 = 90. The added 3600 keeps
        // small negative angles positive: -30 gives 3615 and ends at 0.
        const bool across = quarter == 90 || quarter == 270;
        // SetRect takes the unturned rectangle, so for a quarter turn on its side the photo's
        // width and height change places.
        const int bw = across ? photo.cy : photo.cx, bh = across ? photo.cx : photo.cy;
        const double scale =
            double(w) / h < double(bw) / std::max(1, bh) ? double(bw) / w * 100.0 : double(bh) / h * 100.0;
        const int percent = RoundToInt(scale);
        // The larger scale was chosen, so the picture covers the photo apart from rounding. A 300
        // x 200 image turned by 90 on a 600 x 400 photo gets 300 per cent, or 900 x 600 before
        // turning. The product is 64 bits wide to avoid overflow.
        const int width = std::max(1, int(int64_t(w) * percent / 100)),
                  height = std::max(1, int(int64_t(h) * percent / 100));
        const int left = (photo.cx - width) / 2, top = (photo.cy - height) / 2;
        object->SetRect(CRect(left, top, left + width, top + height));
        object->SetAngle(float(quarter));
        // Keeps the size just set but moves the picture from the photo's centre to the centre of
        // the visible part.
        CentreObjectInView(object);
        // Selecting the object again brings m_selectionRect and the stored start and end points in
        // line with its new rectangle.
        SelectObject(object, false);
    }
    UpdateSelectionBounds();
    m_state.objectSnapshot = m_objects;
    UpdateObjectRecords();
    Refresh(false);
}

void CPhotoEditCtrl::SetSelectedObjectAnchor(int anchor) {
    // Anchors can be set in batch mode alone, the same condition that CanAnchorSelected reports.
    if (!m_batchMode || m_selection.size() != 1) return;
    SaveSelectedStates();
    if (!OpenStep(92)) return;
    m_selection.front()->SetAnchor(anchor);
    // The offset is worked out after SetAnchor, because it belongs to the new anchor.
    m_selection.front()->UpdateAnchorOffset(this);
    UpdateObjectRecords();
    Refresh(false);
}

void CPhotoEditCtrl::ToggleSelectedObjectMirror() {
    if (m_selection.size() != 1 || !m_selection.front()->CanMirror()) return;
    SaveSelectedStates();
    // If the step cannot be opened, the mirror state stays as it was, so no change goes
    // unrecorded.
    if (!OpenStep(92)) return;
    m_selection.front()->SetMirror(!m_selection.front()->GetMirror());
    UpdateObjectRecords();
    Refresh(false);
}

void CPhotoEditCtrl::ApplySelectedObjectData(const std::string& record) {
    if (m_selection.size() != 1) return;
    SaveSelectedStates();
    if (!OpenStep(94)) return;
    // The data goes in before the anchor is applied, and both before the bounds and records are
    // updated, so that these see the object's final state.
    m_selection.front()->SetData(record);
    m_selection.front()->ApplyAnchor(this);
    UpdateSelectionBounds();
    UpdateObjectRecords();
    Refresh(false);
}
