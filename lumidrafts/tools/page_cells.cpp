/*
 * Holds one photo inside one page cell: it scales and pans the photo so that it covers the cell,
 * applies filters, frames and vignetting, draws the result and runs the cell's context menu. The
 * placement (ratio, pan and overflow) is kept in cell pixels at scale 1, and callers' coordinates
 * are divided by the view scale on the way in and multiplied on the way out. Fit computes the
 * placement afresh, while SetPan and Drag change it from user input. Drawing caches a resized
 * photo and a vignetting overlay that are checked only by size, so code that changes the photo's
 * pixels or the vignetting kind has to drop them.
 */
#include "lumidrafts/tools/page_cells.h"

#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/controls/rotate_tracker.h"
#include "lumidrafts/dialogs/frame_select_dlg.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Corner handles only: no rotation, sides, middle or buttons.
constexpr unsigned kTrackerStyle = 0x43C012;

Gdiplus::Color Opaque(COLORREF colour) { return Gdiplus::Color(ColorRefToArgb(colour, 255)); }

}  // namespace

// A decoration ends up with the picture loaded from the page folder: the second SetPhoto deletes
// the image passed in and takes ownership of the loaded one.
CPagePhotoData::CPagePhotoData(CPagePhoto* element, BitmapEx* image) : m_element(element) {
    SetPhoto(image, std::string());
    if (element->IsDecoration()) {
        auto* decoration = new BitmapEx();
        decoration->LoadFile(JoinPath(GetPageFolder(), element->GetImageName()));
        SetPhoto(decoration, std::string());
    }
}

// The four bitmaps are owned here. The element and the frame are only borrowed, so they must stay
// valid while this object uses them.
CPagePhotoData::~CPagePhotoData() {
    delete m_photo;
    delete m_backup;
    delete m_resized;
    delete m_overlay;
}

// A new ratio changes the cell's pixel size, so the old placement no longer applies; refitting
// discards the user's pan and zoom.
void CPagePhotoData::SetYRatio(double yRatio) {
    CPageEntityData::SetYRatio(yRatio);
    Fit();
}

void CPagePhotoData::DropCaches() {
    delete m_resized;
    m_resized = nullptr;
}

// Takes ownership of image, and null empties the cell. A new photo also discards the filter
// backup, which belonged to the old one. Passing the pointer already held keeps the backup and the
// stored path and only refits, which avoids deleting a bitmap still in use.
void CPagePhotoData::SetPhoto(BitmapEx* image, const std::string& path) {
    if (image != m_photo) {
        DropCaches();
        delete m_photo;
        delete m_backup;
        m_backup = nullptr;
        m_photo = image;
        m_photoPath = path;
    }
    Fit();
}

bool CPagePhotoData::HasPhoto() const { return m_photo && m_photo->IsValid(); }

std::string CPagePhotoData::GetFrameName() const { return m_frame ? m_frame->GetIniName() : std::string(); }

// A frame in state kNone is stored as null, so the drawing code needs only a null test to know
// whether there is a frame.
void CPagePhotoData::SetFrame(CPhotoFrame* frame) {
    m_frame = frame && frame->GetState() != CPhotoFrame::kNone ? frame : nullptr;
}

// The overlay cache is matched by size alone, so a change of kind at the same size would go on
// showing the old effect unless it is deleted here.
void CPagePhotoData::SetVignetting(int kind) {
    m_vignetting = kind;
    delete m_overlay;
    m_overlay = nullptr;
}

int CPagePhotoData::GetCellWidth() const { return RoundToInt(m_element->GetWidth(m_yRatio, 1)); }
int CPagePhotoData::GetCellHeight() const { return RoundToInt(m_element->GetHeight(m_yRatio, 1)); }

// Guards the divisions by photo and cell size in the placement code; an empty cell or a cell
// without area keeps the neutral values set by Fit.
bool CPagePhotoData::CanPlace() const {
    return m_element->GetUnitWidth() > 0 && m_element->GetUnitHeight() > 0 && HasPhoto();
}

// Centres the photo at the smallest ratio that covers the cell and clears the moved flag. For a
// 300 by 200 cell and a 600 by 300 photo the ratios are 0.5 across and 0.667 down; the larger
// wins, the photo becomes 400 by 200, overflowX is 100 and panX is 50.
void CPagePhotoData::Fit() {
    m_ratio = 1.0;
    m_overflowX = m_overflowY = m_panX = m_panY = 0;
    m_moved = false;
    if (!CanPlace()) return;
    const int cw = GetCellWidth(), ch = GetCellHeight();
    const int iw = m_photo->GetWidth(), ih = m_photo->GetHeight();
    m_ratio = std::max(double(ch) / ih, double(cw) / iw);
    m_overflowX = std::max(0, RoundToInt(iw * m_ratio) - cw);
    m_overflowY = std::max(0, RoundToInt(ih * m_ratio) - ch);
    m_panX = m_overflowX / 2;
    m_panY = m_overflowY / 2;
}

// The rectangle of the whole scaled photo, including what hangs outside the cell. Offset and size
// are rounded the same way as in DrawPhoto, so the corner handles sit on the drawn photo. It is
// empty for three-point cells, which therefore get no tracker and no handle hits.
Gdiplus::Rect CPagePhotoData::GetPhotoRect(int ox, int oy, double scale) const {
    if (m_element->IsThreePoint() || !HasPhoto()) return Gdiplus::Rect();
    const Gdiplus::Rect r = m_element->GetPixelRect(ox, oy, m_yRatio, scale);
    return Gdiplus::Rect(r.X - RoundToInt(scale * m_panX), r.Y - RoundToInt(scale * m_panY),
                         int(std::ceil(scale * std::ceil(m_photo->GetWidth() * m_ratio))),
                         int(std::ceil(scale * std::ceil(m_photo->GetHeight() * m_ratio))));
}

PagePanLimits CPagePhotoData::GetPanLimits(double scale) const {
    PagePanLimits limits;
    limits.limitX = RoundToInt(scale * m_overflowX);
    limits.limitY = RoundToInt(scale * m_overflowY);
    limits.panX = RoundToInt(scale * m_panX);
    limits.panY = RoundToInt(scale * m_panY);
    limits.pannable = m_overflowX > 0 || m_overflowY > 0;
    return limits;
}

// Takes the pan in view pixels. A value outside 0 to the overflow is ignored rather than clamped,
// separately for each axis: with overflowX 100 and scale 0.5, px 20 gives pan 40, while px 60
// would give 120 and leaves panX as it was.
void CPagePhotoData::SetPan(int px, int py, double scale) {
    if (scale <= 0) return;
    const int cx = RoundToInt(px / scale), cy = RoundToInt(py / scale);
    if (m_overflowX > 0 && cx >= 0 && cx <= m_overflowX && cx != m_panX) {
        m_panX = cx;
        m_moved = true;
    }
    if (m_overflowY > 0 && cy >= 0 && cy <= m_overflowY && cy != m_panY) {
        m_panY = cy;
        m_moved = true;
    }
}

// Stores the values unchecked and leaves the overflow as it was for the previous ratio; Normalise
// derives it again from the new placement.
void CPagePhotoData::SetPlacement(double ratio, int panX, int panY) {
    m_ratio = ratio;
    m_panX = panX;
    m_panY = panY;
}

// Drag works from this snapshot and not from the previous step, so dx and dy are total distances
// since the start and rounding does not build up during a drag.
void CPagePhotoData::BeginDrag() {
    m_startPanX = m_panX;
    m_startPanY = m_panY;
    m_startRatio = m_ratio;
}

// A drag of zero distance: it recomputes ratio, pan and overflow from the current placement. Like
// any drag it also marks the photo as moved.
void CPagePhotoData::Normalise() {
    BeginDrag();
    Drag(0, 0, 0, 1.0);
}

// Resizes by a corner, numbered clockwise from 0 at the top left, keeping the aspect ratio. With
// the 300 by 200 cell and 600 by 300 photo fitted as in Fit, pulling handle 2 right by 60 moves
// the right edge from 350 to 410; the width of 460 gives ratio 0.767, the height follows to 230,
// and the overflow becomes about 160 by 30.
void CPagePhotoData::Drag(int handle, int dx, int dy, double scale) {
    if (!CanPlace() || scale <= 0) return;
    const int cw = GetCellWidth(), ch = GetCellHeight();
    const int iw = m_photo->GetWidth(), ih = m_photo->GetHeight();
    const int d = RoundToInt(dx / scale), e = RoundToInt(dy / scale);
    // Edges are measured from the cell's top left corner, so a covering photo has left and top at
    // or below 0 and right and bottom at or beyond the cell size.
    int left = -m_startPanX, top = -m_startPanY;
    int right = RoundToInt(iw * m_startRatio) - m_startPanX;
    int bottom = RoundToInt(ih * m_startRatio) - m_startPanY;
    const bool leftSide = handle == 0 || handle == 3, topSide = handle == 0 || handle == 1;
    const bool rightSide = handle == 1 || handle == 2, bottomSide = handle == 2 || handle == 3;
    // An edge never moves inside the cell.
    if (leftSide) left = std::min(d - m_startPanX, 0);
    if (topSide) top = std::min(e - m_startPanY, 0);
    if (rightSide) right = std::max(right + d, cw);
    if (bottomSide) bottom = std::max(bottom + e, ch);
    // The larger ratio wins, so the side that asked for less grows as well and the proportions
    // hold.
    m_ratio = std::max(double(bottom - top) / ih, double(right - left) / iw);
    const int j = int(std::ceil(iw * m_ratio)), k = int(std::ceil(ih * m_ratio));
    // The corner opposite the handle stays put. When the left side is dragged the width may have
    // grown through the other axis, so the pan is worked back from the fixed right edge; otherwise
    // the left edge is the fixed one.
    m_panX = leftSide ? j - right : m_startPanX;
    m_panY = topSide ? k - bottom : m_startPanY;
    m_overflowX = std::max(0, j - cw);
    m_overflowY = std::max(0, k - ch);
    m_moved = true;
}

// Maps the visible cell back to unscaled photo pixels by dividing by the ratio. Pan 50 at ratio
// 0.667 in a 300 wide cell gives left 75 and width 450. The size is cut at the photo's edge, since
// rounding could reach past it.
Gdiplus::RectF CPagePhotoData::GetSourceRect() const {
    if (!HasPhoto() || m_ratio <= 0) return Gdiplus::RectF();
    const float left = float(m_panX / m_ratio), top = float(m_panY / m_ratio);
    float width = float(RoundToInt(GetCellWidth() / m_ratio)), height = float(RoundToInt(GetCellHeight() / m_ratio));
    width = std::min(width, float(m_photo->GetWidth()) - left);
    height = std::min(height, float(m_photo->GetHeight()) - top);
    return Gdiplus::RectF(left, top, width, height);
}

// Filters work on the current pixels and so add up, while kRestore returns to the state before the
// first one. Vignetting is a separate overlay and is not undone by kRestore.
void CPagePhotoData::ApplyCellCommand(int code) {
    if (code == kRestore) {
        if (!m_backup) return;
        delete m_photo;
        // Ownership passes back from the backup. No refit is needed, because Rotate turns the
        // backup together with the photo and both keep the same dimensions.
        m_photo = m_backup;
        m_backup = nullptr;
        DropCaches();
        return;
    }
    if (code >= kVignetteNone && code <= kVignette2) {
        SetVignetting(code - kVignetteNone);
        return;
    }
    if (code < kGrayScale || code > kDarken || !HasPhoto()) return;
    CWaitCursor wait;
    DropCaches();
    // Copied only before the first filter; a copy at each filter would make kRestore go back just
    // one step.
    if (!m_backup) m_backup = new BitmapEx(*m_photo);
    switch (code) {
    case kGrayScale: m_photo->GrayScale(); break;
    case kSepia: m_photo->Sepia(); break;
    case kNegative: m_photo->Negative(); break;
    case kBrighten: m_photo->BlendSelf(3, 33, false); break;
    case kDeepen: m_photo->BlendSelf(4, 33, false); break;
    default: m_photo->BlendSelf(2, 33, false); break;
    }
}

void CPagePhotoData::Rotate(bool right) {
    if (!HasPhoto()) return;
    right ? m_photo->RotateRight() : m_photo->RotateLeft();
    if (m_backup) right ? m_backup->RotateRight() : m_backup->RotateLeft();
    DropCaches();
    // Width and height have changed places, so the old ratio and pan no longer cover the cell.
    Fit();
}

// Returns a corner handle or -1; other parts of the tracker count as a miss.
int CPagePhotoData::HitTestHandle(int px, int py, int ox, int oy, double scale) const {
    const Gdiplus::Rect r = GetPhotoRect(ox, oy, scale);
    if (r.Width <= 0 || r.Height <= 0) return -1;
    const int hit = CRotateTracker(r.X, r.Y, r.Width, r.Height, kTrackerStyle, 0).HitTest(px, py);
    return hit >= CRotateTracker::hitTopLeft && hit <= CRotateTracker::hitBottomLeft ? hit : -1;
}

void CPagePhotoData::DrawTracker(Gdiplus::Graphics* graphics, int x, int y, double scale, int, int, int mode) {
    if (mode != kPageDrawScreen) return;
    const Gdiplus::Rect r = GetPhotoRect(x, y, scale);
    if (r.Width <= 0 || r.Height <= 0) return;
    CRotateTracker(r.X, r.Y, r.Width, r.Height, kTrackerStyle, 0).Draw(graphics);
}

void CPagePhotoData::Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int inner, int round, int mode) {
    const Gdiplus::Rect r = m_element->GetPixelRect(x, y, m_yRatio, scale);
    if (m_element->GetUnitWidth() < 1 || m_element->GetUnitHeight() < 1 || r.Width < 1 || r.Height < 1) return;
    // A colour set on the element takes precedence over the one held here.
    const COLORREF colour = m_element->m_hasColour ? m_element->m_colour : m_colour;
    if (HasPhoto()) {
        // The drawing methods set clip regions and may return early, so the state is saved and
        // restored here, around them, to keep the clip from affecting what is drawn next.
        const Gdiplus::GraphicsState state = graphics->Save();
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        if (m_element->IsThreePoint()) DrawThreePoint(graphics, x, y, scale);
        else DrawPhoto(graphics, r, scale, inner, round, colour);
        graphics->Restore(state);
        return;
    }
    if (mode != kPageDrawOutput && !IsDecoration()) DrawPlaceholder(graphics, r, x, y, scale, colour, mode);
}

// The photo drawn from full resolution onto the parallelogram: one affine map of the source
// rectangle onto three corners, clipped to the cell.
void CPagePhotoData::DrawThreePoint(Gdiplus::Graphics* graphics, int x, int y, double scale) {
    Gdiplus::PointF corners[3];
    if (!m_element->GetCorners(x, y, m_yRatio, scale, corners)) return;
    const auto polygon = CPagePhoto::MakeParallelogram(corners);
    Gdiplus::GraphicsPath clip;
    clip.AddPolygon(polygon.data(), 4);
    graphics->SetClip(&clip, Gdiplus::CombineModeIntersect);
    const Gdiplus::RectF src = GetSourceRect();
    if (src.Width <= 0 || src.Height <= 0) return;
    // GDI+ takes the three points as the upper left, upper right and lower left corners and
    // derives the fourth. This path bypasses the resized cache, and frame, rounding and vignetting
    // are not applied.
    graphics->DrawImage(m_photo->GetGdiplusBitmap(), corners, 3, src.X, src.Y, src.Width, src.Height,
                        Gdiplus::UnitPixel);
}

void CPagePhotoData::DrawPhoto(Gdiplus::Graphics* graphics, const Gdiplus::Rect& r, double scale, int inner, int round,
                               COLORREF colour) {
    // Capped at half the cell so that the inner rectangle never gets a negative size.
    const int mx = std::min(inner, r.Width / 2), my = std::min(inner, r.Height / 2);
    Gdiplus::Rect in;
    // A filled cell is inset by the full margin on each side. Others share it between their two
    // sides: with inner 5 the left gets 3 and the right 2, so two cells side by side are 5 apart.
    if (m_element->m_fill) in = Gdiplus::Rect(r.X + mx, r.Y + my, r.Width - 2 * mx, r.Height - 2 * my);
    else in = Gdiplus::Rect(r.X + (mx - mx / 2), r.Y + (my - my / 2), r.Width - mx, r.Height - my);
    if (m_element->m_fill && !m_frame) {
        const Gdiplus::Rect back(r.X - mx, r.Y - my, r.Width + 2 * mx, r.Height + 2 * my);
        Gdiplus::SolidBrush brush(Opaque(colour));
        // The radius grows with the background. For a 100 wide cell with inner 10 and round 10,
        // the background is 120 wide and the photo 80, which gives a radius of 14.
        if (!IsDecoration() && round >= 1)
            FillRoundRect(graphics, &brush, back, int(back.Width * round / (in.Width + 0.01)),
                          int(back.Height * round / (in.Height + 0.01)), 4);
        else graphics->FillRectangle(&brush, back);
    }
    if (in.Width < 1 || in.Height < 1) return;
    // The whole resized photo is drawn further down, including its overflow; this clip keeps it
    // off the margin and the neighbouring cells.
    graphics->SetClip(in, Gdiplus::CombineModeIntersect);

    const int sw = int(std::ceil(scale * std::ceil(m_photo->GetWidth() * m_ratio)));
    const int sh = int(std::ceil(scale * std::ceil(m_photo->GetHeight() * m_ratio)));
    if (sw < 1 || sh < 1) return;
    // Panning reuses the bitmap because only its position changes; a new zoom or view scale
    // changes the size and resizes again from the full photo.
    if (!m_resized || m_resized->GetWidth() != sw || m_resized->GetHeight() != sh) {
        DropCaches();
        m_resized = new BitmapEx();
        ResizeRequest request;
        request.width = sw;
        request.height = sh;
        request.destination = m_resized;
        request.quality = 2;
        if (!m_photo->Resize(request) || !m_resized->IsValid()) {
            DropCaches();
            return;
        }
    }
    const int px = r.X - RoundToInt(scale * m_panX), py = r.Y - RoundToInt(scale * m_panY);

    // Built at the size of the inner rectangle. If that fails the overlay stays null and the photo
    // is drawn without it.
    if (m_vignetting != 0 && (!m_overlay || m_overlay->GetWidth() != in.Width || m_overlay->GetHeight() != in.Height)) {
        delete m_overlay;
        m_overlay = new BitmapEx();
        if (!m_overlay->CreateAndFill(in.Width, in.Height, 0x00FFFFFF) ||
            !ApplyVignetting(*m_overlay, m_vignetting == 1 ? 0 : 8, 100, false)) {
            delete m_overlay;
            m_overlay = nullptr;
        }
    }
    BitmapEx* overlay = m_vignetting != 0 ? m_overlay : nullptr;

    // Decorations leave before frame, rounding and vignetting.
    if (IsDecoration()) {
        graphics->DrawImage(m_resized->GetGdiplusBitmap(), px, py);
        return;
    }
    // The part of the photo under the inner rectangle, for frames and rounded corners.
    auto innerPart = [&](BitmapEx& part) {
        return m_resized->CopyRectTo(Gdiplus::Rect(in.X - px, in.Y - py, in.Width, in.Height), &part) && part.IsValid();
    };
    // If the frame cannot be loaded or the part cannot be copied, drawing goes on to the rounded
    // or plain photo instead of leaving the cell empty.
    if (m_frame) {
        BitmapEx part;
        if (m_frame->EnsureLoaded() && innerPart(part)) {
            m_frame->Draw(in.Width, in.Height, true, graphics, in.X, in.Y, &part, 100, overlay);
            return;
        }
    }
    if (round >= 1) {
        BitmapEx part;
        if (innerPart(part)) {
            part.DrawRounded(graphics, in.X, in.Y, round, round);
            if (overlay) overlay->DrawRounded(graphics, in.X, in.Y, round, round);
            return;
        }
    }
    graphics->DrawImage(m_resized->GetGdiplusBitmap(), px, py);
    if (overlay) graphics->DrawImage(overlay->GetGdiplusBitmap(), in.X, in.Y);
}

void CPagePhotoData::DrawPlaceholder(Gdiplus::Graphics* graphics, const Gdiplus::Rect& r, int x, int y, double scale,
                                     COLORREF colour, int mode) {
    Gdiplus::Pen dotted(Gdiplus::Color(0xFF808080), 1);
    dotted.SetDashStyle(Gdiplus::DashStyleDot);
    Gdiplus::PointF corners[3];
    // Three-point cells show their slanted outline; when no corners are available the plain
    // rectangle is hatched instead.
    if (m_element->GetCorners(x, y, m_yRatio, scale, corners)) {
        const auto polygon = CPagePhoto::MakeParallelogram(corners);
        Gdiplus::SolidBrush brush(Opaque(colour));
        graphics->FillPolygon(&brush, polygon.data(), 4);
        graphics->DrawPolygon(&dotted, polygon.data(), 4);
    } else {
        Gdiplus::HatchBrush hatch(Gdiplus::HatchStyleDiagonalCross, Gdiplus::Color(0x5CDEDEDE),
                                  Gdiplus::Color(ColorRefToArgb(colour, 92)));
        graphics->FillRectangle(&hatch, r);
        graphics->DrawRectangle(&dotted, r);
    }
    if (mode != kPageDrawScreen) return;
    Gdiplus::Font font(L"Arial", 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    // Centres the 11 pixel text and keeps it from starting above a cell that is lower than the
    // text.
    const int y0 = std::max(r.Y, r.Y + (r.Height - 11) / 2);
    DrawStringWithOutline(graphics, "photo", &font,
                          Gdiplus::RectF(float(r.X), float(y0), float(r.Width), float(r.Y + r.Height - y0)), &format,
                          0xFF808080, 0xFFFFFFFF);
}

// Returns true when a command was handled, and false for decorations or when nothing matched. Most
// commands are carried out here; for "load" only the action name is set, so the caller has to
// fetch the photo.
bool CPagePhotoData::OnContextMenu(CWnd* window, std::string& action) {
    if (IsDecoration()) return false;
    enum : int { kPaste = 1, kPasteClipboard = 2, kDelete = 3, kReset = 4, kRotateRight = 5, kRotateLeft = 6 };
    constexpr int kAssignFrame = 200;
    const bool hasPhoto = HasPhoto();
    CPopupMenu menu;
    menu.AppendItem(kPaste, PageText("page.pastephoto"));
    menu.AppendItem(kPasteClipboard, PageText("page.pasteclipboard"), IsClipboardImageAvailable());
    menu.AppendItem(kDelete, PageText("page.deletephoto") + "\tDel", hasPhoto);
    menu.AppendItem(kReset, PageText("page.resetcoordinates"), m_moved);
    menu.AppendSeparator();
    menu.AppendItem(kAssignFrame, PageText("frame.assign"), hasPhoto);
    CFrameFavorite* favourites = CFrameFavorite::GetInstance(true);
    menu.BeginSubMenu(PageText("frame.favorites"));
    if (favourites) favourites->AppendFrameItems(menu, m_frame ? GetFrameName() : CFrameFavorite::kEmptyName);
    menu.EndSubMenu();
    menu.AppendSeparator();
    AppendPageFilterItems(menu, hasPhoto, m_backup != nullptr, m_vignetting);
    menu.AppendSeparator();
    menu.AppendItem(kRotateRight, PageText("rotate.right"), hasPhoto);
    menu.AppendItem(kRotateLeft, PageText("rotate.left"), hasPhoto);

    const int choice = menu.TrackAtCursor(window, true);
    switch (choice) {
    case kPaste: action = "load"; return true;
    case kPasteClipboard: {
        action = "loadFromClipboard";
        auto* image = new BitmapEx();
        // SetPhoto takes the image over on success; on failure it is still ours to delete, and the
        // old photo stays.
        if (image->PasteFromClipboard(window) && image->IsValid()) SetPhoto(image, std::string());
        else delete image;
        return true;
    }
    case kDelete: SetPhoto(nullptr, std::string()); return true;
    case kReset: Fit(); return true;
    case kRotateRight:
    case kRotateLeft: Rotate(choice == kRotateRight); return true;
    case kAssignFrame: {
        // The dialog reports selections through OnAction, which changes the frame while it is
        // open. The frame is saved first so that cancelling can bring it back.
        SaveFrame();
        SetPageFramePreviewWindow(window);
        CFrameSelectDlg dialog(m_frame, window);
        dialog.m_listener = this;
        POINT cursor{};
        GetCursorPos(&cursor);
        dialog.m_x = cursor.x;
        dialog.m_y = cursor.y;
        if (dialog.DoModal() == IDOK) SetFrame(dialog.GetSelectedFrame());
        else RestoreFrame();
        // The window may go before the next dialog opens.
        SetPageFramePreviewWindow(nullptr);
        return true;
    }
    default: break;
    }
    if (choice >= kRestore && choice <= kVignette2) {
        ApplyCellCommand(choice);
        return true;
    }
    // Remaining choices are looked up as favourite frames, after the fixed commands and the filter
    // range; an empty name means there was no such item.
    const std::string name = favourites ? favourites->GetFrameName(choice) : std::string();
    if (name.empty()) return false;
    SetFrame(FindPageFrame(name));
    return true;
}

// Live preview for the frame dialog: the argument is the frame's number as text, and the frame is
// set before the repaint so that the window shows the new one.
void CPagePhotoData::OnAction(CWnd*, const std::string& event, const std::string& argument) {
    if (event != "frameChange") return;
    SetFrame(GetPageFrame(std::atoi(argument.c_str())));
    RepaintPageFramePreview();
}
