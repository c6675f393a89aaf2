// The tab's arrangement, its tool pages, the enabled, checked and shown state of every control
// and the status row.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"

#include <algorithm>
#include <cmath>

using namespace single_ids;

namespace {

// Skips a control that is missing or has no window yet, so the layout can list everything without
// checks. Nothing is repainted here; LayoutControls asks for one repaint at its end.
void Place(CWnd* window, int x, int y, int w, int h) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr) window->MoveWindow(x, y, w, h, FALSE);
}

}  // namespace

void CSinglePhotoDlg::LayoutControls() {
    // Size messages can arrive before the controls are created. The tab control's window is taken
    // as the sign that they are there.
    if (m_toolTabs.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    // Without a photo list window the panel counts as 0 pixels wide, and everything measured from
    // P moves to the left edge.
    const int P = m_photoList.GetSafeHwnd() != nullptr ? m_photoList.GetPanelWidth() : 0;
    Place(&m_photoList, 0, 0, P, H);
    // The canvas takes what the status row and tool band leave. With H at 800 it ends at 638, the
    // row covers 640 to 660 and the band 663 to 800. The minimum of 1 keeps the size positive in a
    // very small window.
    Place(&m_canvas, P + 4, 0, std::max(W - P - 4, 1), std::max(H - 162, 1));

    // The status row: a 744-pixel strip centred right of the panel when there is room.
    const int x0 = P + 4 + std::max(0, (W - P - 744) / 2), sy = H - 160;
    struct Field {
        int id, x, w;
    };
    // Offsets are from the left end of the strip. The file name covers the same 220 pixels as the
    // cursor position and selection size together; UpdateControlStates picks by page which of them
    // are shown, so they must not be visible at once.
    static const Field fields[] = {
        {kCursorPos, 0, 108},   {kSelectionSize, 110, 110}, {kFileName, 0, 220},
        {kPhotoSize, 222, 120}, {kFramedSize, 344, 120},    {kFileSize, 466, 55},
        {kBackground, 523, 20}, {kFullScreen, 545, 20},     {kActualSize, 569, 25},
        {kFit, 596, 25},        {kZoomText, 623, 43},       {kZoomIn, 668, 22},
        {kZoomOut, 692, 22},    {kExif, 718, 20},
    };
    // With W at 1200 and P at 200 the spare 256 pixels put the strip at 332. With W at 900 nothing
    // is spare and it starts at 204, right after the panel gap.
    for (const Field& f : fields) Place(GetControl(f.id), x0 + f.x, sy, f.w, 20);

    // The tool band keeps at least 612 pixels; the right column moves with it.
    const int bandLeft = P + 4, bandTop = H - 137;
    // For P at 200, a width of 1000 puts the right edge at 875. A width of 900 would put it at
    // 775, so the minimum takes over and gives 816, even if the band then runs past what the
    // window can show.
    const int bandRight = std::max(W - 125, bandLeft + 612);
    Place(&m_toolTabs, bandLeft, bandTop, bandRight - bandLeft, 137);
    CRect page(0, 0, bandRight - bandLeft, 137);
    // AdjustRect cuts the band's rectangle down to the area inside the tabs, still measured from
    // the band's own corner. The offset that follows turns it into dialog coordinates, which the
    // placing of the controls needs.
    m_toolTabs.AdjustRect(FALSE, &page);
    page.OffsetRect(bandLeft, bandTop);
    Place(GetControl(kTabBacking), page.left, page.top, page.Width(), page.Height());
    Place(&m_whiteBalance, page.left, page.top, page.Width(), page.Height());

    // Has its own minimum to match the band's: at the narrowest the column starts 3 pixels right
    // of the band, with room enough 10 pixels. Change the two minimums together or the column may
    // overlap the band.
    const int rx = std::max(W - 115, P + 619);
    Place(GetControl(kUndo), rx, H - 113, 53, 25);
    Place(GetControl(kRedo), rx + 57, H - 113, 53, 25);
    Place(GetControl(kUndoAll), rx, H - 86, 110, 25);
    Place(GetControl(kSave), rx, H - 59, 110, 25);
    Place(GetControl(kMenu), rx, H - 32, 110, 25);
    // Lies over the menu button on purpose. UpdateControlStates shows one or the other, depending
    // on m_progressShown.
    Place(&m_progress, rx, H - 30, 110, 20);

    // The pages are all laid out from this one corner and so lie on top of each other;
    // ShowToolPage decides which group is visible. Rows are mostly 26 pixels apart, starting at T
    // + 3.
    const int m = page.left + 3, T = page.top;
    // Home.
    Place(GetControl(kMergeFrame), m + 1, T + 3, 110, 24);
    Place(&m_frameScale, m + 113, T + 3, 60, 20);
    Place(GetControl(kFrameScaleText), m + 175, T + 3, 40, 20);
    // A height of 200 reaches far past the next row at T + 81. For a combo box the height given
    // here covers the dropped-down list, not just the closed field.
    Place(&m_frameList, m + 1, T + 29, 195, 200);
    Place(GetControl(kFavourites), m + 198, T + 29, 20, 20);
    Place(GetControl(kRoundPhoto), m + 1, T + 81, 70, 24);
    Place(GetControl(kMargin), m + 73, T + 81, 70, 24);
    Place(GetControl(kBorderLine), m + 145, T + 81, 70, 24);
    Place(GetControl(kSeparatorHome3), m + 223, T, 10, 105);
    Place(GetControl(kSeparatorHome1), m + 352, T, 6, 105);
    Place(GetControl(kSeparatorHome2), m + 485, T, 4, 105);
    const int looks[] = {kSepia, kCurveLook, kGrayscale, kBlackWhite, kNegative};
    for (int i = 0; i < 5; ++i) Place(GetControl(looks[i]), m + 235 + 22 * i, T + 5, 22, 22);
    Place(GetControl(kThreshold), m + 235 + 22 * 5, T + 5, 22, 22);
    Place(GetControl(kFreeRotate), m + 235, T + 31, 22, 22);
    Place(GetControl(kRotateLeft), m + 257, T + 31, 22, 22);
    Place(GetControl(kRotateRight), m + 279, T + 31, 22, 22);
    Place(GetControl(kMirror), m + 303, T + 29, 24, 22);
    Place(GetControl(kFlip), m + 327, T + 29, 24, 22);
    Place(GetControl(kResize), m + 235, T + 55, 120, 24);
    Place(GetControl(kBrightColour), m + 235, T + 81, 120, 24);
    const int third[] = {kAutoLevel, kSharpen, kFilm, kFilterMenu};
    for (int i = 0; i < 4; ++i) Place(GetControl(third[i]), m + 360, T + 3 + 26 * i, 125, 24);
    Place(GetControl(kSoftGlow), m + 490, T + 29, 110, 24);
    Place(GetControl(kBacklight), m + 490, T + 55, 110, 24);

    // Crop.
    Place(&m_cropRatioList, m, T + 3, 190, 300);
    Place(GetControl(kCircleCrop), m, T + 30, 190, 24);
    // Indented under the circle check box, since UpdateControlStates shows it only while that box
    // is checked.
    Place(GetControl(kCropColour), m + 16, T + 56, 60, 24);
    Place(GetControl(kCrop), m + 195, T + 3, 140, 25);
    Place(GetControl(kCropSave), m + 195, T + 30, 140, 25);
    // The comment takes the rest of the page less a 3-pixel edge, and never less than 1 pixel when
    // the page is too small.
    Place(GetControl(kCropComment), m + 345, T + 3, std::max(page.right - 3 - (m + 345), 1),
          std::max(page.bottom - 3 - (T + 3), 1));

    // Object: columns of three rows with 2-pixel gaps.
    int x = m;
    // Captures x by reference and moves it on by the column's width plus 2, so the order of the
    // calls is the order on screen. A new column between them shifts everything to its right.
    auto column = [&](std::initializer_list<int> ids, int w, int h) {
        int y = T + 3;
        for (int id : ids) {
            Place(GetControl(id), x, y, w, h);
            y += h + 2;
        }
        x += w + 2;
    };
    column({kPicture, kBalloon, kRichText}, 24, 24);
    column({kClipArt, kText, kSymbol}, 24, 24);
    Place(GetControl(kSeparatorObjects1), x, T, 6, 80);
    x += 8;
    column({kFreehand, kRoundBox, kStar}, 24, 24);
    column({kLine, kEllipse, kFilledBox}, 24, 24);
    column({kBox, kPolygon, kFilledRoundBox}, 24, 24);
    // Steps back to the column just placed, so that x + 26 is the next free one. Adding 52
    // afterwards leaves x exactly where a call to column would have left it.
    x -= 26;
    Place(GetControl(kFilledEllipse), x + 26, T + 3, 24, 24);
    Place(GetControl(kFilledPolygon), x + 26, T + 29, 24, 24);
    Place(GetControl(kFilledStar), x + 26, T + 55, 24, 24);
    x += 52;
    Place(GetControl(kSeparatorObjects2), x, T, 6, 80);
    x += 8;
    Place(GetControl(kLineColour), x, T + 3, 45, 24);
    Place(GetControl(kObjectPicker), x + 47, T + 3, 24, 24);
    Place(&m_lineTypeList, x, T + 29, 115, 200);
    Place(&m_lineCapList, x, T + 55, 115, 200);
    Place(GetControl(kOutlineColour), x, T + 81, 45, 24);
    // To the style block's end: the check box's own mark takes more room here than 65 leaves its caption.
    Place(GetControl(kOutlineCheck), x + 47, T + 81, 75, 24);
    // 122 is the width of the widest row in this block, the outline row: 47 to the check box plus
    // its 75.
    x += 122;
    Place(GetControl(kOpacityLabel), x, T + 3, 55, 20);
    Place(&m_opacity, x + 55, T + 3, 90, 20);
    Place(GetControl(kThicknessLabel), x, T + 29, 75, 20);
    Place(&m_widthEdit, x + 75, T + 29, 50, 20);
    Place(&m_widthSpin, x + 125, T + 29, 16, 20);
    Place(GetControl(kRoundnessLabel), x, T + 55, 75, 20);
    Place(&m_roundEdit, x + 75, T + 55, 50, 20);
    Place(&m_roundSpin, x + 125, T + 55, 16, 20);
    // The opacity row is the widest here, 55 for the label and 90 for the slider; 2 more pixels
    // form the gap.
    x += 147;
    Place(GetControl(kSeparatorObjects3), x, T, 6, 80);
    x += 8;
    Place(GetControl(kSelect), x, T + 3, 24, 24);
    const int objectCommands[] = {kDelete, kDuplicate, kForward, kBackward, kProperties};
    for (int i = 0; i < 5; ++i) Place(GetControl(objectCommands[i]), x + 26 * i, T + 29, 24, 24);
    // 128 is the width of the five buttons above: five times 24 with four gaps of 2.
    Place(GetControl(kMergeObjects), x, T + 55, 128, 24);

    // Tools.
    const int toolColumn[] = {kPan, kRedEye, kMole, kMosaic};
    for (int i = 0; i < 4; ++i) Place(GetControl(toolColumn[i]), m, T + 3 + 26 * i, 140, 24);
    Place(GetControl(kSeparatorTools1), m + 144, T, 6, 105);
    // x still holds the end of the object page's columns, so it is set afresh for this page.
    x = m + 154;
    const int sizes[] = {kBrushSize0, kBrushSize1, kBrushSize2, kBrushSize3, kToolsPicker};
    for (int i = 0; i < 5; ++i) Place(GetControl(sizes[i]), x + 25 * i, T + 3, 24, 24);
    Place(GetControl(kBrushColour), x + 125, T + 3, 44, 24);
    Place(GetControl(kPaintBrush), x, T + 29, 170, 24);
    Place(GetControl(kCloneStamp), x, T + 55, 170, 24);
    Place(GetControl(kEffectBrush), x, T + 81, 170, 24);
    Place(GetControl(kSeparatorTools2), x + 174, T, 6, 105);
    const int commentLeft = x + 184;
    // Stops 19 pixels short of the page's right edge to leave a corner for the help button, which
    // starts 18 pixels from that edge.
    Place(GetControl(kToolComment), commentLeft, T + 3, std::max(page.right - 19 - commentLeft, 1),
          std::max(page.bottom - 3 - (T + 3), 1));
    Place(GetControl(kCloneHelp), page.right - 18, T + 3, 16, 16);
    Invalidate();
}

void CSinglePhotoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a size of zero. Skipping it keeps the last real arrangement
    // instead of squeezing the controls to nothing.
    if (m_toolTabs.GetSafeHwnd() == nullptr || cx <= 0 || cy <= 0) return;
    LayoutControls();
    RefreshUi();
}

void CSinglePhotoDlg::OnDestroy() {
    // The running effect is abandoned before the base class handles the destruction, while this
    // object can still deal with it.
    AbandonThreadedEffect();
    CDialog::OnDestroy();
    // Cleared only if it still points here, so that another editor which has registered itself
    // meanwhile stays registered.
    if (GetBitmapExEditor() == this) SetBitmapExEditor(nullptr);
}

void CSinglePhotoDlg::ShowToolPage(int page) {
    // A negative page means the tab now selected, or the first page if there is no selection.
    if (page < 0) page = m_toolTabs.GetCurSel() < 0 ? 0 : m_toolTabs.GetCurSel();
    auto show = [](std::vector<CWnd*>& group, bool on) {
        for (CWnd* w : group) {
            if (w != nullptr && w->GetSafeHwnd() != nullptr) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
        }
    };
    // The groups are handled one after another, so a control listed in two of them would end as
    // the later call leaves it.
    show(m_homeGroup, page == kPageHome);
    show(m_toolsGroup, page == kPageTools);
    show(m_cropGroup, page == kPageCrop);
    show(m_objectGroup, page == kPageObject);
    // UpdateControlStates looks at this flag before the tab selection. It has to be right before
    // the next refresh, or controls tied to a page are shown for the wrong one.
    m_whiteBalanceMode = page == kPageWhiteBalance;
    if (m_whiteBalance.GetSafeHwnd() != nullptr) m_whiteBalance.ShowWindow(m_whiteBalanceMode ? SW_SHOW : SW_HIDE);
    // Each page puts the canvas in a mode that suits it; for the crop page ApplyCropRatio brings
    // back the chosen ratio and shape. The method does not call RefreshUi itself, so the button
    // states are only current after the caller's refresh.
    switch (page) {
    case kPageObject:
        m_canvas.ResetTool();
        m_canvas.SetObjectMode(true);
        break;
    case kPageCrop: ApplyCropRatio(); break;
    case kPageWhiteBalance: m_canvas.SetClickMode(); break;
    case kPageTools: ResumeRegionTool(); break;
    default: m_canvas.ResetTool(); break;
    }
}

// Both results are screen coordinates: the top left corner of the tool band, or with belowTab the
// bottom left corner of this whole window.
CPoint CSinglePhotoDlg::GetDialogAnchor(bool belowTab) {
    CRect r;
    if (!belowTab) {
        m_toolTabs.GetWindowRect(&r);
        return r.TopLeft();
    }
    GetWindowRect(&r);
    return CPoint(r.left, r.bottom);
}

void CSinglePhotoDlg::UpdateStatusLine() {
    CPoint at;
    // The condition is evaluated first, so the point has been filled in by the time it is
    // formatted. Without a photo, or when the canvas gives no point, the field is blanked.
    SetWindowTextString(GetControl(kCursorPos), m_canvas.HasPhoto() && m_canvas.GetCursorPhotoPoint(at)
                                                    ? FormatString("(%d,%d)", at.x, at.y)
                                                    : std::string());
    CSize size;
    if (m_canvas.HasPhoto() && m_canvas.GetSelectionSize(size) && size.cx > 0 && size.cy > 0) {
        // The text is written only when the size differs from the one last shown, so repeated
        // calls with the same selection do not redraw the field.
        if (size != m_shownSelectionSize) {
            m_shownSelectionSize = size;
            SetWindowTextString(GetControl(kSelectionSize), FormatString("w:%d h:%d", int(size.cx), int(size.cy)));
        }
    } else {
        // Cleared, so that the next selection shows whatever its size.
        m_shownSelectionSize = CSize(0, 0);
        SetWindowTextString(GetControl(kSelectionSize), std::string());
    }
}

// Takes the values afresh from the canvas, so it can be called after any command, even one that
// changed nothing. OnSize and EndCommand both rely on that.
void CSinglePhotoDlg::RefreshUi() {
    if (m_toolTabs.GetSafeHwnd() == nullptr) return;
    UpdateStatusLine();
    UpdateControlStates();
    // The cast cuts off the fraction: a zoom of 0.666 is shown as 66%.
    SetWindowTextString(GetControl(kZoomText), FormatString("%d%%", int(m_canvas.GetZoom() * 100.0f)));
    const int scale = m_canvas.GetFrameScale();
    SetWindowTextString(GetControl(kFrameScaleText), FormatString("%d%%", scale));
    // One slider step is 50 percent: 150 gives position 3, and 120 gives position 2 while the text
    // beside it still says 120%.
    m_frameScale.SetPos(scale / 50);
    SyncFrameList();
    const CSize photo = m_canvas.GetPhotoSize();
    SetWindowTextString(GetControl(kPhotoSize),
                        LangText("photo") + FormatString(" %d x %d", int(photo.cx), int(photo.cy)));
    std::string framed;
    // Without a frame the empty string is written, which removes the size of a frame that was
    // merged or taken away.
    if (m_canvas.HasFrame()) {
        const CSize d = m_canvas.GetDisplaySize();
        framed = LangText("frame.title") + FormatString(" %d x %d", int(d.cx), int(d.cy));
    }
    SetWindowTextString(GetControl(kFramedSize), framed);
    const std::string& path = m_canvas.GetFilePath();
    SetWindowTextString(GetControl(kFileName), path.empty() ? std::string() : GetFileName(path));
    const int bytes = m_canvas.GetFileSize();
    SetWindowTextString(GetControl(kFileSize), bytes >= 1 ? FormatByteSize(bytes) : std::string());
}

void CSinglePhotoDlg::SyncFrameList() {
    // The frame follows the photo through merges, undo and loads; the list shows the one it
    // has, so that choosing a frame again is a change.
    if (m_frameList.GetSafeHwnd() == nullptr || m_frameList.GetCount() == 0) return;
    const CPhotoFrame* frame = m_canvas.GetFrame();
    CPhotoFrameList* frames = frame != nullptr ? CPhotoFrameList::GetInstance(false) : nullptr;
    // The frame's index is used directly as a row, so the list must keep the order of
    // CPhotoFrameList. With no frame, or no frame list instance, row 0 is chosen.
    const int index = frames != nullptr ? frames->FindFrame(frame->GetIniName()) : 0;
    // An index outside the list's rows leaves the selection as it is, and a row already selected
    // is not set again.
    if (index >= 0 && index < m_frameList.GetCount() && index != m_frameList.GetCurSel()) m_frameList.SetCurSel(index);
}

// Derives the states from the canvas and the current page at each refresh. A state set directly
// elsewhere for a control handled here lasts only until the next call, so new rules belong in this
// method.
void CSinglePhotoDlg::UpdateControlStates() {
    const bool photo = m_canvas.HasPhoto();
    const int mode = m_canvas.GetMode();
    const int page = m_whiteBalanceMode ? kPageWhiteBalance : std::max(m_toolTabs.GetCurSel(), 0);
    const int shape = m_canvas.GetShapeType();
    const bool filled = m_canvas.IsFilled();
    const bool paint = m_canvas.IsPaintBrushActive();
    const bool effect = m_canvas.IsEffectBrushActive();
    const bool clone = mode == kModeCloneStamp;
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetControl(id); w != nullptr && w->GetSafeHwnd() != nullptr) w->EnableWindow(on ? TRUE : FALSE);
    };
    // Only ids found in m_fooButtons have a check mark to set; for other ids the call does
    // nothing.
    auto check = [this](int id, bool on) {
        auto it = m_fooButtons.find(id);
        if (it != m_fooButtons.end()) it->second.SetCheck(on ? 1 : 0);
    };
    // ShowToolPage shows or hides whole groups. For a control that also has a rule of its own
    // here, this must run afterwards to have the last word.
    auto show = [this](int id, bool on) {
        if (CWnd* w = GetControl(id); w != nullptr && w->GetSafeHwnd() != nullptr)
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };

    for (int id : {kRotateLeft, kRotateRight, kMirror, kFlip, kFreeRotate}) enable(id, photo);
    show(kCursorPos, page == kPageCrop || page == kPageTools);
    show(kSelectionSize, page == kPageCrop || page == kPageTools);
    show(kFileName, page == kPageHome || page == kPageObject);
    for (int id : {kPhotoSize, kFramedSize, kZoomText, kActualSize, kFit, kFullScreen}) enable(id, photo);
    check(kActualSize, photo && m_canvas.IsZoomAtActualSize());
    check(kFit, photo && m_canvas.IsZoomAtFit());
    enable(kZoomIn, photo && m_canvas.CanZoomIn());
    enable(kZoomOut, photo && m_canvas.CanZoomOut());
    enable(kExif, true);
    enable(kUndo, m_canvas.CanUndo());
    enable(kUndoAll, m_canvas.CanUndo());
    enable(kRedo, m_canvas.CanRedo());
    enable(kSave, photo);
    enable(kMenu, true);
    show(kMenu, !m_progressShown);
    show(kProgress, m_progressShown);
    enable(kMergeFrame, photo && m_canvas.HasFrame());
    bool scalable = false;
    // The slider works only for a loaded frame of one of four types. The null test stands before
    // GetState, and with no photo the frame is not looked at.
    if (CPhotoFrame* frame = m_canvas.GetFrame();
        photo && frame != nullptr && frame->GetState() == CPhotoFrame::kLoaded) {
        const int type = frame->GetFrameType();
        scalable = type == CPhotoFrame::kOpaque || type == CPhotoFrame::kTransparent ||
                   type == CPhotoFrame::kOpaqueTile || type == CPhotoFrame::kTransparentTile;
    }
    enable(kFrameScale, scalable);
    enable(kFrameScaleText, scalable);
    for (int id : {kSepia, kCurveLook, kGrayscale, kBlackWhite, kNegative, kThreshold}) enable(id, photo);
    show(kThreshold, false);
    for (int id : {kFrameList, kFavourites, kRoundPhoto, kMargin, kBorderLine, kBrightColour, kResize, kFilm,
                   kAutoLevel, kFilterMenu, kSoftGlow, kSharpen, kBacklight})
        enable(id, photo);
    enable(kPan, photo);
    // Panning is the canvas without a tool, so this button is the checked one when no mode is set.
    check(kPan, mode == kModeNone);
    enable(kSelect, photo);
    check(kSelect, mode == kModeObject);
    enable(kFreehand, photo);
    check(kFreehand, mode == kModeFreehand);
    enable(kLine, photo);
    check(kLine, mode == kModeLine);
    const int outlined[] = {kBox, kRoundBox, kEllipse, kPolygon, kStar};
    const int solid[] = {kFilledBox, kFilledRoundBox, kFilledEllipse, kFilledPolygon, kFilledStar};
    // The index is both the place in the two arrays and the canvas's shape number, so their order
    // must follow GetShapeType. Shape 2 checks kEllipse when unfilled and kFilledEllipse when
    // filled; reordering one array would mark the wrong button.
    for (int i = 0; i < 5; ++i) {
        enable(outlined[i], photo);
        enable(solid[i], photo);
        check(outlined[i], mode == kModeShape && shape == i && !filled);
        check(solid[i], mode == kModeShape && shape == i && filled);
    }
    for (int id : {kPicture, kClipArt, kBalloon, kText, kRichText, kSymbol}) enable(id, photo);
    enable(kDelete, m_canvas.HasSelection());
    enable(kDuplicate, m_canvas.HasSingleSelection());
    enable(kForward, m_canvas.CanBringForward());
    enable(kBackward, m_canvas.CanSendBackward());
    enable(kProperties, m_canvas.CanEditProperties());
    enable(kMergeObjects, m_canvas.HasObjects());
    enable(kObjectPicker, photo);
    check(kObjectPicker, mode == kModeColourPicker);
    const bool drawing = mode == kModeFreehand || mode == kModeLine || mode == kModeShape;
    // Stays enabled while a colour is being picked, though nothing is being drawn in that mode.
    enable(kLineColour, drawing || mode == kModeColourPicker);
    const bool lines = m_canvas.UsesLineSettings();
    enable(kOutlineCheck, lines);
    show(kOutlineCheck, lines && page == kPageObject);
    // With the outline off the colour button is disabled but keeps its place; it disappears only
    // when line settings do not apply or another page is open.
    enable(kOutlineColour, lines && m_canvas.IsOutlineOn());
    show(kOutlineColour, lines && page == kPageObject);
    for (int id : {kLineTypeList, kThicknessLabel, kWidthEdit, kWidthSpin}) enable(id, lines);
    enable(kLineCapList, mode == kModeLine);
    enable(kOpacityLabel, drawing);
    enable(kOpacity, drawing);
    const bool rounded = m_canvas.IsRoundedRectMode();
    for (int id : {kRoundnessLabel, kRoundEdit, kRoundSpin}) enable(id, rounded);
    // The spins follow their edits only on the object page.
    show(kWidthSpin, page == kPageObject);
    show(kRoundSpin, page == kPageObject);
    enable(kCropRatioList, photo);
    enable(kCircleCrop, photo);
    // Toggling the circle check box gets here through OnCircleCrop and EndCommand, so the colour
    // button follows it at once.
    show(kCropColour, photo && m_checkBoxes[kCircleCrop].GetCheck() != 0 && page == kPageCrop);
    enable(kCrop, m_canvas.HasSelectionRect());
    enable(kCropSave, m_canvas.HasSelectionRect());
    enable(kCropComment, photo && mode == kModeCrop);
    // Pairs each tool with the test for its being active. The paint and effect brushes have canvas
    // queries of their own, the others go by the mode. Colour picking is one mode, so this picker
    // and the one on the object page are checked together.
    const struct {
        int id;
        bool on;
    } tools[] = {{kRedEye, mode == kModeRedEye},
                 {kMole, mode == kModeMole},
                 {kMosaic, mode == kModeMosaic},
                 {kCloneStamp, clone},
                 {kEffectBrush, effect},
                 {kPaintBrush, paint},
                 {kToolsPicker, mode == kModeColourPicker}};
    for (const auto& t : tools) {
        enable(t.id, photo);
        check(t.id, t.on);
    }
    enable(kBrushColour, mode == kModeColourPicker || paint);
    const bool brushes = clone || paint || effect;
    const int sizes[] = {kBrushSize0, kBrushSize1, kBrushSize2, kBrushSize3};
    for (int i = 0; i < 4; ++i) {
        enable(sizes[i], brushes);
        // The test for an active brush comes first, so that no size is marked while none of the
        // three brush tools is in use.
        check(sizes[i], brushes && m_canvas.GetBrushSizeIndex() == i);
    }
    show(kCloneHelp, clone && page == kPageTools);
    // Besides the three region tools, the comment is enabled for the same three brushes as the
    // size buttons.
    enable(kToolComment, mode == kModeRedEye || mode == kModeMole || mode == kModeMosaic || brushes);
}
