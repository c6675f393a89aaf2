// Geometry and history commands: turns, flips, free rotation, resizing, the crop page, margins,
// rounded corners, the border line, the frame merge, and undo, redo and revert.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/crop_dlg.h"
#include "lumidrafts/dialogs/frame_line_dlg.h"
#include "lumidrafts/dialogs/margin_dlg.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/dialogs/rotate_dlg.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

using namespace single_ids;

namespace {

// The option is read again at each resize and not kept here, so the setting in force at that
// moment is the one handed to the canvas.
bool MultiStepResize() { return COptions::GetInstance(true)->resizeMultiOn; }

// A preview is the finished image only when it has the size the values give; otherwise it is
// the untouched photo of a dialog that never previewed, and the canvas computes the change.
const BitmapEx* FinishedImage(const BitmapEx& preview, CSize expected) {
    if (!preview.IsValid()) return nullptr;
    // The result points at the caller's bitmap and owns nothing, so the preview has to outlive the
    // canvas call that receives it. For an 800 x 600 photo with margins of 10 on all four sides
    // the expected size is 820 x 620: a preview of that size is used as it stands, one of 800 x
    // 600 gives null.
    return int(preview.GetWidth()) == expected.cx && int(preview.GetHeight()) == expected.cy ? &preview : nullptr;
}

// The largest value the one-value resize dialog accepts.
constexpr int kSideDialogMaximum = 5012;

}  // namespace

// The shared end of the command handlers, reached after a cancelled dialog as well. Focus returns
// to the canvas from the button or dialog that had it, so that keystrokes go to the photo again.
void CSinglePhotoDlg::EndCommand() {
    RefreshUi();
    if (m_canvas.GetSafeHwnd() != nullptr) m_canvas.SetFocus();
}

// Uses find and not the index operator, because indexing with an unknown id would add an empty
// button to the map.
bool CSinglePhotoDlg::FromDropDown(int id) {
    auto it = m_coolButtons.find(id);
    return it != m_coolButtons.end() && it->second.IsDropDownPushed();
}

// ---- crop page

void CSinglePhotoDlg::ApplyCropRatio() {
    const std::vector<CropRatioEntry> rows = CropRatioEntries(false);
    int row = m_cropRatioList.GetCurSel();
    // The list reports a negative row when nothing is chosen, and row 0 then stands in. The row
    // serves as an index into CropRatioEntries, so the list has to be filled in the same order as
    // that table.
    if (row < 0 || row >= int(rows.size())) row = 0;
    int w = rows[size_t(row)].width, h = rows[size_t(row)].height;
    int x = 0, y = 0;
    bool fixed = false;
    m_canvas.SetCropAutoOrient(true);
    // A negative entry has no ratio of its own and takes the stored custom values. In size mode a
    // stored rectangle of (100, 50, 500, 350) gives SetCropMode(400, 300, true, 100, 50);
    // otherwise a stored ratio of 3:2 gives SetCropMode(3, 2, false, 0, 0).
    if (w < 0 || h < 0) {
        if (m_cropSizeMode) {
            w = m_cropCustomRect.Width();
            h = m_cropCustomRect.Height();
            x = m_cropCustomRect.left;
            y = m_cropCustomRect.top;
            fixed = true;
        } else {
            w = int(m_cropCustomRatio.cx);
            h = int(m_cropCustomRatio.cy);
        }
    }
    m_canvas.SetCropMode(w, h, fixed, x, y);
    // The check box is read on each call, which is why OnCircleCrop needs to do no more than apply
    // the ratio again.
    m_canvas.SetCropShape(m_checkBoxes[kCircleCrop].GetCheck() != 0 ? 1 : 0);
    m_canvas.Invalidate(FALSE);
}

void CSinglePhotoDlg::OnCropRatioChange() {
    const std::vector<CropRatioEntry> rows = CropRatioEntries(false);
    int row = m_cropRatioList.GetCurSel();
    if (row < 0 || row >= int(rows.size())) row = 0;
    // Width -1 asks for the values in a dialog, -2 takes the photo's own proportions, and other
    // rows go straight to ApplyCropRatio with the numbers from the table.
    if (rows[size_t(row)].width == -1) {
        const CSize photo = m_canvas.GetPhotoSize();
        // The size is raised to at least 1 x 1, so that the dialog never gets a zero or negative
        // photo size.
        CCropDlg dlg(std::max<int>(photo.cx, 1), std::max<int>(photo.cy, 1), m_cropSizeMode, m_cropCustomRect.Width(),
                     m_cropCustomRect.Height(), m_cropCustomRect.left, m_cropCustomRect.top, int(m_cropCustomRatio.cx),
                     int(m_cropCustomRatio.cy));
        if (dlg.DoModal() != IDOK) {
            // On cancel the list goes back to the last accepted row. The custom values have not
            // been touched yet, so the crop in force still matches the list.
            m_cropRatioList.SetCurSel(m_lastCropRatio);
            m_canvas.SetFocus();
            return;
        }
        m_cropSizeMode = dlg.m_sizeMode;
        if (m_cropSizeMode) {
            // The dialog gives position and size, the rectangle keeps edges: x 10 with width 300
            // is stored as left 10 and right 310, and Width() gives the 300 back in
            // ApplyCropRatio.
            m_cropCustomRect = CRect(dlg.m_cropX, dlg.m_cropY, dlg.m_cropX + dlg.m_width, dlg.m_cropY + dlg.m_height);
        } else {
            m_cropCustomRatio = CSize(dlg.m_ratioX, dlg.m_ratioY);
        }
    } else if (rows[size_t(row)].width == -2) {
        const CSize photo = m_canvas.GetPhotoSize();
        // Size mode must be off here, or ApplyCropRatio would take the stored rectangle for this
        // negative row instead of the ratio. A 4000 x 3000 photo is stored as 4000:3000, which
        // also becomes the ratio the custom dialog opens with next time.
        m_cropSizeMode = false;
        m_cropCustomRatio = CSize(std::max<int>(photo.cx, 1), std::max<int>(photo.cy, 1));
    }
    // Set only once the choice stands, since this is the row a later cancel returns to.
    m_lastCropRatio = row;
    ApplyCropRatio();
    EndCommand();
}

void CSinglePhotoDlg::OnCircleCrop() {
    ApplyCropRatio();
    EndCommand();
}

void CSinglePhotoDlg::OnCrop() {
    {
        // The inner block ends the wait cursor before EndCommand refreshes the controls. The other
        // handlers with such a block do it for the same reason.
        CWaitCursor wait;
        m_canvas.Crop();
    }
    EndCommand();
}

// ---- turns and flips

void CSinglePhotoDlg::OnRotateLeft() {
    {
        CWaitCursor wait;
        // This handler and the three after it differ only in the operation number, 3 to 6, which
        // has to agree with the canvas's numbering.
        m_canvas.ApplySimpleOperation(3);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnRotateRight() {
    {
        CWaitCursor wait;
        m_canvas.ApplySimpleOperation(4);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnMirror() {
    {
        CWaitCursor wait;
        m_canvas.ApplySimpleOperation(5);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnFlip() {
    {
        CWaitCursor wait;
        m_canvas.ApplySimpleOperation(6);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnFreeRotate() {
    const CPoint at = GetDialogAnchor(false);
    CRotateWrapperDlg dlg(&m_canvas, at.x, at.y);
    // The dialog turns by the page in use, and a zero angle turns nothing.
    if (dlg.DoModal() == IDOK) dlg.ApplyTo(m_canvas);
    EndCommand();
}

// ---- resizing

void CSinglePhotoDlg::OnResize() {
    // The drop-down part of the button opens the menu instead of the dialog. Returning at once is
    // right because each path through ShowResizeMenu reaches EndCommand itself.
    if (FromDropDown(kResize)) {
        ShowResizeMenu();
        return;
    }
    const CSize photo = m_canvas.GetPhotoSize();
    const CPoint at = GetDialogAnchor(false);
    CResizeDlg dlg(int(photo.cx), int(photo.cy), int(photo.cx), int(photo.cy), at.x, at.y);
    // OK with unchanged values leaves the photo alone, so it is not resampled to the size it
    // already has.
    if (dlg.DoModal() == IDOK && dlg.IsChanged()) {
        CWaitCursor wait;
        const auto [width, height] = dlg.GetSize();
        m_canvas.ResizeTo(width, height, MultiStepResize());
    }
    EndCommand();
}

void CSinglePhotoDlg::ShowResizeMenu() {
    // The menu and ResizeBySide go by GetDisplaySize, which the status row shows as the framed
    // size, while the resize dialog starts from the size of the photo alone.
    const CSize framed = m_canvas.GetDisplaySize();
    const int longer = std::max<int>(framed.cx, framed.cy);
    CPopupMenu menu;
    AppendReducePresetItems(menu, 0, longer);
    menu.AppendSeparator();
    menu.AppendItem(kResizeByLonger, LangText("resize.adjustlonger"));
    menu.AppendItem(kResizeByWidth, LangText("resize.adjustwidth"));
    menu.AppendItem(kResizeByHeight, LangText("resize.adjustheight"));
    menu.AppendSeparator();
    menu.AppendItem(kResizeRotateFree, LangText("rotate.title"));
    menu.AppendItem(kResizeRotateRight, LangText("rotate.right"));
    menu.AppendItem(kResizeRotateLeft, LangText("rotate.left"));
    const int choice = menu.TrackAtWindow(&m_coolButtons[kResize], this, true);
    // The button is released before the choice is carried out, as some choices open a dialog of
    // their own.
    m_coolButtons[kResize].ResetState();
    switch (choice) {
    case kResizeByLonger:
    case kResizeByWidth:
    case kResizeByHeight: ResizeBySide(choice); return;
    case kResizeRotateFree: OnFreeRotate(); return;
    case kResizeRotateRight: OnRotateRight(); return;
    case kResizeRotateLeft: OnRotateLeft(); return;
    default: break;
    }
    // What the switch did not handle is looked up as a preset. A result of zero or less changes
    // nothing, but the command still ends in the usual way.
    const int size = GetPresetSize(choice);
    if (size > 0) {
        CWaitCursor wait;
        m_canvas.ResizeLongerSide(size, MultiStepResize());
    }
    EndCommand();
}

void CSinglePhotoDlg::ResizeBySide(int choice) {
    const CSize framed = m_canvas.GetDisplaySize();
    int mode = CWidthDlg::kLonger, value = std::max<int>(framed.cx, framed.cy);
    if (choice == kResizeByWidth) {
        mode = CWidthDlg::kWidth;
        value = int(framed.cx);
    } else if (choice == kResizeByHeight) {
        mode = CWidthDlg::kHeight;
        value = int(framed.cy);
    }
    // The upper limit grows with the current value, so that the starting value is always within
    // range: a side of 3000 may go up to 5012, a side of 6000 up to 6000.
    CWidthDlg dlg(mode, value, 1, std::max(kSideDialogMaximum, value));
    if (dlg.DoModal() == IDOK) {
        CWaitCursor wait;
        const bool multi = MultiStepResize();
        if (choice == kResizeByLonger) m_canvas.ResizeLongerSide(dlg.m_value, multi);
        if (choice == kResizeByWidth) m_canvas.ResizeToWidth(dlg.m_value, multi);
        if (choice == kResizeByHeight) m_canvas.ResizeToHeight(dlg.m_value, multi);
    }
    EndCommand();
}

// ---- edges

void CSinglePhotoDlg::OnRoundPhoto() {
    const CPoint at = GetDialogAnchor(false);
    CRoundDlg dlg(&m_canvas, at.x, at.y, true);
    if (dlg.DoModal() == IDOK) {
        const CRect margins = dlg.GetMargins();
        // The rectangle holds four separate side widths, not the corners of an area, so each side
        // is tested and an empty-rectangle test would not do.
        const bool anyMargin = margins.left != 0 || margins.top != 0 || margins.right != 0 || margins.bottom != 0;
        if (dlg.m_radius > 0 || anyMargin || dlg.m_lineWidth > 0) {
            CWaitCursor wait;
            const CSize photo = m_canvas.GetPhotoSize();
            // Margins of left 10, right 20, top 5 and bottom 5 turn 800 x 600 into 830 x 610, the
            // size the dialog's image must have to be taken over.
            const CSize grown(photo.cx + margins.left + margins.right, photo.cy + margins.top + margins.bottom);
            m_canvas.ApplyMargin(margins, dlg.m_radius, ColorRefToArgb(dlg.m_colour, 255), dlg.m_lineWidth,
                                 ColorRefToArgb(dlg.m_lineColour, 255), FinishedImage(dlg.m_source, grown));
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::OnMargin() {
    const CPoint at = GetDialogAnchor(false);
    CMarginDlg dlg(&m_canvas, at.x, at.y);
    if (dlg.DoModal() == IDOK) {
        const CRect margins = dlg.GetMargins();
        if (margins.left != 0 || margins.top != 0 || margins.right != 0 || margins.bottom != 0) {
            CWaitCursor wait;
            const CSize photo = m_canvas.GetPhotoSize();
            const CSize grown(photo.cx + margins.left + margins.right, photo.cy + margins.top + margins.bottom);
            // The same canvas call as for rounding, with radius and line width at 0, so that only
            // the sides and the fill colour come from the dialog.
            m_canvas.ApplyMargin(margins, 0, ColorRefToArgb(dlg.m_colour, 255), 0, Gdiplus::ARGB(0xFFFFFFFFu),
                                 FinishedImage(dlg.m_source, grown));
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::OnBorderLine() {
    const CPoint at = GetDialogAnchor(false);
    COutlineDlg dlg(&m_canvas, at.x, at.y);
    if (dlg.DoModal() == IDOK) {
        CWaitCursor wait;
        m_canvas.ApplyFrameLine(dlg.m_width, dlg.m_margin, dlg.m_radius, dlg.m_radius, dlg.GetLineColour(),
                                dlg.GetDashPattern(), dlg.GetDashCount(),
                                FinishedImage(dlg.GetResultImage(), m_canvas.GetPhotoSize()));
    }
    EndCommand();
}

void CSinglePhotoDlg::OnMergeFrame() {
    {
        CWaitCursor wait;
        m_canvas.MergeFrame();
    }
    EndCommand();
}

// ---- history

void CSinglePhotoDlg::OnUndo() {
    // UpdateControlStates disables the button by the same test. Repeating it here makes a call
    // with no history harmless, whatever route it came by.
    if (m_canvas.CanUndo()) {
        CWaitCursor wait;
        m_canvas.Undo();
    }
    EndCommand();
}

void CSinglePhotoDlg::OnRedo() {
    if (m_canvas.CanRedo()) {
        CWaitCursor wait;
        m_canvas.Redo();
    }
    EndCommand();
}

void CSinglePhotoDlg::OnRevert() {
    // Needs the same condition as a single undo, and the revert button is enabled by that
    // condition too.
    if (m_canvas.CanUndo()) {
        CWaitCursor wait;
        m_canvas.RevertAll();
    }
    EndCommand();
}

// ---- old-photo textures

int CSinglePhotoDlg::OldPhotoTextureTurn(CSize photo, CSize texture) {
    // A square photo or texture never needs a turn. With squares gone, the >= tests below act as
    // plain "taller than wide".
    if (photo.cx == photo.cy || texture.cx == texture.cy) return 0;
    const bool photoUpright = photo.cy >= photo.cx;
    const bool textureUpright = texture.cy >= texture.cx;
    if (photoUpright == textureUpright) return 0;
    // A 3000 x 4000 photo with a 1600 x 1200 texture gives 1, a turn to the right; a 4000 x 3000
    // photo with a 1200 x 1600 texture gives -1, a turn to the left.
    return photoUpright ? 1 : -1;
}

void CSinglePhotoDlg::ApplyOldPhotoTexture(const std::string& path) {
    if (!m_canvas.HasPhoto()) return;
    CWaitCursor wait;
    BitmapEx copy(m_canvas.GetPhoto());
    BitmapEx texture;
    // The tests run in this order, so the copy is converted only once a usable texture has been
    // loaded.
    if (texture.LoadFile(path) && texture.IsValid() && copy.EnsureArgb32()) {
        const CSize photo(int(copy.GetWidth()), int(copy.GetHeight()));
        const int turn = OldPhotoTextureTurn(photo, CSize(int(texture.GetWidth()), int(texture.GetHeight())));
        // The turn comes before the stretch to limit distortion. A 1600 x 1200 texture turned for
        // a 3000 x 4000 photo grows by 2.5 both ways; unturned it would grow by 1.875 across and
        // 3.33 down.
        if (turn > 0) texture.RotateRight();
        if (turn < 0) texture.RotateLeft();
        // Declared inside the block so that the drawing object is gone before the copy is handed
        // to the canvas.
        Gdiplus::Graphics graphics(copy.GetGdiplusBitmap(true));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        texture.DrawStretched(&graphics, 0.0f, 0.0f, float(photo.cx), float(photo.cy));
    }
    m_canvas.ApplyAntiqueResult(copy);
    EndCommand();
}
