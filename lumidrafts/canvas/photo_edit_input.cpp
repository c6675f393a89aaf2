// The canvas's mouse, keys and context menu: what a press, drag and release do in each tool mode,
// the keys (Escape puts a drag back, arrows nudge the selection as one history step, the space bar
// pans), the context menu of the selected objects and the events to the owner; and the wheel's
// zoom steps.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/popup_menu.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>

namespace {

// Menu item ids; the owner gets the action, not the id.
enum : int {
    kItemHide = 1,
    kItemBatchProperties = 2,
    // OnContextMenu gets the anchor back by subtracting this id: item 7 is anchor 4, the centre.
    kItemFirstAnchor = 3,  // 3-11: anchors 0-8
    kItemDelete = 12,
    kItemFront = 13,
    kItemBack = 14,
    kItemProperties = 15,
    // The offset from this id is the index into the two rotation tables, so item 19 has index 3
    // and means 90 degrees.
    kItemFirstRotate = 16,  // 16-23
    kItemMirror = 24,
};

// Runs parallel to kRotateAngles: the label "-90" stands for 270, because the angles are kept from
// 0 to below 360. The menu code counts on eight entries in both.
constexpr const char* kRotateLabels[] = {"0", "30", "45", "90", "180", "-90", "-45", "-30"};
constexpr int kRotateAngles[] = {0, 30, 45, 90, 180, 270, 315, 330};
// The row number is the anchor number, so the order of the rows is part of the meaning. Each row
// holds the key for the message pool and the English text used in its place.
constexpr const char* kAnchorKeys[][2] = {
    {"photoedit.menutopleft", "Top Left"},
    {"photoedit.menutop", "Top"},
    {"photoedit.menutopright", "Top Right"},
    {"photoedit.menuleft", "Left"},
    {"photoedit.menucenter", "Center"},
    {"photoedit.menuright", "Right"},
    {"photoedit.menubottomleft", "Bottom Left"},
    {"photoedit.menubottom", "Bottom"},
    {"photoedit.menubottomright", "Bottom Right"},
};

// The pool's text, or the built-in English one when the pool lacks the key.
std::string MenuText(const char* key, const char* builtIn) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    const std::string text = pool != nullptr ? DecodeTextEscapes(pool->Lookup(key)) : std::string();
    return text.empty() ? std::string(builtIn) : text;
}

bool IsArrow(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

}  // namespace

// Without a listener the action is dropped. The name carries the whole request, including a number
// where one is needed, as in "anchor 4".
void CPhotoEditCtrl::SendAction(const char* name, const std::string& argument) {
    if (m_actionListener != nullptr) m_actionListener->OnAction(this, name, argument);
}

void CPhotoEditCtrl::EditStateChanged() {
    if (m_editListener != nullptr) m_editListener->OnEditStateChanged(this);
}

void CPhotoEditCtrl::EditApplied() {
    if (m_editListener != nullptr) m_editListener->OnEditApplied(this);
}

// ---- press

void CPhotoEditCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // With the capture, moves and the release still arrive when the pointer leaves the window,
    // which dragging and autoscroll depend on.
    SetCapture();
    m_pressPoint = m_mousePoint = point;
    // The origins are frozen at the press. Panning and navigator drags are measured from the
    // first, and ViewToPhotoAtPress converts with the second.
    m_pressOrigin = m_origin;
    m_pressFramedOrigin = m_framedOrigin;
    m_mouseFlags = flags;
    const CRect before = m_selectionRect;

    // Set when the navigator takes the press, so that the tool under it does not react as well.
    bool navigator = false;
    if (NavigatorShown()) {
        if (HitNavigatorThumbnail(point.x, point.y)) {
            m_navigatorDrag = true;
            navigator = true;
        } else if (!m_navigatorHidden && HitNavigatorHideButton(point.x, point.y)) {
            m_navigatorHidden = true;
            navigator = true;
            Invalidate(FALSE);
        } else if (m_navigatorHidden && HitNavigatorShowButton(point.x, point.y)) {
            m_navigatorHidden = false;
            navigator = true;
            Invalidate(FALSE);
        }
    }
    // In these modes Ctrl with a press picks a colour from the photo instead of starting to draw.
    const bool picks = m_mode == kModeFreehand || m_mode == kModeLine || m_mode == kModeShape || m_mode == kModeBrush;
    if (navigator || !HasPhoto()) {
        // The navigator's own press, or nothing to work on.
    } else if (m_tracking == 0 && (flags & MK_CONTROL) != 0 && picks) {
        m_tracking = 9;
        PickColour(point.x, point.y);
    } else if (m_panning || PanApplies()) {
        m_panning = true;
    } else {
        switch (m_mode) {
        case kModeObject: PressObjectMode(flags, point); break;
        case kModeFreehand: FreehandPress(flags, point); break;
        case kModeLine: LinePress(point); break;
        // Nothing is tracked here; OnLButtonUp sends the "click" action once it knows that the
        // press was no pan and not on the navigator.
        case kModeClick: m_tracking = 0; break;
        case kModeCloneStamp: CloneStampPress(flags, point, IsKeyHeld(VK_MENU)); break;  // Alt: a new source
        case kModeBrush: BrushPress(flags, point); break;
        case kModeColourPicker:
            m_tracking = 9;
            PickColour(point.x, point.y);
            break;
        case kModeRedEye:
        case kModeMole:
        case kModeMosaic:
        case kModeCrop:
        case kModeShape: PressRectangleTool(point); break;
        default: break;
        }
    }

    // Saved after the tool has handled the press, because that may have changed the selection. The
    // release compares with these values to see whether anything moved, Escape restores the object
    // states, and OpenStep takes them as the "before" data.
    m_savedSelectionRect = m_selectionRect;
    SaveSelectedRects();
    SaveSelectedStates();
    if (m_selectionRect != before) Invalidate(FALSE);
    UpdateCursor(flags, point.x, point.y);
    SetFocus();
    if (m_mouseListener != nullptr) m_mouseListener->OnButtonDown(this);
}

// Decides what a press on objects starts, from the handle number: -1 is outside the selection, 0
// to 7 resize, 8 moves, 9 rotates, 12 duplicates and 14 deletes. Any other handle starts no drag.
void CPhotoEditCtrl::PressObjectMode(UINT flags, CPoint point) {
    m_pressOnSelection = true;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool selected = !m_selection.empty();
    auto selectUnderPress = [&] {
        m_handle = -1;
        const bool hit = SelectAtPoint(point.x, point.y, false, false);
        EditStateChanged();
        // An object found under the press can be dragged at once in the same movement; a press on
        // empty space starts a selection rectangle.
        m_tracking = hit ? 2 : 1;
    };
    // Shift keeps the existing selection: a press inside it can become a move, and any other press
    // draws a rectangle. Whether the selection grows or shrinks is settled at the release.
    if (shift) {
        m_handle = selected ? HitTestHandle(point.x, point.y) : -1;
        if (m_handle == 8) {
            m_tracking = 2;
        } else {
            m_handle = -1;
            m_tracking = 1;
        }
    } else if (!selected) {
        // Nothing was selected before, so the release of this click must not make ReleaseMove go
        // on to the next object below the one just picked.
        m_pressOnSelection = false;
        selectUnderPress();
    } else {
        m_handle = HitTestHandle(point.x, point.y);
        switch (m_handle) {
        case -1:
            ClearSelection();
            selectUnderPress();
            break;
        case 14:
            m_tracking = 0;
            // In batch mode the owner is asked to deactivate the object, and the canvas itself
            // deletes nothing. The duplicate handle does nothing in that mode.
            if (m_batchMode) {
                SendAction("objdeactivate");
            } else {
                DeleteSelectedObjects();
                EditApplied();
            }
            break;
        case 12:
            m_tracking = 0;
            if (!m_batchMode) {
                DuplicateSelectedObject();
                EditApplied();
            }
            break;
        case 8: m_tracking = 2; break;
        case 9: m_tracking = 4; break;
        default: m_tracking = m_handle >= 0 && m_handle <= 7 ? 3 : 0; break;
        }
    }
    StartAutoscroll();
}

void CPhotoEditCtrl::PressRectangleTool(CPoint point) {
    if (m_mode == kModeCrop) {
        // The crop rectangle stays after the release and has handles to adjust it. The other tools
        // only distinguish a press inside the current rectangle, which moves it, from one outside,
        // which starts a new one.
        m_handle = HitTestHandle(point.x, point.y);
        m_tracking = m_handle < 0 ? 1 : m_handle == 8 ? 2 : m_handle <= 7 ? 3 : 0;
    } else {
        // m_selectionRect is in photo coordinates, so the press has to be converted before the
        // test.
        const CPoint at = ViewToPhoto(point.x, point.y);
        m_tracking = m_selectionRect.PtInRect(at) ? 2 : 1;
    }
    StartAutoscroll();
}

// ---- move

void CPhotoEditCtrl::OnMouseMove(UINT flags, CPoint point) {
    m_mousePoint = point;
    m_mouseFlags = flags;
    if (m_navigatorDrag) {
        const CSize display = GetDisplaySize();
        double scale = 1.0;
        if (display.cx > display.cy) {
            if (m_thumbWidth > 0) scale = double(display.cx) / m_thumbWidth;
        } else if (m_thumbHeight > 0) {
            scale = double(display.cy) / m_thumbHeight;
        }
        const CPoint before = m_origin;
        // The signs are reversed because pulling the thumbnail to the right shows more of the
        // right side, for which the photo must move left.
        m_origin = CPoint(m_pressOrigin.x - RoundToInt((point.x - m_pressPoint.x) * scale),
                          m_pressOrigin.y - RoundToInt((point.y - m_pressPoint.y) * scale));
        KeepOriginInBounds();
        if (m_origin != before) Invalidate(FALSE);
        UpdateCursor(flags, point.x, point.y);
        // A navigator drag ends here: neither the tools nor the mouse listener see the movement.
        return;
    }
    if (m_panning) {
        const CPoint before = m_origin;
        // Measured from the origin at the press, not from the last move. Movement lost to clamping
        // therefore does not add up, and bringing the pointer back restores the old position.
        m_origin = CPoint(m_pressOrigin.x + point.x - m_pressPoint.x, m_pressOrigin.y + point.y - m_pressPoint.y);
        KeepOriginInBounds();
        if (m_origin != before) Invalidate(FALSE);
    }
    // Converted only after panning, which may just have changed the framed origin.
    const CPoint at = ViewToPhoto(point.x, point.y);
    // The values of m_tracking: 0 no drag, 1 drawing a rectangle, 2 moving, 3 resizing, 4
    // rotating, 5 free-hand drawing, 6 a line, 7 and 8 brush strokes, 9 picking a colour. The
    // press sets it, the release acts on it and resets it, and Escape sets it to 0. BrushMove is
    // called for 0 too, so it also gets moves without a stroke.
    switch (m_tracking) {
    case 0: BrushMove(flags, point); break;
    case 1: {
        // The fixed corner needs the origin of the press. If autoscroll has moved the framed
        // origin from 0 to -64 at zoom 1, a press at 100 would otherwise turn into 164 and the
        // corner would wander.
        const CPoint press = ViewToPhotoAtPress(m_pressPoint.x, m_pressPoint.y);
        const bool clamp = m_mode != kModeObject && m_mode != kModeShape;
        m_selectionRect = ConstrainRect(press.x, press.y, at.x, at.y, clamp);
        Invalidate(FALSE);
        break;
    }
    case 2:
        m_selectionRect = m_selection.empty() ? MoveRect() : MoveSelection();
        Invalidate(FALSE);
        break;
    case 3:
        // Without selected objects the tool's own rectangle is resized, with one object that
        // object is, and with several nothing changes.
        if (m_selection.empty()) {
            m_selectionRect = ResizeRect();
        } else if (m_selection.size() == 1) {
            CPhoObj* object = m_selection.front();
            const CSize natural = object->GetNaturalSize();
            CRect rect = ResizeObjectRect(natural.cx, natural.cy, object->IsFreeResize());
            if (object->IsAspectLocked() && natural.cx > 0 && natural.cy > 0) {
                // Handles 4 and 6 set the height and 5 and 7 the width; the other side follows
                // from the natural proportions. With a natural size of 200 x 100, a height of 80
                // gives 80 * 200 / 100 = 160. Multiplying first keeps the integer division from
                // losing the ratio. Handles 0 to 3 keep what ResizeObjectRect returned.
                if (m_handle == 4 || m_handle == 6) {
                    rect.right = rect.left + rect.Height() * natural.cx / natural.cy;
                } else if (m_handle == 5 || m_handle == 7) {
                    rect.bottom = rect.top + rect.Width() * natural.cy / natural.cx;
                }
            }
            // The rectangle is read back after SetRect, so both the comparison and m_selectionRect
            // use what the object really has, not what was requested.
            const CRect old = object->GetRect();
            object->SetRect(rect);
            if (object->GetRect() != old && !object->IsAspectLocked() && m_handle >= 4 && m_handle <= 7)
                object->UpdateNaturalSize();
            object->UpdateAnchorOffset(this);
            m_selectionRect = object->GetRect();
        }
        Invalidate(FALSE);
        break;
    case 4:
        if (m_selection.size() == 1) {
            CPhoObj* object = m_selection.front();
            const CRect rect = object->GetRect();
            const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
            // atan2 gives 0 to the right of the centre and, as y grows downwards, -90 straight
            // above it. Adding 90 makes upright 0: above gives 0, right gives 90, left gives 270.
            double angle = std::atan2(at.y - cy, at.x - cx) * 180.0 / M_PI + 90.0;
            angle = std::fmod(angle, 360.0);
            // fmod keeps the sign, so a pointer up and to the left gives -135 + 90 = -45, which
            // becomes 315.
            if (angle < 0) angle += 360.0;
            object->SetAngle(float(angle));
            Invalidate(FALSE);
        }
        break;
    case 5: FreehandMove(flags, point); break;
    case 6: LineMove(flags, point); break;
    case 7:
    case 8: BrushMove(flags, point); break;
    case 9: PickColour(point.x, point.y); break;
    default: break;
    }
    UpdateCursor(flags, point.x, point.y);
    if (m_mouseListener != nullptr) m_mouseListener->OnMouseMove(this);
}

// ---- release

void CPhotoEditCtrl::OnLButtonUp(UINT flags, CPoint point) {
    ReleaseCapture();
    m_mousePoint = point;
    m_mouseFlags = flags;
    if (m_autoscroll) StopAutoscroll();
    // Kept before the flags are cleared below, because the decision about a click still needs
    // them.
    const bool wasPan = m_panning, wasNavigator = m_navigatorDrag;
    if (m_mode != kModeNone) {
        switch (m_tracking) {
        case 1: ReleaseRectangle(flags); break;
        case 2: ReleaseMove(flags); break;
        case 3:
        case 4:
            if (m_selection.empty()) {
                EditStateChanged();
            } else if (m_selection.size() == 1) {
                if (m_tracking == 3) m_selectionRect = m_selection.front()->GetRect();
                // A press on a handle that changed nothing records no step.
                CPhoObj* object = m_selection.front();
                if (object->GetData() != object->GetSavedState()) {
                    RecordObjectResize();
                    EditApplied();
                }
            }
            Invalidate(FALSE);
            break;
        case 5: FreehandRelease(flags); break;
        case 6: LineRelease(); break;
        case 7:
        case 8:
            BrushRelease();
            Invalidate(TRUE);
            break;
        default: break;
        }
    }
    // The hide and show buttons share one square and a press on either starts no navigator drag.
    // This test keeps such a press from also counting as a click on the photo, even though the
    // press has just switched the hidden flag.
    const bool onNavigator =
        NavigatorShown() && (HitNavigatorThumbnail(point.x, point.y) || HitNavigatorHideButton(point.x, point.y) ||
                             HitNavigatorShowButton(point.x, point.y));
    const bool click = m_mode == kModeClick && !wasPan && !wasNavigator && !onNavigator;
    m_tracking = 0;
    m_panning = false;
    m_navigatorDrag = false;
    UpdateCursor(flags, point.x, point.y);
    if (m_mouseListener != nullptr) m_mouseListener->OnButtonUp(this);
    // Sent last, when the drag state has been reset, so the owner finds the canvas idle if it
    // calls back.
    if (click) SendAction("click");
}

// Works the rectangle out again from the release point, then lets the mode use it. Red eye, mole,
// mosaic and shape apply an operation at once or drop a rectangle that is too small; object mode
// selects; the other modes keep the rectangle and only report the change.
void CPhotoEditCtrl::ReleaseRectangle(UINT flags) {
    const CPoint press = ViewToPhotoAtPress(m_pressPoint.x, m_pressPoint.y);
    const CPoint at = ViewToPhoto(m_mousePoint.x, m_mousePoint.y);
    const bool clamp = m_mode != kModeObject && m_mode != kModeShape;
    m_selectionRect = ConstrainRect(press.x, press.y, at.x, at.y, clamp);
    Invalidate(FALSE);
    const int travelX = std::abs(m_mousePoint.x - m_pressPoint.x), travelY = std::abs(m_mousePoint.y - m_pressPoint.y);
    // Travel is measured in view pixels, so the zoom has no influence. A travel of 1 x 1 is a
    // click but not degenerate, while 0 x 40 is degenerate but no click. Red eye and mole reject
    // both, and a shape only the degenerate one.
    const bool clicked = travelX < 2 && travelY < 2;
    const bool degenerate = travelX == 0 || travelY == 0 || m_selectionRect.IsRectEmpty();
    switch (m_mode) {
    case kModeRedEye:
    case kModeMole:
        if (degenerate || clicked) {
            m_selectionRect = CRect(0, 0, 0, 0);
        } else {
            if (m_mode == kModeRedEye) {
                RemoveRedEye();
            } else {
                RemoveMole();
            }
            EditApplied();
        }
        break;
    case kModeMosaic:
        // Measured in photo pixels, unlike the travel above: both sides must be at least 4.
        if (m_selectionRect.Width() <= 3 || m_selectionRect.Height() <= 3) {
            m_selectionRect = CRect(0, 0, 0, 0);
        } else {
            ApplyMosaic();
            EditApplied();
        }
        break;
    case kModeObject:
        SelectAtMouseUp((flags & MK_SHIFT) != 0, false);
        EditStateChanged();
        break;
    case kModeShape:
        if (degenerate) {
            m_selectionRect = CRect(0, 0, 0, 0);
        } else {
            AddBoxObject();
            EditApplied();
        }
        break;
    default: EditStateChanged(); break;
    }
}

void CPhotoEditCtrl::ReleaseMove(UINT flags) {
    const bool shift = (flags & MK_SHIFT) != 0;
    if (!m_selection.empty()) {
        m_selectionRect = MoveSelection();
        // Compared with the rectangle saved at the press, so a drag that ends where it began
        // records no history step.
        if (m_selectionRect != m_savedSelectionRect) {
            RecordObjectMove(false);
            EditApplied();
        } else if (m_origin == m_pressOrigin && m_mousePoint == m_pressPoint) {
            // A click on the selection: Shift toggles the object under it, a plain click on the only
            // selected object picks the next one below it.
            bool selected = false;
            if (shift) {
                SelectAtMouseUp(true, false);
                selected = true;
            } else if (m_pressOnSelection && m_selection.size() == 1) {
                SelectAtMouseUp(false, true);
                selected = true;
            }
            if (selected) EditStateChanged();
        }
    } else {
        m_selectionRect = MoveRect();
        EditStateChanged();
    }
    Invalidate(FALSE);
}

// ---- keys

void CPhotoEditCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Ctrl arrives here without mouse flags, so the state of Shift is added by hand to give
    // UpdateCursor the full set.
    const UINT shiftFlag = m_shiftHeld ? UINT(MK_SHIFT) : 0u;
    if (key == VK_SHIFT) m_shiftHeld = true;
    if (key == VK_CONTROL) {
        UpdateCursor(MK_CONTROL | shiftFlag, m_mousePoint.x, m_mousePoint.y);
    } else if (key == VK_ESCAPE) {
        switch (m_tracking) {
        case 0:
            if (m_mode == kModeCloneStamp || m_mode == kModeBrush) ForgetCloneSource();
            break;
        case 1: m_selectionRect = CRect(0, 0, 0, 0); break;
        case 2:
        case 3:
        case 4:
            if (m_selection.empty()) {
                m_selectionRect = CRect(0, 0, 0, 0);
            } else {
                // Brings the objects back to the states saved at the press. The bounds have to be
                // computed afterwards, since they come from the objects' rectangles.
                RestoreSelectedStates();
                UpdateSelectionBounds();
            }
            break;
        case 5:
            // The points collected so far are thrown away, and with tracking set to 0 below the
            // release does not finish the stroke.
            m_drawing = false;
            m_strokePoints.clear();
            break;
        case 7:
        case 8: CancelBrushStroke(); break;
        default: break;
        }
        if (m_tracking != 0) {
            // The drag is over: the release that follows changes nothing.
            StopAutoscroll();
            ReleaseCapture();
        }
        m_tracking = 0;
        Invalidate(FALSE);
    } else if (key == VK_SPACE) {
        m_spaceHeld = true;
        UpdateCursor(m_mouseFlags, m_mousePoint.x, m_mousePoint.y);
    } else if (IsArrow(key) && HasPhoto()) {
        if (m_selection.empty()) {
            if ((m_mode == kModeCloneStamp || m_mode == kModeBrush) && (key == VK_UP || key == VK_DOWN)) {
                // The brush size stays between 0 and 3. Pressing Up at 3 gives 3 again, so neither
                // the size nor the owner is touched.
                const int next = ClampInt(m_brushSize + (key == VK_UP ? 1 : -1), 0, 3);
                if (next != m_brushSize) {
                    SetBrushSize(next);
                    SendAction("brushsize");
                }
            }
        } else if (m_tracking == 0) {
            // When this nudge continues the last move step, the saved states are left alone. They
            // still hold the position before the first nudge, and saving again would make undo go
            // back only to the one before the last.
            if (!CanMergeObjectMove()) {
                m_savedSelectionRect = m_selectionRect;
                SaveSelectedRects();
                SaveSelectedStates();
            }
            m_selectionRect = NudgeSelection(key);
            RecordObjectMove(true);
            EditApplied();
        }
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CPhotoEditCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == VK_SPACE) {
        m_spaceHeld = false;
        UpdateCursor(m_mouseFlags, m_mousePoint.x, m_mousePoint.y);
        if (m_tracking == 6 && !m_strokePoints.empty()) {
            // Releasing the space bar abandons the line being drawn.
            AbandonLine();
            ReleaseCapture();
        }
    } else if (key == VK_SHIFT) {
        m_shiftHeld = false;
        m_axisLock = 0;
        // Shift-clicks build one free-hand object from several strokes, finished here.
        FreehandShiftReleased();
    } else if (key == VK_CONTROL) {
        // m_mouseFlags dates from the last mouse message and may still contain Ctrl, so the bit is
        // removed for the cursor.
        UpdateCursor(m_mouseFlags & ~UINT(MK_CONTROL), m_mousePoint.x, m_mousePoint.y);
    }
    CWnd::OnKeyUp(key, repeat, flags);
}

// Without this flag a dialog would keep keys such as the arrows and Escape for its own navigation,
// and OnKeyDown would not see them.
UINT CPhotoEditCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }

// ---- context menu

void CPhotoEditCtrl::OnContextMenu(CWnd* /*window*/, CPoint screenPoint) {
    if (m_mode == kModeCloneStamp) {
        // No menu here: the request forgets the clone source, as Escape does.
        if (GetSafeHwnd() != nullptr) {
            // With a window the key is posted and handled after this message; without one there is
            // no queue to post to, so the handler is called directly.
            PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            OnKeyDown(VK_ESCAPE, 1, 0);
        }
        return;
    }
    if (m_actionListener == nullptr || !HasPhoto()) return;
    CPoint client = screenPoint;
    if (GetSafeHwnd() != nullptr) ScreenToClient(&client);
    // A request on the current selection keeps it, even with several objects. Anywhere else the
    // object under the pointer is selected first, so the menu refers to what the user pointed at,
    // and with nothing there no menu opens.
    if (m_selection.empty() || HitTestHandle(client.x, client.y) == -1) {
        SelectAtPoint(client.x, client.y, false, false);
        EditStateChanged();
        Invalidate(FALSE);
    }
    if (m_selection.empty()) return;

    const bool single = m_selection.size() == 1;
    CPopupMenu menu;
    if (m_batchMode) {
        menu.AppendItem(kItemHide, MenuText("photoedit.menuhide", "Hide"), true);
        menu.AppendItem(kItemBatchProperties, MenuText("photoedit.menuprop", "Edit Properties"), CanEditProperties());
        if (CanAnchorSelected()) {
            menu.BeginSubMenu(MenuText("photoedit.menuanchor", "Anchor"));
            // The current anchor is shown checked and disabled, as choosing it again would change
            // nothing. Its number is taken from the first selected object.
            const int current = m_selection.front()->GetAnchor();
            for (int anchor = 0; anchor < 9; ++anchor)
                menu.AppendItem(kItemFirstAnchor + anchor, MenuText(kAnchorKeys[anchor][0], kAnchorKeys[anchor][1]),
                                anchor != current, anchor == current);
            menu.EndSubMenu();
        }
    } else {
        menu.AppendItem(kItemDelete, MenuText("photoedit.menudelete", "Delete") + "\tDel", true);
        menu.AppendItem(kItemFront, MenuText("photoedit.menufront", "Front"), CanBringForward());
        menu.AppendItem(kItemBack, MenuText("photoedit.menuback", "Back"), CanSendBackward());
        menu.AppendItem(kItemProperties, MenuText("photoedit.menuprop", "Edit Properties"), CanEditProperties());
    }
    // Rotation and mirroring are offered for exactly one object; with several the pointer stays
    // null and both tests below are false.
    CPhoObj* object = single ? m_selection.front() : nullptr;
    const bool rotates = object != nullptr && object->CanRotate();
    const bool mirrors = object != nullptr && object->CanMirror();
    if (rotates || mirrors) menu.AppendSeparator();
    if (rotates) {
        // The text may come from the message pool and is then used as a format with one string
        // argument, so it goes through CheckedFormat together with the built-in pattern.
        const std::string format =
            CheckedFormat(MenuText("photoedit.menurotate", "Rotate %s degrees"), "Rotate %s degrees");
        // Rounded so that it can be compared with the whole degrees of the table. An object at 270
        // gets its "-90" item disabled.
        const int angle = RoundToInt(object->GetAngle());
        for (int i = 0; i < 8; ++i)
            menu.AppendItem(kItemFirstRotate + i, FormatString(format.c_str(), kRotateLabels[i]),
                            kRotateAngles[i] != angle);
    }
    if (mirrors) menu.AppendItem(kItemMirror, MenuText("photoedit.menumirror", "Mirror"), true, object->GetMirror());

    // A result that matches none of the ids below sends no action. The canvas changes no object
    // here: even Delete only asks the owner, while the delete handle in PressObjectMode removes
    // the objects directly.
    const int chosen = menu.TrackAt(screenPoint.x, screenPoint.y, this, true);
    if (chosen == kItemHide) {
        SendAction("objdeactivate");
    } else if (chosen == kItemBatchProperties || chosen == kItemProperties) {
        SendAction("objprop");
    } else if (chosen >= kItemFirstAnchor && chosen < kItemFirstAnchor + 9) {
        SendAction(FormatString("anchor %d", chosen - kItemFirstAnchor).c_str());
    } else if (chosen == kItemDelete) {
        SendAction("objdel");
    } else if (chosen == kItemFront) {
        SendAction("objup");
    } else if (chosen == kItemBack) {
        SendAction("objdown");
    } else if (chosen >= kItemFirstRotate && chosen < kItemFirstRotate + 8) {
        SendAction(FormatString("rotate %d", kRotateAngles[chosen - kItemFirstRotate]).c_str());
    } else if (chosen == kItemMirror) {
        SendAction("objmirror");
    }
}

// Only the sign of the delta counts, so a larger turn in one message is still one zoom step. It
// does nothing while a drag is tracked or the photo is panned, because these rely on origins saved
// at the press for the zoom of that moment. The result is false too when the zoom stayed the same,
// for instance at the last step.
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
