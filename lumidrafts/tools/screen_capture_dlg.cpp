/*
 * Carries a capture from a button press to the finished picture in steps driven by events and
 * timers. A command either has its rectangle at once or holds the screen through m_grab, whose
 * events OnGrabEvent turns into a window's or a region's rectangle. The rectangle goes into
 * m_captureRect, CaptureWhenSettled starts a short wait, and OnTimer then calls CaptureRect to
 * read and deliver the pixels. Until that is over, m_grab.IsActive() and m_capturePending turn
 * further commands away. The windows hidden for the capture are shown again by ComeBack, which
 * both CaptureRect and Cancel call.
 */
#include "lumidrafts/tools/screen_capture_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/capture_guide_dlg.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/win_app.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <ctime>

namespace {

// The one tool of the process. The object outlives its window: closing the window leaves it here,
// and ShowScreenCaptureTool gives it a new window on the next call.
CScreenCaptureDlg* g_tool = nullptr;

void DestroyScreenCaptureTool() {
    if (g_tool == nullptr) return;
    // The window goes before the object, while the object is still whole, so that the
    // DestroyWindow override can end a running pick and stop the timers.
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

// Zero or negative width or height counts as empty, the same rule the coordinate and size texts
// follow.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SoundOn() {
    COptions* options = COptions::GetInstance(true);
    return options != nullptr && options->captureSoundOn;
}

void CaptureBeep() {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
}

CWnd* MainWindow(CWnd* tool) {
    CWinApp* app = AfxGetApp();
    CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
    // Returns null when the tool is itself the main window or the main window has no handle, so
    // callers hide and show a main window only when it is a separate, existing one.
    if (main == tool || main == nullptr || main->GetSafeHwnd() == nullptr) return nullptr;
    return main;
}

}  // namespace

CScreenCaptureDlg* ShowScreenCaptureTool() {
    if (g_tool == nullptr) {
        g_tool = new CScreenCaptureDlg();
        // Made only together with the object, not with each new window, so one tool has one
        // clean-up entry.
        new CCleanUpFunctionAutoDelete(4, &DestroyScreenCaptureTool);
    }
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CScreenCaptureDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

CScreenCaptureDlg::CScreenCaptureDlg() : CDialog(IDD, nullptr) {}

// The grab's listener holds a bare pointer to this object, so the grab must end before the members
// it uses are destroyed.
CScreenCaptureDlg::~CScreenCaptureDlg() { m_grab.End(); }

void CScreenCaptureDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    SetWindowTextString(this, LangText("screencapture.title"));
    MoveWindow(0, 0, 470, 200);
    const struct {
        int id;
        const char* key;
        CRect place;
    } buttons[] = {{kFullScreenId, "screencapture.fullscreencapture", CRect(10, 10, 200, 38)},
                   {kWindowId, "screencapture.windowcapture", CRect(10, 42, 200, 70)},
                   {kRegionId, "screencapture.rectcapture", CRect(10, 74, 200, 102)},
                   {kRepeatId, "screencapture.repeatlastcapture", CRect(10, 106, 200, 134)}};
    // Each button is kept under the id it sends with its command, so OnCommand and GetControl use
    // the same key. A std::map never moves its elements, so a control stays at its address while
    // others are added.
    for (const auto& b : buttons)
        m_buttons[b.id].Create(LangText(b.key).c_str(), shown | WS_TABSTOP | BS_PUSHBUTTON, b.place, this, UINT(b.id));
    m_buttons[kProcessGroupId].Create(LangText("screencapture.process").c_str(), shown | BS_GROUPBOX,
                                      CRect(210, 6, 460, 80), this, kProcessGroupId);
    m_buttons[kClipboardId].Create(LangText("screencapture.clipboard").c_str(), shown | WS_TABSTOP | BS_AUTORADIOBUTTON,
                                   CRect(220, 26, 404, 48), this, kClipboardId);
    m_buttons[kEditorId].Create(LangText("screencapture.edit").c_str(), shown | WS_TABSTOP | BS_AUTORADIOBUTTON,
                                CRect(220, 50, 404, 72), this, kEditorId);
    m_labels[kCoordinateLabelId].Create((LangText("screencapture.rect") + ":").c_str(), shown | SS_LEFT,
                                        CRect(210, 88, 290, 106), this, kCoordinateLabelId);
    m_labels[kCoordinateId].Create("", shown | SS_LEFT, CRect(290, 88, 465, 106), this, kCoordinateId);
    m_labels[kSizeLabelId].Create((LangText("screencapture.size") + ":").c_str(), shown | SS_LEFT,
                                  CRect(210, 110, 290, 128), this, kSizeLabelId);
    m_labels[kSizeId].Create("", shown | SS_LEFT, CRect(290, 110, 465, 128), this, kSizeId);
    m_buttons[kSoundId].Create(LangText("screencapture.sound").c_str(), shown | WS_TABSTOP | BS_AUTOCHECKBOX,
                               CRect(10, 146, 200, 168), this, kSoundId);
    m_help.Create("", shown | WS_TABSTOP, CRect(426, 140, 454, 168), this, kHelpId);
}

CWnd* CScreenCaptureDlg::GetControl(int id) {
    if (id == kHelpId) return &m_help;
    // Looked up with find because operator[] would add an empty control for an unknown id.
    if (auto it = m_buttons.find(id); it != m_buttons.end()) return &it->second;
    if (auto it = m_labels.find(id); it != m_labels.end()) return &it->second;
    return nullptr;
}

BOOL CScreenCaptureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (COptions* options = COptions::GetInstance(true)) {
        // A stored 0 selects the clipboard; every other value selects the editor.
        m_output = options->captureTo == 0 ? kToClipboard : kToEditor;
        // Must be read before ShowRectangle below, which writes m_captureRect back to the options
        // and would otherwise replace the stored rectangle with the member's older value.
        m_captureRect = options->captureRect;
        m_buttons[kSoundId].SetCheck(options->captureSoundOn ? 1 : 0);
    }
    JoinRadioGroup({&m_buttons[kClipboardId], &m_buttons[kEditorId]});
    m_buttons[kClipboardId].SetCheck(m_output == kToClipboard ? 1 : 0);
    m_buttons[kEditorId].SetCheck(m_output == kToEditor ? 1 : 0);
    m_help.SetType(2);
    m_help.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_help.SetBitmap(184, RGB(255, 0, 255));
    m_help.SetToolTipText(LangText("help.tooltip"));
    ShowRectangle();
    SetWindowTopmost(this, true);
    return TRUE;
}

BOOL CScreenCaptureDlg::DestroyWindow() {
    // A window that goes while the user picks never leaves the screen held or the windows hidden.
    const bool busy = m_grab.IsActive() || m_capturePending;
    // The grab's state was noted in busy first, because this call clears it and the main window
    // could no longer be told to come back.
    EndGrab();
    m_capturePending = false;
    if (GetSafeHwnd() != nullptr) {
        KillTimer(kGrabTimer);
        KillTimer(kSettleTimer);
    }
    DestroyCaptureGuideWindow();
    // Only a pick or a waiting capture has hidden the main window. The tool itself is not shown
    // again, as its window is about to go.
    if (busy)
        if (CWnd* main = MainWindow(this)) main->ShowWindow(SW_SHOW);
    m_mode = kNone;
    return CDialog::DestroyWindow();
}

void CScreenCaptureDlg::OnCancel() {
    // While a pick runs, cancelling ends just the pick and the tool stays open; otherwise it
    // closes the window.
    if (m_grab.IsActive()) {
        Cancel();
        return;
    }
    DestroyWindow();
}

BOOL CScreenCaptureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kFullScreenId: StartFullScreen(); return TRUE;
        case kWindowId: StartWindowPick(); return TRUE;
        case kRegionId: StartRegion(); return TRUE;
        case kRepeatId: RepeatLast(); return TRUE;
        // Both radio buttons report a change; the one now checked says which output it is.
        case kClipboardId:
            if (m_buttons[kClipboardId].GetCheck() != 0) SetOutput(kToClipboard);
            return TRUE;
        case kEditorId:
            if (m_buttons[kEditorId].GetCheck() != 0) SetOutput(kToEditor);
            return TRUE;
        case kSoundId:
            // The sound setting has no member of its own. It lives in the options, where SoundOn
            // reads it at the next capture.
            if (COptions* options = COptions::GetInstance(true))
                options->captureSoundOn = m_buttons[kSoundId].GetCheck() != 0;
            return TRUE;
        case kHelpId:
            if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl("capture"));
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CScreenCaptureDlg::SetOutput(int output) {
    // Any value other than kToClipboard becomes kToEditor, so m_output and the stored option hold
    // only 0 or 1.
    m_output = output == kToClipboard ? kToClipboard : kToEditor;
    if (COptions* options = COptions::GetInstance(true)) options->captureTo = m_output;
    // The choice can be set before the window exists; OnInitDialog checks the matching radio
    // button later.
    if (GetSafeHwnd() != nullptr) {
        m_buttons[kClipboardId].SetCheck(m_output == kToClipboard ? 1 : 0);
        m_buttons[kEditorId].SetCheck(m_output == kToEditor ? 1 : 0);
    }
}

void CScreenCaptureDlg::SetCaptureRect(const RECT& rect) {
    m_captureRect = rect;
    ShowRectangle();
}

void CScreenCaptureDlg::ShowRectangle() {
    // The rectangle is stored even when there is no window, so a call to SetCaptureRect is kept
    // for the next time the tool opens.
    if (COptions* options = COptions::GetInstance(true)) options->captureRect = m_captureRect;
    if (GetSafeHwnd() == nullptr) return;
    // Repeating needs a rectangle, so the button is off while it is empty. RepeatLast makes the
    // same test itself because it can also be called directly.
    m_buttons[kRepeatId].EnableWindow(!IsEmptyRect(m_captureRect));
    SetWindowTextString(&m_labels[kCoordinateId], CaptureCoordinateText(m_captureRect));
    SetWindowTextString(&m_labels[kSizeId], CaptureSizeText(m_captureRect));
}

// ---- getting out of the way and back

void CScreenCaptureDlg::GetOutOfTheWay() {
    if (CWnd* main = MainWindow(this)) main->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
}

void CScreenCaptureDlg::ComeBack() {
    // The tool is shown first and the main window, if there is one, is then brought to the
    // foreground. Without a main window the tool takes the foreground itself.
    ShowWindow(SW_SHOW);
    if (CWnd* main = MainWindow(this)) {
        main->ShowWindow(SW_SHOW);
        ForceForegroundWindow(main);
    } else {
        ForceForegroundWindow(this);
    }
}

// ---- the commands

void CScreenCaptureDlg::StartFullScreen() {
    // One capture at a time: a second one would overwrite m_captureRect and m_savedRect while the
    // first still waits for its timer.
    if (m_grab.IsActive() || m_capturePending) return;
    if (!IsScreenCaptureAvailable()) {
        AfxMessageBox(LangText("screencapture.notavailable"));
        return;
    }
    m_mode = kFullScreen;
    GetOutOfTheWay();
    // The whole screen is captured as a rectangle like any other, with 0 for the window.
    CaptureWindow(0, GetCaptureScreenRect());
}

bool CScreenCaptureDlg::StartWindowPick() {
    if (m_grab.IsActive() || m_capturePending) return false;
    // The grab is taken before any window is hidden, so a refusal leaves everything on the screen
    // and only the message appears.
    if (!m_grab.Begin([this](const ScreenGrabEvent& event) { OnGrabEvent(event); })) {
        AfxMessageBox(LangText(m_grab.GetError()));
        return false;
    }
    m_mode = kWindow;
    m_pickedWindow = 0;
    // Cleared so that the first window found differs from the last outline and is drawn, even if
    // it is the one outlined in the previous pick.
    m_outlined = RECT{0, 0, 0, 0};
    GetOutOfTheWay();
    SetTimer(kGrabTimer, kGrabTimeoutMs);
    // Outlines the window already under the pointer, without waiting for the first move.
    OutlineWindowAtPointer();
    return true;
}

bool CScreenCaptureDlg::StartRegion() {
    if (m_grab.IsActive() || m_capturePending) return false;
    if (!m_grab.Begin([this](const ScreenGrabEvent& event) { OnGrabEvent(event); })) {
        AfxMessageBox(LangText(m_grab.GetError()));
        return false;
    }
    m_mode = kRegion;
    // The next release of button 1 sets the first corner, the one after it the second.
    m_regionStarted = false;
    GetOutOfTheWay();
    SetTimer(kGrabTimer, kGrabTimeoutMs);
    return true;
}

void CScreenCaptureDlg::RepeatLast() {
    if (m_grab.IsActive() || m_capturePending || IsEmptyRect(m_captureRect)) return;
    // The rectangle does not change here, so there is nothing to put back should the capture fail.
    m_restoreOnFailure = false;
    GetOutOfTheWay();
    CaptureWhenSettled();
}

void CScreenCaptureDlg::Cancel() {
    // Read before EndGrab, after which IsActive is false. The windows are shown again only if a
    // pick had hidden them.
    const bool wasPicking = m_grab.IsActive();
    EndGrab();
    ForgetOutline();
    m_regionStarted = false;
    m_mode = kNone;
    if (wasPicking) ComeBack();
}

// Ends the hold on the screen together with its time limit, so that an old timer cannot cut a
// later pick short. May be called when no grab is active.
void CScreenCaptureDlg::EndGrab() {
    m_grab.End();
    if (GetSafeHwnd() != nullptr) KillTimer(kGrabTimer);
}

void CScreenCaptureDlg::OnTimer(UINT_PTR id) {
    if (id == kGrabTimer) {
        KillTimer(kGrabTimer);
        // Nobody finished the pick: the screen is given back as with Escape.
        if (m_grab.IsActive()) Cancel();
        return;
    }
    if (id == kSettleTimer) {
        // Stopped before the capture so that it runs once: CaptureRect may open a message box, and
        // timers go on firing while that is open.
        KillTimer(kSettleTimer);
        if (!m_capturePending) return;
        m_capturePending = false;
        const bool ok = CaptureRect();
        // After a failed window or full screen capture the earlier rectangle returns, so Repeat
        // still refers to it. ShowRectangle must follow, as it displays and stores the value
        // settled here.
        if (!ok && m_restoreOnFailure) m_captureRect = m_savedRect;
        m_mode = kNone;
        ShowRectangle();
        // Failed captures are counted too; m_lastResult tells the two apart.
        ++m_captureCount;
        m_lastResult = ok;
        return;
    }
    CDialog::OnTimer(id);
}

// ---- what the grab reports

void CScreenCaptureDlg::OnGrabEvent(const ScreenGrabEvent& event) {
    // Cancel and the final click end the grab, so anything reported after them is ignored.
    if (!m_grab.IsActive()) return;
    switch (event.kind) {
    case ScreenGrabEvent::Lost: Cancel(); return;
    case ScreenGrabEvent::Key:
        // Other keys do nothing while the screen is held.
        if (event.key == VK_ESCAPE) Cancel();
        return;
    case ScreenGrabEvent::Move:
        if (m_mode == kWindow) {
            OutlineWindowAtPointer();
        } else if (m_mode == kRegion && m_regionStarted) {
            // A move that stays on the same pixel leaves the frame as it is.
            if (event.point.x == m_current.x && event.point.y == m_current.y) return;
            m_current = event.point;
            ShowMarkingFrame();
        }
        return;
    case ScreenGrabEvent::ButtonDown: return;  // every press is swallowed
    case ScreenGrabEvent::ButtonUp: break;
    }
    if (event.button != 1) return;  // other buttons and the wheel do nothing
    if (m_mode == kWindow) {
        // The screen is released and the outline removed before the capture, so neither the held
        // pointer nor the guide window lasts into it.
        EndGrab();
        ForgetOutline();
        // The window is looked up anew at the point of the release; the outline shown last does
        // not decide what is captured.
        RECT rect{0, 0, 0, 0};
        const unsigned long window =
            FindCaptureWindowAt(ListScreenWindows(), event.point, ScreenWindowOf(m_hWnd), &rect);
        // Where no window lies, the screen itself is what the pointer is on.
        CaptureWindow(window, window != 0 ? rect : GetCaptureScreenRect());
        return;
    }
    if (m_mode != kRegion) return;
    // Regions are marked by two releases, not by dragging. With the first at 300,200 and the
    // second at 100,50 the region becomes 100,50,300,200.
    if (!m_regionStarted) {
        m_anchor = m_current = event.point;
        m_regionStarted = true;
        ShowMarkingFrame();
        return;
    }
    EndGrab();
    ForgetOutline();
    m_regionStarted = false;
    m_current = event.point;
    const RECT region = CaptureRectFromCorners(m_anchor, m_current);
    // One shared coordinate is enough to make the region empty: 100,50 and 100,200 have no width.
    // The last rectangle is then left unchanged.
    if (IsEmptyRect(region)) {
        // Two clicks on one spot mark nothing to capture.
        m_mode = kNone;
        ComeBack();
        return;
    }
    m_savedRect = m_captureRect;
    // A region marked by hand is kept even if the capture fails, so Repeat can try it again.
    m_restoreOnFailure = false;
    m_captureRect = region;
    CaptureWhenSettled();
}

void CScreenCaptureDlg::ShowMarkingFrame() {
    // The frame stands just outside the region, so that it is never part of the picture.
    const RECT region = CaptureRectFromCorners(m_anchor, m_current);
    // Right after the first click the region is a single point without size, and the frame is then
    // a square of twice this width around it.
    const int w = CCaptureGuideDlg::kFrameWidth;
    ShowCaptureGuideWindow(RECT{region.left - w, region.top - w, region.right + w, region.bottom + w});
}

void CScreenCaptureDlg::OutlineWindowAtPointer() {
    POINT pointer{0, 0};
    // The pointer is asked for directly instead of taken from the event, because the start of a
    // pick has no event yet. If it cannot be read, or no window is found, the last outline stays.
    if (!GetScreenPointer(&pointer)) return;
    RECT rect{0, 0, 0, 0};
    const unsigned long window = FindCaptureWindowAt(ListScreenWindows(), pointer, ScreenWindowOf(m_hWnd), &rect);
    if (window == 0) return;
    m_pickedWindow = window;
    m_pickedRect = rect;
    const RECT shown = ClipCaptureRect(rect, GetCaptureScreenRect());
    // Moves within one window give the same rectangle, and skipping them keeps the guide from
    // being hidden and shown at every step.
    if (SameRect(shown, m_outlined)) return;
    m_outlined = shown;
    HideCaptureGuideWindow();
    ShowCaptureGuideWindow(shown);
}

void CScreenCaptureDlg::ForgetOutline() {
    // The remembered rectangle is cleared along with the guide window; otherwise the same window
    // would pass for still outlined and not be drawn again.
    m_outlined = RECT{0, 0, 0, 0};
    DestroyCaptureGuideWindow();
}

// ---- capturing

void CScreenCaptureDlg::CaptureWindow(unsigned long, const RECT& windowRect) {
    m_savedRect = m_captureRect;
    m_restoreOnFailure = true;
    // What is captured is this area of the screen, not the window's own content, and a later
    // Repeat reads the same area wherever the window is by then. A window at -20,10,300,200 is cut
    // to 0,10,300,200.
    m_captureRect = ClipCaptureRect(windowRect, GetCaptureScreenRect());
    CaptureWhenSettled();
}

void CScreenCaptureDlg::CaptureWhenSettled() {
    // The windows that went away (the tool, the main window, the guide) take a moment to vanish
    // and the windows below them to repaint: the screen is read once that is done.
    m_capturePending = true;
    // Waits until the display server has handled the hide requests, so that the settling time
    // starts after them and not while they are still queued.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
    SetTimer(kSettleTimer, kSettleMs);
}

bool CScreenCaptureDlg::CaptureRect() {
    // Read once, so that the beep before and the beep after the capture follow the same setting.
    const bool sound = SoundOn();
    if (sound) CaptureBeep();
    // The pixels must be read before ComeBack, or the tool and the main window would be in the
    // picture. ComeBack then runs whether or not the read worked, so a failure does not leave the
    // windows hidden.
    cairo_surface_t* pixels = IsEmptyRect(m_captureRect) ? nullptr : ReadScreenPixels(m_captureRect);
    ComeBack();
    if (pixels == nullptr) return false;
    HBITMAP bitmap = CreateBitmapFromSurface(pixels);
    cairo_surface_destroy(pixels);
    if (bitmap == nullptr) return false;
    bool done = false;
    if (m_output == kToClipboard) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            // The clipboard owns the bitmap once it takes it.
            done = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
            CloseClipboard();
        }
        // Only a bitmap the clipboard did not take is deleted here; deleting one it took would
        // destroy the copied picture.
        if (!done) DeleteObject(bitmap);
    } else {
        BitmapEx image;
        done = image.CreateFromHBITMAP(bitmap, nullptr);
        // In this branch the bitmap still belongs to this function, so it is deleted whether or
        // not the image could be made from it.
        DeleteObject(bitmap);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        m_lastName = CaptureFileName(local);
        // Without the editor tab the picture has nowhere to go and is dropped.
        if (done)
            if (BitmapExEditorInterface* editor = GetBitmapExEditor()) editor->OpenImage(image, m_lastName);
    }
    if (!done) return false;
    if (sound) CaptureBeep();
    if (m_output == kToClipboard) AfxMessageBox(LangText("screencapture.clipboardcomplete"));
    return true;
}
