// The combine model of CPhotoJoinCtrl: the layout settings, the layout that gives every cell its
// rectangle and the picture its size, and the renderer.
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/tools/photo_join_ctrl.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

ARGB Opaque(COLORREF colour) { return ColorRefToArgb(colour, 255); }

COptions* Options() { return COptions::GetInstance(true); }

}  // namespace

// The cell's own edited copy hides the pool photo. The result can be null, and the caller does not
// own it.
BitmapEx* CPhotoJoinCtrl::CCell::GetImage() const {
    if (edited) return edited.get();
    return photo != nullptr ? photo->GetImage() : nullptr;
}

// Copies the photo on the first call only, so later edits build on earlier ones while the photo's
// own image stays as it was. Without a photo image the copy starts as an empty bitmap.
BitmapEx& CPhotoJoinCtrl::CCell::EnsureEdited() {
    if (!edited) {
        edited = std::make_unique<BitmapEx>();
        if (photo != nullptr && photo->GetImage() != nullptr) *edited = *photo->GetImage();
    }
    return *edited;
}

// ---- settings

void CPhotoJoinCtrl::SetLayoutType(int type) {
    type = std::clamp(type, 0, 2);
    // An unchanged value ends here, as in the other setters, so it triggers neither a stored
    // option nor a new layout.
    if (type == m_layoutType) return;
    m_layoutType = type;
    if (COptions* options = Options()) options->joinType = type;
    Changed();
}

void CPhotoJoinCtrl::SetReferenceMode(int mode) {
    if (mode == m_referenceMode) return;
    m_referenceMode = mode;
    Changed();
}

void CPhotoJoinCtrl::SetUserSize(int width, int height) {
    // The lower limit of 1 keeps a typed 0 or a negative number from producing cells without area.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_userWidth && height == m_userHeight) return;
    m_userWidth = width;
    m_userHeight = height;
    if (COptions* options = Options()) {
        options->joinPicWidth = width;
        options->joinPicHeight = height;
    }
    Changed();
}

void CPhotoJoinCtrl::SetCaptionHeight(int height) {
    if (height == m_captionHeight) return;
    m_captionHeight = height;
    if (COptions* options = Options()) options->joinTitleHeight = height;
    Changed();
}

void CPhotoJoinCtrl::SetFillMode(int mode) {
    if (mode == m_fillMode) return;
    m_fillMode = mode;
    Changed();
}

void CPhotoJoinCtrl::SetHorizontalAlign(int align) {
    if (align == m_horizontalAlign) return;
    m_horizontalAlign = align;
    Changed();
}

void CPhotoJoinCtrl::SetVerticalAlign(int align) {
    if (align == m_verticalAlign) return;
    m_verticalAlign = align;
    Changed();
}

void CPhotoJoinCtrl::SetColumns(int columns) {
    if (columns == m_columns) return;
    // Stored as given; LayoutTile limits it to the number of cells, so a larger choice takes
    // effect once enough photos are added.
    m_columns = columns;
    Changed();
}

void CPhotoJoinCtrl::SetMargin(int margin) {
    if (margin == m_margin) return;
    m_margin = margin;
    if (COptions* options = Options()) options->joinMargin = margin;
    Changed();
}

void CPhotoJoinCtrl::SetInterval(int interval) {
    if (interval == m_interval) return;
    // A negative interval is allowed and makes neighbouring cells overlap.
    m_interval = interval;
    if (COptions* options = Options()) options->joinInter = interval;
    Changed();
}

void CPhotoJoinCtrl::SetRoundness(int roundness) {
    if (roundness == m_roundness) return;
    m_roundness = roundness;
    if (COptions* options = Options()) options->joinRound = roundness;
    // Roundness and the two colours take no part in the layout functions, so repainting is enough.
    Repaint();
}

void CPhotoJoinCtrl::SetBackgroundColour(COLORREF colour) {
    if (colour == m_backgroundColour) return;
    m_backgroundColour = colour;
    if (COptions* options = Options()) options->joinBgColor = colour;
    Repaint();
}

void CPhotoJoinCtrl::SetCaptionColour(COLORREF colour) {
    if (colour == m_captionColour) return;
    m_captionColour = colour;
    if (COptions* options = Options()) options->joinTitleColor = colour;
    Repaint();
}

void CPhotoJoinCtrl::SetResizeRatio(int percent) {
    if (percent == m_resizeRatio) return;
    m_resizeRatio = percent;
    Changed();
}

// ---- layout

bool CPhotoJoinCtrl::ScaledSize(const CCell& cell, int& width, int& height) const {
    BitmapEx* image = cell.GetImage();
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return false;
    // A side never drops to 0: 4 pixels at 10 percent round to 0 and become 1. LayoutDown and
    // LayoutSide divide by these values.
    width = std::max(1, MulDiv(image->GetWidth(), m_resizeRatio, 100));
    height = std::max(1, MulDiv(image->GetHeight(), m_resizeRatio, 100));
    return true;
}

// Resets the result first, so an empty list leaves a picture of size 0. One cell without a usable
// image marks the whole layout invalid and leaves the old rectangles in place. The layout
// functions ignore ScaledSize's result because this pass has already checked every cell.
void CPhotoJoinCtrl::Relayout() {
    m_invalid = false;
    m_totalWidth = 0;
    m_totalHeight = 0;
    if (m_cells.empty()) return;
    for (const auto& cell : m_cells) {
        int w = 0, h = 0;
        if (!ScaledSize(*cell, w, h)) {
            m_invalid = true;
            return;
        }
    }
    switch (m_layoutType) {
    case kSide: LayoutSide(); break;
    case kTile: LayoutTile(); break;
    default: LayoutDown(); break;
    }
}

// First finds the common width, then stacks the cells. With photos of 400x300 and 200x100,
// kBiggestPhoto, margin 10, interval 5 and no captions, the reference is 400, the second photo
// becomes 400x200 at y 315, and the picture measures 420x525.
void CPhotoJoinCtrl::LayoutDown() {
    int reference = 0;
    bool first = true;
    for (const auto& cell : m_cells) {
        int w = 0, h = 0;
        ScaledSize(*cell, w, h);
        // Both modes measure the widest photo. They part in the second loop, where kNaturalSize
        // keeps each photo's own size.
        if (m_referenceMode == kNaturalSize || m_referenceMode == kBiggestPhoto) reference = std::max(reference, w);
        else if (m_referenceMode == kFirstPhoto && first) reference = w;
        else if (m_referenceMode == kSmallestPhoto) reference = first ? w : std::min(reference, w);
        first = false;
    }
    if (m_referenceMode == kUserSize) reference = std::max(1, m_userWidth);
    m_referenceWidth = reference;
    // A 0 here tells readers such as UpdateControls that cells share only a width.
    m_referenceHeight = 0;
    int y = m_margin;
    for (const auto& cell : m_cells) {
        int w = 0, h = 0;
        ScaledSize(*cell, w, h);
        if (m_referenceMode != kNaturalSize) {
            // The height must be computed before w is overwritten, as it needs the old width.
            h = MulDiv(h, reference, w);
            w = reference;
        }
        int x = m_margin;
        // Alignment shows only with kNaturalSize; in the other modes w equals the reference and
        // the shift is 0.
        if (m_horizontalAlign == 1) x = m_margin + (reference - w) / 2;
        else if (m_horizontalAlign == 2) x = m_margin + reference - w;
        cell->rect = {x, y, x + w, y + h};
        // The caption strip is reserved for each cell, even one without a name.
        y += h + m_captionHeight + m_interval;
    }
    m_totalWidth = reference + 2 * m_margin;
    // The loop has added one interval too many after the last cell, so it is taken off. The
    // minimum covers strongly negative intervals.
    m_totalHeight = std::max(1, y + m_margin - m_interval);
}

// The counterpart of LayoutDown with a common height and a running x. All captions lie in one row,
// so their height enters the total once.
void CPhotoJoinCtrl::LayoutSide() {
    int reference = 0;
    bool first = true;
    for (const auto& cell : m_cells) {
        int w = 0, h = 0;
        ScaledSize(*cell, w, h);
        if (m_referenceMode == kNaturalSize || m_referenceMode == kBiggestPhoto) reference = std::max(reference, h);
        else if (m_referenceMode == kFirstPhoto && first) reference = h;
        else if (m_referenceMode == kSmallestPhoto) reference = first ? h : std::min(reference, h);
        first = false;
    }
    if (m_referenceMode == kUserSize) reference = std::max(1, m_userHeight);
    m_referenceWidth = 0;
    m_referenceHeight = reference;
    int x = m_margin;
    for (const auto& cell : m_cells) {
        int w = 0, h = 0;
        ScaledSize(*cell, w, h);
        if (m_referenceMode != kNaturalSize) {
            w = MulDiv(w, reference, h);
            h = reference;
        }
        int y = m_margin;
        if (m_verticalAlign == 1) y = m_margin + (reference - h) / 2;
        else if (m_verticalAlign == 2) y = m_margin + reference - h;
        cell->rect = {x, y, x + w, y + h};
        x += w + m_interval;
    }
    m_totalWidth = std::max(1, x + m_margin - m_interval);
    m_totalHeight = reference + m_captionHeight + 2 * m_margin;
}

// Fills a grid of equal cells row by row. One pass collects the candidates for every reference
// mode, then the mode picks the cell size.
void CPhotoJoinCtrl::LayoutTile() {
    int firstW = 0, firstH = 0, maxW = 0, maxH = 0, largestW = 0, largestH = 0, smallestW = 0, smallestH = 0;
    int64_t largestArea = -1, smallestArea = -1;
    bool first = true;
    for (const auto& cell : m_cells) {
        int w = 0, h = 0;
        ScaledSize(*cell, w, h);
        // The product is widened first because it can exceed an int: 50000 x 50000 is 2.5 billion.
        const int64_t area = int64_t(w) * h;
        if (first) {
            firstW = w;
            firstH = h;
        }
        maxW = std::max(maxW, w);
        maxH = std::max(maxH, h);
        // Ties keep the earlier photo.
        if (area > largestArea) {
            largestArea = area;
            largestW = w;
            largestH = h;
        }
        if (first || area < smallestArea) {
            smallestArea = area;
            smallestW = w;
            smallestH = h;
        }
        first = false;
    }
    int cellW = 0, cellH = 0;
    switch (m_referenceMode) {
    case kUserSize: cellW = std::max(1, m_userWidth), cellH = std::max(1, m_userHeight); break;
    // Width and height may come from different photos: 400x100 and 100x300 need a 400x300 cell.
    case kNaturalSize: cellW = maxW, cellH = maxH; break;
    case kFirstPhoto: cellW = firstW, cellH = firstH; break;
    case kBiggestPhoto: cellW = largestW, cellH = largestH; break;
    default: cellW = smallestW, cellH = smallestH; break;
    }
    m_referenceWidth = cellW;
    m_referenceHeight = cellH;
    const int count = int(m_cells.size());
    const int columns = std::max(1, std::min(m_columns, count));
    // Rounds up, so 7 photos in 3 columns take 3 rows.
    const int rows = (count + columns - 1) / columns;
    int column = 0, row = 0;
    for (const auto& cell : m_cells) {
        int boxW = cellW, boxH = cellH;
        // Only kNaturalSize shrinks the box to the photo. Otherwise the rectangle is the full
        // cell, the shifts below are 0, and RenderCell fits the photo inside it.
        if (m_referenceMode == kNaturalSize) ScaledSize(*cell, boxW, boxH);
        const int x0 = m_margin + (cellW + m_interval) * column;
        const int y0 = m_margin + (m_captionHeight + cellH + m_interval) * row;
        int x = x0, y = y0;
        if (m_horizontalAlign == 1) x = x0 + (cellW - boxW) / 2;
        else if (m_horizontalAlign == 2) x = x0 + cellW - boxW;
        if (m_verticalAlign == 1) y = y0 + (cellH - boxH) / 2;
        else if (m_verticalAlign == 2) y = y0 + cellH - boxH;
        cell->rect = {x, y, x + boxW, y + boxH};
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    // One interval fewer than columns: three columns of 100 with interval 10 give 320 plus both
    // margins.
    m_totalWidth = 2 * m_margin + std::max(1, (cellW + m_interval) * columns - m_interval);
    m_totalHeight = 2 * m_margin + std::max(1, (m_captionHeight + cellH + m_interval) * rows - m_interval);
}

// ---- rendering

void CPhotoJoinCtrl::Render(Graphics* graphics) {
    if (graphics == nullptr) return;
    const SmoothingMode smoothing = graphics->GetSmoothingMode();
    // Without antialiasing the background's edges stay sharp; the caller's mode is put back before
    // the cells are drawn.
    graphics->SetSmoothingMode(SmoothingModeNone);
    SolidBrush background{Color(Opaque(m_backgroundColour))};
    graphics->FillRectangle(&background, -m_scrollX, -m_scrollY, m_totalWidth, m_totalHeight);
    graphics->SetSmoothingMode(smoothing);
    if (m_invalid || m_cells.empty()) return;
    // Drawn in index order, so with a negative interval a later photo covers the earlier one.
    for (int i = 0; i < int(m_cells.size()); ++i) RenderCell(graphics, *m_cells[size_t(i)], i);
}

void CPhotoJoinCtrl::RenderCell(Graphics* graphics, CCell& cell, int) {
    BitmapEx* image = cell.GetImage();
    const Rect rect(cell.rect.left - m_scrollX, cell.rect.top - m_scrollY, cell.rect.right - cell.rect.left,
                    cell.rect.bottom - cell.rect.top);
    if (image == nullptr || !image->IsValid() || rect.Width <= 0 || rect.Height <= 0) return;
    CPhotoFrame* frame = cell.frame;
    // A frame that does not reach the loaded state is ignored, and the photo is drawn as if it had
    // none.
    if (frame != nullptr && !(frame->EnsureLoaded() && frame->GetState() == CPhotoFrame::kLoaded)) frame = nullptr;

    if (graphics->IsVisible(rect)) {
        // Only cells of a shared tile size can differ from the photo's proportions. In the other
        // layouts the rectangle was derived from the photo, so stretching does not distort it
        // beyond rounding.
        const bool fitted = m_layoutType == kTile && m_referenceMode != kNaturalSize;
        if (!fitted) {
            if (frame != nullptr) {
                frame->Draw(rect.Width, rect.Height, true, graphics, rect.X, rect.Y, image, 100, nullptr);
            } else {
                image->DrawStretchedRect(graphics, rect);
                // The corners are painted over with the background colour rather than clipped,
                // which is why roundness applies only without a frame.
                if (m_roundness > 0)
                    FillOutsideRoundRect(graphics, Opaque(m_backgroundColour), rect, m_roundness, m_roundness);
            }
        } else {
            // Packs both alignments into 0 to 8: centred (1) at the bottom (2) gives 7.
            const int alignment = m_horizontalAlign + 3 * m_verticalAlign;
            // The scratch bitmap is kept while the size matches and wiped for each cell, or the
            // previous photo would show through the free parts.
            if (frame != nullptr) {
                // The parts of the cell the photo leaves free stay transparent for the frame.
                if (m_scratch.GetWidth() != rect.Width || m_scratch.GetHeight() != rect.Height)
                    m_scratch.CreateFilled(rect.Width, rect.Height, 0x00FFFFFF);
                else m_scratch.FillColor(0x00FFFFFF);
                {
                    // The block ends this Graphics before frame->Draw reads the bitmap it draws
                    // on.
                    Graphics scratch(m_scratch.GetGdiplusBitmap(true));
                    scratch.SetInterpolationMode(InterpolationModeHighQualityBicubic);
                    DrawBitmapFitted(&scratch, image->GetGdiplusBitmap(true), Rect(0, 0, rect.Width, rect.Height),
                                     m_fillMode, alignment, false, nullptr, 0.0f, 1.0f, 1.0f);
                }
                frame->Draw(rect.Width, rect.Height, true, graphics, rect.X, rect.Y, &m_scratch, 100, nullptr);
            } else {
                DrawBitmapFitted(graphics, image->GetGdiplusBitmap(true), rect, m_fillMode, alignment, false, nullptr,
                                 0.0f, 1.0f, 1.0f);
                if (m_roundness > 0)
                    FillOutsideRoundRect(graphics, Opaque(m_backgroundColour), rect, m_roundness, m_roundness);
            }
        }
    }

    // The text is one pixel smaller than the strip, so a height of 1 leaves nothing to draw. The
    // test stands outside the photo's visibility check because a caption can be in view when its
    // photo is not.
    if (m_captionHeight > 1 && !cell.name.empty() && cell.name.rfind("clipboard:", 0) != 0) {
        // Leaves one pixel free under the photo: a strip of 20 gives a box and a font of 19.
        const RectF box(REAL(rect.X), REAL(rect.Y + rect.Height + 1), REAL(rect.Width), REAL(m_captionHeight - 1));
        if (graphics->IsVisible(box)) {
            const TextRenderingHint hint = graphics->GetTextRenderingHint();
            graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
            Font font(L"Tahoma", REAL(m_captionHeight - 1), FontStyleRegular, UnitPixel);
            StringFormat format;
            format.SetAlignment(StringAlignmentCenter);
            format.SetLineAlignment(StringAlignmentCenter);
            DrawStringColor(graphics, cell.name, &font, box, &format, Opaque(m_captionColour));
            graphics->SetTextRenderingHint(hint);
        }
    }
}
