#include "lumidrafts/platform/dialog.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <charconv>

namespace {

std::function<int(CDialog&)> s_dialogHook;
std::function<int(const std::string&, UINT)> s_messageBoxHook;

// A question the program waits on stands above every window of the program, those kept on top
// included: its window is transient for the program's whole window group (the root window as
// its transient-for, which window managers read so), so that the manager keeps it above each of
// them and a click on another window of the program does not bury it.
void StandAboveTheProgram(GtkWidget* question) {
    gtk_widget_realize(question);
    GdkWindow* window = gtk_widget_get_window(question);
    if (window != nullptr)
        gdk_window_set_transient_for(window, gdk_screen_get_root_window(gtk_widget_get_screen(question)));
}

}  // namespace

void AfxSetDialogTestHook(std::function<int(CDialog&)> hook) { s_dialogHook = std::move(hook); }
const std::function<int(CDialog&)>& afx::detail::DialogTestHook() { return s_dialogHook; }

void AfxSetMessageBoxTestHook(std::function<int(const std::string&, UINT)> hook) { s_messageBoxHook = std::move(hook); }

int AfxMessageBox(const std::string& text, UINT type) {
    if (s_messageBoxHook) return s_messageBoxHook(text, type);
    if (!AfxHasDisplay()) return IDCANCEL;
    UINT buttons = type & 0xF;
    GtkButtonsType gtkButtons = GTK_BUTTONS_NONE;
    GtkMessageType kind = (type & 0xF0) == MB_ICONERROR      ? GTK_MESSAGE_ERROR
                          : (type & 0xF0) == MB_ICONWARNING  ? GTK_MESSAGE_WARNING
                          : (type & 0xF0) == MB_ICONQUESTION ? GTK_MESSAGE_QUESTION
                                                             : GTK_MESSAGE_INFO;
    // Owned by the window in use, as a message box is: it comes up over that window, and the
    // window manager gives that window the focus back when the box ends.
    CWnd* focus = AfxGetFocusWindow();
    CWnd* owner = focus != nullptr ? focus->GetTopLevelParent() : AfxGetMainWnd();
    GtkWidget* ownerWidget = owner != nullptr ? owner->GetTopLevelWidget() : nullptr;
    GtkWindow* parent = ownerWidget != nullptr && GTK_IS_WINDOW(ownerWidget) ? GTK_WINDOW(ownerWidget) : nullptr;
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, gtkButtons, "%s", text.c_str());
    // Every box says which program asks: the application's name, as the platform's boxes do.
    CWinApp* app = AfxGetApp();
    const char* name = app != nullptr && !app->m_pszAppName.empty() ? app->m_pszAppName.c_str() : g_get_prgname();
    if (name != nullptr) gtk_window_set_title(GTK_WINDOW(box), name);
    auto add = [&](const char* label, int id) { gtk_dialog_add_button(GTK_DIALOG(box), label, id); };
    switch (buttons) {
    case MB_OKCANCEL: add("OK", IDOK), add("Cancel", IDCANCEL); break;
    case MB_YESNO: add("Yes", IDYES), add("No", IDNO); break;
    case MB_YESNOCANCEL: add("Yes", IDYES), add("No", IDNO), add("Cancel", IDCANCEL); break;
    case MB_RETRYCANCEL: add("Retry", IDRETRY), add("Cancel", IDCANCEL); break;
    default: add("OK", IDOK); break;
    }
    StandAboveTheProgram(box);
    int answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (answer < 0) answer = (buttons == MB_OK) ? IDOK : (buttons == MB_YESNO ? IDNO : IDCANCEL);
    return answer;
}

static CWnd* control(CDataExchange* dx, int id) {
    return dx->m_pDlgWnd != nullptr ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    CWnd* c = control(dx, id);
    if (c == nullptr) return;
    if (dx->m_bSaveAndValidate) value = c->GetWindowText();
    else c->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    CWnd* c = control(dx, id);
    if (c == nullptr) return;
    if (!dx->m_bSaveAndValidate) {
        c->SetWindowText(std::to_string(value));
        return;
    }
    std::string text = c->GetWindowText();
    size_t start = text.find_first_not_of(' ');
    int parsed = 0;
    const char* begin = text.data() + (start == std::string::npos ? text.size() : start);
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), parsed);
    // A text that is not a whole number fails the exchange and leaves the member as it was.
    if (ec != std::errc() || end != text.data() + text.size() || begin == end) dx->m_failed = true;
    else value = parsed;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    auto* b = dynamic_cast<CButton*>(control(dx, id));
    if (b == nullptr) return;
    if (dx->m_bSaveAndValidate) value = b->GetCheck();
    else b->SetCheck(value);
}

void DDX_Control(CDataExchange*, int, CWnd&) {}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {
    m_background = GetSysColor(COLOR_BTNFACE);
}

CDialog::~CDialog() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CSize CDialog::DialogUnitsToPixels(CSize dlu) { return DialogUnitsToPixels(dlu, AfxGetDialogBaseUnits()); }

CSize CDialog::DialogUnitsToPixels(CSize dlu, CSize base) {
    // A unit is a quarter of the average character's width and an eighth of its height.
    return CSize((dlu.cx * base.cx + 2) / 4, (dlu.cy * base.cy + 4) / 8);
}

BOOL CDialog::MakeWindow(CWnd* parent) {
    CSize size = m_baseUnits.cx > 0 ? DialogUnitsToPixels(m_dluSize, m_baseUnits) : DialogUnitsToPixels(m_dluSize);
    CRect rect(0, 0, size.cx, size.cy);
    if (parent != nullptr && (m_style & WS_CHILD)) {
        if (!CWnd::Create("#32770", "", m_style, rect, parent, m_templateId)) return FALSE;
    } else {
        if (!CWnd::Create("#32770", "", WS_POPUP, rect, nullptr, m_templateId)) return FALSE;
        SetOwner(parent);
        // A modal dialog without a parent belongs to the window in use, as a message box does,
        // so that the window manager keeps it above that window.
        CWnd* owner = parent;
        if (owner == nullptr && m_modal) {
            CWnd* focus = AfxGetFocusWindow();
            owner = focus != nullptr ? focus->GetTopLevelParent() : AfxGetMainWnd();
        }
        // The main window may be this dialog itself.
        if (owner != nullptr && owner->GetTopLevelParent() != this &&
            owner->GetTopLevelParent()->GetTopLevelWidget() != nullptr)
            gtk_window_set_transient_for(GTK_WINDOW(m_toplevel),
                                         GTK_WINDOW(owner->GetTopLevelParent()->GetTopLevelWidget()));
    }
    CreateControls();
    UpdateData(FALSE);
    OnInitDialog();
    if (!(m_style & WS_CHILD)) {
        CentreOverOwnerUnlessPlaced(parent);
        KeepOnWorkArea();
    }
    return TRUE;
}

void CDialog::CentreOverOwnerUnlessPlaced(CWnd* parent) {
    // A dialog its initialisation did not place would open in the screen's corner, away from
    // the window it belongs to; without a parent it belongs to the main window.
    if (m_rect.TopLeft() != CPoint(0, 0)) return;
    CWnd* owner = parent != nullptr ? parent->GetTopLevelParent() : AfxGetMainWnd();
    if (owner == nullptr || owner == this || owner->GetSafeHwnd() == nullptr) return;
    CRect area;
    owner->GetWindowRect(&area);
    const int x = std::max(0, area.left + (area.Width() - m_rect.Width()) / 2);
    const int y = std::max(0, area.top + (area.Height() - m_rect.Height()) / 2);
    MoveWindow(x, y, m_rect.Width(), m_rect.Height(), FALSE);
}

void CDialog::KeepOnWorkArea() {
    // Wholly on the work area of the monitor it opens on, its top left corner first.
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || m_toplevel == nullptr) return;
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, m_rect.left, m_rect.top);
    if (monitor == nullptr) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    const int x = std::max(area.x, std::min(m_rect.left, area.x + area.width - m_rect.Width()));
    const int y = std::max(area.y, std::min(m_rect.top, area.y + area.height - m_rect.Height()));
    if (x != m_rect.left || y != m_rect.top) MoveWindow(x, y, m_rect.Width(), m_rect.Height(), FALSE);
}

INT_PTR CDialog::DoModal() {
    m_modal = true;
    m_ended = false;
    m_result = IDCANCEL;
    if (!MakeWindow(m_pParentWnd)) {
        m_modal = false;
        return -1;
    }
    if (s_dialogHook) {
        if (!m_ended) {
            int press = s_dialogHook(*this);
            if (!m_ended) {
                if (press == IDOK) OnOK();
                else if (press == IDCANCEL) OnCancel();
                else EndDialog(press);
            }
        }
    } else if (!m_ended) {
        CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd->GetTopLevelParent() : nullptr;
        bool ownerWasEnabled = owner != nullptr && owner->IsWindowEnabled();
        if (ownerWasEnabled) owner->EnableWindow(FALSE);
        // The program's main window has nothing to be modal over; a grab of its own would shut
        // out every tool window the program opens beside it.
        if (this != AfxGetMainWnd()) {
            gtk_window_set_modal(GTK_WINDOW(m_toplevel), TRUE);
            StandAboveTheProgram(m_toplevel);
        }
        ShowWindow(SW_SHOW);
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        m_loop = loop;
        int quitCode = 0;
        afx::detail::PushLoop(loop, &quitCode);
        if (!m_ended) g_main_loop_run(loop);
        afx::detail::PopLoop(loop);
        g_main_loop_unref(loop);
        m_loop = nullptr;
        if (ownerWasEnabled) owner->EnableWindow(TRUE);
    }
    int result = m_result;
    DestroyWindow();
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    m_pParentWnd = parent;
    m_modal = false;
    if (!MakeWindow(parent)) return FALSE;
    if (m_style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop != nullptr) g_main_loop_quit(static_cast<GMainLoop*>(m_loop));
    if (!m_modal) ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_failed ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CDialog::OnClose() { OnCancel(); }
