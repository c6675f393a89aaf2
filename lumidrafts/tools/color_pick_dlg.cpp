/*
 * Runs the colour picker window, from reading the screen to putting a colour's text on the
 * clipboard. A press on the eyedropper starts a screen grab, whose move events lead to LookAt;
 * that refreshes the enlarged picture and the current colour. Moving over the magnifier afterwards
 * takes the colour from that stored picture, and a click there picks it. Labels, fields and
 * buttons are child controls, while magnifier, eyedropper and swatches are painted, so a changed
 * colour needs both new field texts and a repaint. One object serves the process: closing destroys
 * its window but keeps its colours and history for the next showing.
 */
#include "lumidrafts/tools/color_pick_dlg.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/tools/color_pick.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>

namespace {

// The process's one picker, owned here: null until ShowColorPickTool first makes it and again
// after DestroyColorPickTool.
CColorPickDlg* g_tool = nullptr;

// The window goes before the object, so that DestroyWindow can still end a running drag. Clearing
// the pointer makes a second call do nothing.
void DestroyColorPickTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

// Where the window draws what is not a control: the magnifier, the eyedropper and the swatches.
const CRect kMagnifierRect(10, 48, 170, 168);
// 36 pixels square. It is both what OnPaint draws the sight in and the area where a press starts a
// drag.
const CRect kDropperRect(180, 48, 216, 84);
const CRect kCurrentSwatchRect(240, 70, 280, 92);
// The swatches and the fields and copy buttons beside them share these: the rows start at y 200,
// 228 and 256, inside the group box that runs from 180 to 288.
const int kHistoryTop = 200, kHistoryStep = 28;

CRect HistorySwatchRect(int row) {
    const int y = kHistoryTop + row * kHistoryStep;
    return CRect(20, y, 60, y + 22);
}

// Fills the rectangle and outlines it in black. The half-pixel offset puts the one-pixel line on
// whole pixels, and the size less 1 keeps it inside the rectangle.
void FillRect(cairo_t* cr, const CRect& r, COLORREF colour) {
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1);
    cairo_stroke(cr);
}

void PickBeep() {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
}

}  // namespace

CColorPickDlg* ShowColorPickTool() {
    if (g_tool == nullptr) {
        g_tool = new CColorPickDlg();
        new CCleanUpFunctionAutoDelete(4, &DestroyColorPickTool);
    }
    // Closing the window leaves the object alive without a handle, so the window is made again
    // here when needed.
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CColorPickDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

CColorPickDlg::CColorPickDlg() : CDialog(IDD, nullptr) {
    // The history is read once per program run; later windows show what this instance holds.
    if (COptions* options = COptions::GetInstance(true)) {
        m_history[0] = options->colorPickerColor1;
        m_history[1] = options->colorPickerColor2;
        m_history[2] = options->colorPickerColor3;
    }
}

CColorPickDlg::~CColorPickDlg() {
    // The grab holds a callback that uses this object, so it ends before the members go.
    m_grab.End();
    if (m_magnified != nullptr) cairo_surface_destroy(m_magnified);
}

void CColorPickDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    SetWindowTextString(this, LangText("colorpicker.title"));
    MoveWindow(0, 0, 400, 340);
    m_labels[kCommentId].Create(LangText("colorpicker.comment").c_str(), shown | SS_LEFT, CRect(10, 6, 390, 44), this,
                                kCommentId);
    m_buttons[kCurrentGroupId].Create(LangText("colorpicker.currentcolor").c_str(), shown | BS_GROUPBOX,
                                      CRect(228, 48, 390, 180), this, kCurrentGroupId);
    m_edits[kHexId].Create(shown | WS_BORDER | ES_READONLY, CRect(286, 68, 362, 92), this, kHexId);
    // The letter labels take the field's id plus 100, for example 2160 beside the red field 2060,
    // so that label and field never share an id. The rows stand at y 100, 126 and 152.
    const struct {
        int id;
        const char* name;
    } channels[] = {{kRedId, "R"}, {kGreenId, "G"}, {kBlueId, "B"}};
    for (int i = 0; i < 3; ++i) {
        const int y = 100 + i * 26;
        m_labels[channels[i].id + 100].Create(channels[i].name, shown | SS_LEFT, CRect(240, y + 3, 260, y + 21), this,
                                              UINT(channels[i].id + 100));
        m_edits[channels[i].id].Create(shown | WS_BORDER | ES_READONLY, CRect(262, y, 322, y + 24), this,
                                       UINT(channels[i].id));
    }
    m_buttons[kPickedGroupId].Create(LangText("colorpicker.pickedcolor").c_str(), shown | BS_GROUPBOX,
                                     CRect(10, 180, 390, 288), this, kPickedGroupId);
    const int historyIds[] = {kHistory1Id, kHistory2Id, kHistory3Id};
    const int copyIds[] = {kCopy1Id, kCopy2Id, kCopy3Id};
    for (int row = 0; row < 3; ++row) {
        const int y = kHistoryTop + row * kHistoryStep;
        m_edits[historyIds[row]].Create(shown | WS_BORDER | ES_READONLY, CRect(66, y - 1, 146, y + 23), this,
                                        UINT(historyIds[row]));
        m_fooButtons[copyIds[row]].Create(LangText("colorpicker.copytooltip2").c_str(), shown | WS_TABSTOP,
                                          CRect(152, y - 1, 222, y + 23), this, UINT(copyIds[row]));
    }
    m_fooButtons[kCopyId].Create(LangText("colorpicker.copytooltip").c_str(), shown | WS_TABSTOP,
                                 CRect(322, 152, 384, 176), this, kCopyId);
    m_buttons[kSoundId].Create(LangText("colorpicker.sound").c_str(), shown | WS_TABSTOP | BS_AUTOCHECKBOX,
                               CRect(10, 298, 200, 320), this, kSoundId);
    m_fooButtons[kHelpId].Create("", shown | WS_TABSTOP, CRect(256, 294, 284, 322), this, kHelpId);
    m_buttons[IDCANCEL].Create(LangText("close").c_str(), shown | WS_TABSTOP | BS_PUSHBUTTON, CRect(296, 294, 390, 322),
                               this, IDCANCEL);
}

// Searches the four control maps by id; no id is used in two of them, so the order does not
// matter. The painted parts, such as kMagnifierId, have no control and give null. A map keeps its
// elements in place, so the pointer stays good when other controls are added.
CWnd* CColorPickDlg::GetControl(int id) {
    if (auto it = m_buttons.find(id); it != m_buttons.end()) return &it->second;
    if (auto it = m_fooButtons.find(id); it != m_fooButtons.end()) return &it->second;
    if (auto it = m_labels.find(id); it != m_labels.end()) return &it->second;
    if (auto it = m_edits.find(id); it != m_edits.end()) return &it->second;
    return nullptr;
}

BOOL CColorPickDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The magnifier is 160 x 120 and the zoom 4, so 40 x 30 screen pixels would fill it; one more
    // each way makes 41 x 31, an odd size with the pointer's pixel in the middle. Both must be set
    // before LookAt below, which returns early while they are under 1.
    m_captureWidth = kMagnifierRect.Width() / kZoom + 1;
    m_captureHeight = kMagnifierRect.Height() / kZoom + 1;
    if (COptions* options = COptions::GetInstance(true)) m_buttons[kSoundId].SetCheck(options->colorPickerSoundOn);
    for (int id : {kCopyId, kCopy1Id, kCopy2Id, kCopy3Id}) {
        m_fooButtons[id].SetType(2);
        m_fooButtons[id].SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        m_fooButtons[id].SetBitmap(223, RGB(255, 0, 255));
    }
    m_fooButtons[kCopyId].SetToolTipText(LangText("colorpicker.copytooltip"));
    for (int id : {kCopy1Id, kCopy2Id, kCopy3Id}) m_fooButtons[id].SetToolTipText(LangText("colorpicker.copytooltip2"));
    FooButton& help = m_fooButtons[kHelpId];
    help.SetType(2);
    help.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    help.SetBitmap(184, RGB(255, 0, 255));
    help.SetToolTipText(LangText("help.tooltip"));
    // Starts from the point last looked at, which is the screen's corner 0, 0 on the first
    // showing. This replaces the current colour even when the window is being reopened.
    LookAt(m_pointer);
    ShowHistoryValues();
    SetWindowTopmost(this, true);
    return TRUE;
}

BOOL CColorPickDlg::DestroyWindow() {
    // Ending the drag comes first, while the window handle is still there for KillTimer; it also
    // releases the grab and takes the frame off the screen.
    EndDrag();
    return CDialog::DestroyWindow();
}

// Closes the window without deleting the object, which DestroyColorPickTool does.
void CColorPickDlg::OnCancel() { DestroyWindow(); }

BOOL CColorPickDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kCopyId:
            // The copy buttons leave the history as it is. The focus goes back to the window
            // itself after each of them.
            CopyColourText(-1);
            SetFocus();
            return TRUE;
        case kCopy1Id:
            CopyColourText(0);
            SetFocus();
            return TRUE;
        case kCopy2Id:
            CopyColourText(1);
            SetFocus();
            return TRUE;
        case kCopy3Id:
            CopyColourText(2);
            SetFocus();
            return TRUE;
        case kSoundId:
            // Written to the options at once, because CopyColourText reads the setting there and
            // not from the check box.
            if (COptions* options = COptions::GetInstance(true))
                options->colorPickerSoundOn = m_buttons[kSoundId].GetCheck() != 0;
            return TRUE;
        case kHelpId:
            if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl("colorpick"));
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

RECT CColorPickDlg::GetCaptureArea() const { return ColorPickArea(m_pointer, m_captureWidth, m_captureHeight); }

CRect CColorPickDlg::MagnifierRect() const { return kMagnifierRect; }

// ---- the eyedropper

bool CColorPickDlg::BeginDrag(const POINT& screenPoint) {
    // A second start during a drag counts as success and changes nothing, neither the timer nor
    // the point.
    if (m_dragging) return true;
    if (!m_grab.Begin([this](const ScreenGrabEvent& event) { OnGrabEvent(event); })) {
        AfxMessageBox(LangText(m_grab.GetError()));
        return false;
    }
    // Set before LookAt, which draws the frame on the screen only during a drag.
    m_dragging = true;
    // The timer covers the whole drag: 60000 ms is one minute, and pointer moves do not start it
    // again.
    SetTimer(kGrabTimer, kGrabTimeoutMs);
    LookAt(screenPoint);
    return true;
}

void CColorPickDlg::EndDrag() {
    // Taken before the state is cleared. It makes the call harmless when nothing runs, as several
    // paths come here: button release, Escape, a lost grab, the timer and the closing of the
    // window. The current colour and the enlarged picture stay, ready for a pick.
    const bool was = m_dragging || m_grab.IsActive();
    m_grab.End();
    m_dragging = false;
    if (!was) return;
    if (GetSafeHwnd() != nullptr) KillTimer(kGrabTimer);
    EraseFrame();
}

void CColorPickDlg::DrawFrame(const RECT& area) {
    // The old frame must go while m_frame still holds its place.
    EraseFrame();
    // One pixel outside the area on every side, so that the magnifier never shows it.
    m_frame = RECT{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    InvertScreenFrame(m_frame);
    m_frameDrawn = true;
}

// Inverting the same rectangle a second time brings the screen back. The flag keeps the two calls
// paired; an extra one would leave a frame behind.
void CColorPickDlg::EraseFrame() {
    if (!m_frameDrawn) return;
    InvertScreenFrame(m_frame);
    m_frameDrawn = false;
}

// Handles what the grab reports. Releasing button 1 ends the drag but picks nothing: the colour
// stays current until the magnifier is clicked. Other buttons and keys are ignored.
void CColorPickDlg::OnGrabEvent(const ScreenGrabEvent& event) {
    switch (event.kind) {
    case ScreenGrabEvent::Move: LookAt(event.point); return;
    case ScreenGrabEvent::ButtonUp:
        if (event.button == 1) EndDrag();
        return;
    case ScreenGrabEvent::Key:
        if (event.key == VK_ESCAPE) EndDrag();
        return;
    case ScreenGrabEvent::Lost: EndDrag(); return;
    case ScreenGrabEvent::ButtonDown: return;
    }
}

void CColorPickDlg::OnTimer(UINT_PTR id) {
    if (id == kGrabTimer) {
        // A drag nobody ends gives the screen back by itself.
        EndDrag();
        return;
    }
    CDialog::OnTimer(id);
}

// Refreshes everything shown for a screen point. The order matters: the old frame is erased before
// any pixel is read, and the new one is drawn after, so the inverted lines get into neither the
// picture nor the colour.
void CColorPickDlg::LookAt(const POINT& screenPoint) {
    m_pointer = screenPoint;
    if (m_captureWidth < 1 || m_captureHeight < 1) return;
    const RECT area = GetCaptureArea();
    EraseFrame();
    // Made once and reused by later calls: 41 x 31 pixels at zoom 4 give a surface of 164 x 124,
    // slightly more than the 160 x 120 that OnPaint shows.
    if (m_magnified == nullptr)
        m_magnified = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_captureWidth * kZoom, m_captureHeight * kZoom);
    cairo_t* cr = cairo_create(m_magnified);
    // Black first, so that parts of the area beyond the screen show black and not the previous
    // picture.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const RECT onScreen = ClipCaptureRect(area, GetCaptureScreenRect());
    if (cairo_surface_t* pixels = ReadScreenPixels(onScreen)) {
        // Every screen pixel becomes a block of zoom x zoom.
        cairo_scale(cr, kZoom, kZoom);
        // The offset keeps a clipped part in its place. On a screen starting at 0, a pointer at x
        // 5 gives an area from 0, so the offset is 0 and the pointer is off centre.
        cairo_set_source_surface(cr, pixels, onScreen.left - area.left, onScreen.top - area.top);
        // Nearest keeps each block in one exact colour. A smoothing filter would blend neighbours,
        // and OnMouseMove would then read colours that are not on the screen.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_destroy(pixels);
    }
    cairo_destroy(cr);
    COLORREF colour = 0;
    // When the pixel cannot be read, the previous colour stays current.
    if (ReadScreenPixel(screenPoint, &colour)) m_current = colour;
    if (m_dragging) DrawFrame(area);
    ShowCurrentValues();
    Redraw();
}

// Equal colours are not merged: picking the same one twice fills two rows. The push makes the
// current colour row 0, so copying the current text afterwards copies the newest row.
void CColorPickDlg::PickCurrent() {
    PushColorHistory(m_history, m_current);
    StoreHistory();
    ShowHistoryValues();
    CopyColourText(-1);
}

void CColorPickDlg::StoreHistory() {
    if (COptions* options = COptions::GetInstance(true)) {
        options->colorPickerColor1 = m_history[0];
        options->colorPickerColor2 = m_history[1];
        options->colorPickerColor3 = m_history[2];
    }
}

// Below 0 means the current colour; a row above 2 is taken as 2. False also comes back when the
// memory cannot be had or the clipboard refuses it. With sound on, one beep comes before the work
// and another after the clipboard is closed.
bool CColorPickDlg::CopyColourText(int which) {
    COptions* options = COptions::GetInstance(true);
    const bool sound = options != nullptr && options->colorPickerSoundOn;
    if (sound) PickBeep();
    const std::string text = ColorHexText(which < 0 ? m_current : m_history[std::clamp(which, 0, 2)]);
    if (!OpenClipboard(m_hWnd)) return false;
    EmptyClipboard();
    bool done = false;
    // Six digits and the closing zero, 7 bytes: CF_TEXT is read up to that zero.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_TEXT, memory) != nullptr;
        // Once SetClipboardData succeeds the clipboard owns the memory, so it is freed here only
        // on failure.
        if (!done) GlobalFree(memory);
    }
    // An open clipboard shuts other programs out, so it is closed whether or not the text was
    // stored.
    CloseClipboard();
    if (sound) PickBeep();
    return done;
}

// Fills the fields only; the swatch is painted, and both callers follow with Redraw. Without a
// window there is nothing to fill, and the colour is kept for later.
void CColorPickDlg::ShowCurrentValues() {
    if (GetSafeHwnd() == nullptr) return;
    SetWindowInt(&m_edits[kRedId], GetRValue(m_current));
    SetWindowInt(&m_edits[kGreenId], GetGValue(m_current));
    SetWindowInt(&m_edits[kBlueId], GetBValue(m_current));
    SetWindowTextString(&m_edits[kHexId], ColorHexText(m_current));
}

void CColorPickDlg::ShowHistoryValues() {
    if (GetSafeHwnd() == nullptr) return;
    const int ids[] = {kHistory1Id, kHistory2Id, kHistory3Id};
    for (int i = 0; i < 3; ++i) SetWindowTextString(&m_edits[ids[i]], ColorHexText(m_history[i]));
    Redraw();
}

void CColorPickDlg::Redraw() {
    // FALSE leaves the background unerased, which spares flicker while the pointer moves.
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// ---- the window's own picture and mouse

void CColorPickDlg::OnPaint() {
    CPaintDC dc(this);
    cairo_t* cr = dc.GetCairo();
    if (cr == nullptr) return;
    cairo_save(cr);
    const CRect mag = MagnifierRect();
    if (m_magnified != nullptr) {
        cairo_set_source_surface(cr, m_magnified, mag.left, mag.top);
        // The rectangle cuts the 164 x 124 surface to the magnifier's 160 x 120.
        cairo_rectangle(cr, mag.left, mag.top, mag.Width(), mag.Height());
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // Half a pixel outside, so the border line takes the pixels next to the picture and covers
    // none of it.
    cairo_rectangle(cr, mag.left - 0.5, mag.top - 0.5, mag.Width() + 1, mag.Height() + 1);
    cairo_stroke(cr);
    // The eyedropper: a sight to drag onto the screen.
    const double cx = kDropperRect.left + kDropperRect.Width() / 2.0,
                 cy = kDropperRect.top + kDropperRect.Height() / 2.0;
    cairo_set_source_rgb(cr, 0.2, 0.22, 0.28);
    cairo_set_line_width(cr, 2);
    // The square is 36 wide, so the circle's radius is 18 - 4 = 14 and the cross lines reach
    // beyond it to the edges.
    cairo_arc(cr, cx, cy, kDropperRect.Width() / 2.0 - 4, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, kDropperRect.left, cy);
    cairo_line_to(cr, kDropperRect.right, cy);
    cairo_move_to(cr, cx, kDropperRect.top);
    cairo_line_to(cr, cx, kDropperRect.bottom);
    cairo_stroke(cr);
    FillRect(cr, kCurrentSwatchRect, m_current);
    for (int row = 0; row < 3; ++row) FillRect(cr, HistorySwatchRect(row), m_history[row]);
    cairo_restore(cr);
}

void CColorPickDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_dragging && kDropperRect.PtInRect(point)) {
        POINT screen = point;
        // The grab and LookAt work in screen coordinates, while the mouse message gives client
        // ones.
        ClientToScreen(&screen);
        BeginDrag(screen);
        return;
    }
    if (MagnifierRect().PtInRect(point)) {
        // Picks the current colour, which the last move over the magnifier set from the block
        // under the pointer.
        PickCurrent();
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CColorPickDlg::OnMouseMove(UINT flags, CPoint point) {
    // Left out during a drag, when the grab's events decide the colour. After the pointer leaves
    // the magnifier the last colour stays.
    if (!m_dragging && m_magnified != nullptr && MagnifierRect().PtInRect(point)) {
        // Over the magnifier the colour is the enlarged picture's under the pointer.
        cairo_surface_flush(m_magnified);
        const int x = point.x - MagnifierRect().left, y = point.y - MagnifierRect().top;
        if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(m_magnified) &&
            y < cairo_image_surface_get_height(m_magnified)) {
            // Rows are found by the stride, which cairo may make longer than the pixels need.
            const auto* row = cairo_image_surface_get_data(m_magnified) +
                              size_t(y) * size_t(cairo_image_surface_get_stride(m_magnified));
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
            // Cairo's RGB24 keeps red in bits 16 to 23 and COLORREF keeps it in the lowest byte,
            // so the channels are taken apart and put together again: 0x00336699 becomes red 0x33,
            // green 0x66, blue 0x99, and the text is "336699".
            m_current = RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            ShowCurrentValues();
            Redraw();
        }
    }
    CDialog::OnMouseMove(flags, point);
}
