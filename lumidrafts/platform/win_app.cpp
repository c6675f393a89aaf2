/*
 * The application object held in s_app is started by AfxWinMain, which passes it the command line,
 * calls InitInstance and then lets Run spin a GLib loop until PostQuitMessage ends it. The wait
 * cursor is one count shared by CWinApp and CWaitCursor, and each change is applied to the
 * toplevel windows. CMainWindowStandIn swaps the application's main window for a tool and later
 * puts it back. The globals have no lock, so they belong to the UI thread.
 */
#include "lumidrafts/platform/win_app.h"

#include "lumidrafts/platform/ui_thread.h"

#include <gtk/gtk.h>

#include <cstring>
#include <unistd.h>

namespace {

CWinApp* s_app = nullptr;
int s_waitCursors = 0;

void applyWaitCursor() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l != nullptr; l = l->next) {
        GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(l->data));
        // A toplevel not yet realized has no GdkWindow; it gets the cursor only when this runs
        // again, for instance through Restore.
        if (w == nullptr) continue;
        GdkCursor* c = s_waitCursors > 0 ? gdk_cursor_new_from_name(gdk_window_get_display(w), "wait") : nullptr;
        gdk_window_set_cursor(w, c);
        if (c != nullptr) g_object_unref(c);
    }
    g_list_free(windows);
}

}  // namespace

void CCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL) {
    if (param == nullptr) return;
    if (isFlag) {
        if (std::strcmp(param, "p") == 0 || std::strcmp(param, "P") == 0) {
            m_nShellCommand = FilePrint;
        } else if (std::strcmp(param, "pt") == 0 || std::strcmp(param, "PT") == 0) {
            m_nShellCommand = FilePrintTo;
            m_printToArgs = 1;
        } else if (std::strcmp(param, "dde") == 0) {
            m_nShellCommand = FileDDE;
        }
        return;
    }
    if (m_printToArgs > 0 && !m_strFileName.empty()) {
        // After "/pt" and the file come the printer's name and two more words.
        if (m_printToArgs == 1) m_strPrinterName = param;
        // For "/pt a.jpg Laser drv port" the counter goes 1, 2, 3, 4: Laser is kept as the
        // printer, the other two words are swallowed, and past 3 it returns to 0.
        if (++m_printToArgs > 3) m_printToArgs = 0;
        return;
    }
    if (!m_strFileName.empty()) return;
    m_strFileName = param;
    // A file name changes only the default command, so a print command given earlier stays.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
}

CWinApp::CWinApp(const char* appName) {
    s_app = this;
    if (appName != nullptr) m_pszAppName = appName;
}

CWinApp::~CWinApp() {
    if (s_app == this) s_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run() {
    AfxInitUiThread();
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int code = 0;
    afx::detail::PushLoop(loop, &code);
    // A main window object without a handle has no window left whose closing could end the loop,
    // so the loop is not entered. With no main window set at all it still runs.
    if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() != nullptr) g_main_loop_run(loop);
    // Unregistered before the unref, so that a later PostQuitMessage does not find a freed loop or
    // the local code.
    afx::detail::PopLoop(loop);
    g_main_loop_unref(loop);
    m_nExitCode = code;
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg); }

BOOL AfxPreTranslateMessage(MSG* msg) {
    if (msg == nullptr) return FALSE;
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(nullptr, msg);
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    m_args.clear();
    m_rawCommandLine.clear();
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
        const char* slash = std::strrchr(argv[0], '/');
        m_pszExeName = slash != nullptr ? slash + 1 : argv[0];
        if (m_pszAppName.empty()) m_pszAppName = m_pszExeName;
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        m_args.emplace_back(argv[i]);
        // Joined without quoting, so arguments that hold spaces are told apart only in m_args.
        if (!m_rawCommandLine.empty()) m_rawCommandLine += ' ';
        m_rawCommandLine += argv[i];
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
    for (size_t i = 0; i < m_args.size(); ++i) {
        const std::string& a = m_args[i];
        // A switch is one word after its "/" or "-"; a "/" that starts a path to a file
        // ("/home/u/photo.jpg", or an existing "/photo.jpg") begins a file name here.
        bool flag =
            !a.empty() &&
            (a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos && access(a.c_str(), F_OK) != 0));
        // "-p" arrives as "p" with the flag set, "/home/u/a.jpg" arrives whole without it. A
        // leading "-" means a switch even if a file of that name exists.
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag ? TRUE : FALSE, i + 1 == m_args.size() ? TRUE : FALSE);
    }
}

void CWinApp::BeginWaitCursor() {
    ++m_waitCount;
    ++s_waitCursors;
    applyWaitCursor();
}

void CWinApp::EndWaitCursor() {
    // An unmatched call is ignored, so it cannot take away the count a live CWaitCursor added.
    if (m_waitCount == 0) return;
    --m_waitCount;
    --s_waitCursors;
    applyWaitCursor();
}

void CWinApp::RestoreWaitCursor() { applyWaitCursor(); }

CWinApp* AfxGetApp() { return s_app; }

CWnd* AfxGetMainWnd() { return s_app != nullptr ? s_app->m_pMainWnd : nullptr; }

void CMainWindowStandIn::Begin(CWnd* tool) {
    // Only the outermost Begin takes effect; a nested one just counts, and its tool is ignored.
    if (m_depth++ > 0) return;
    m_saved = s_app != nullptr ? s_app->m_pMainWnd : nullptr;
    m_wasEnabled = false;
    if (m_saved != nullptr && m_saved != tool && m_saved->GetSafeHwnd() != nullptr) {
        // Remembered so that End does not enable a window that was already disabled before Begin.
        m_wasEnabled = m_saved->IsWindowEnabled() != FALSE;
        m_saved->EnableWindow(FALSE);
    }
    if (s_app != nullptr) s_app->m_pMainWnd = tool;
}

void CMainWindowStandIn::End() {
    if (m_depth <= 0 || --m_depth > 0) return;
    if (s_app != nullptr) s_app->m_pMainWnd = m_saved;
    if (m_saved != nullptr && m_wasEnabled && m_saved->GetSafeHwnd() != nullptr) m_saved->EnableWindow(TRUE);
    m_saved = nullptr;
}

void CMainWindowStandIn::EndAll() {
    if (m_depth <= 0) return;
    // Collapses the nesting so that one End does the whole restore.
    m_depth = 1;
    End();
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    AfxHasDisplay();
    AfxInitUiThread();
    app->SetCommandLine(argc, argv);
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}

// The outcome is kept in m_shown so that the destructor takes back exactly what was added. Before
// AfxInitUiThread the test is false and nothing shows.
CWaitCursor::CWaitCursor() : m_shown(AfxIsUiThread()) {
    if (!m_shown) return;
    ++s_waitCursors;
    applyWaitCursor();
}

CWaitCursor::~CWaitCursor() {
    if (!m_shown) return;
    --s_waitCursors;
    applyWaitCursor();
}

void CWaitCursor::Restore() {
    if (m_shown) applyWaitCursor();
}

bool AfxIsWaitCursorShown() { return s_waitCursors > 0; }
