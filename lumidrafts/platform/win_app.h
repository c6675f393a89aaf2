// The application class with its start and exit steps, the standard command-line parser and
// the wait cursor.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    // One argument: a switch (first character "/" or "-", given here without it) or a file name.
    // The first file name is kept; "p" makes the command printing, "pt" printing to a printer.
    virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);

    int m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    BOOL m_bShowSplash = TRUE;

private:
    int m_printToArgs = 0;
};

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // False ends the program at once (after ExitInstance); true runs the message loop.
    virtual BOOL InitInstance();
    // Gives the program's exit code.
    virtual int ExitInstance();
    // Runs the message loop until PostQuitMessage or the main window is destroyed.
    virtual int Run();
    // Every queued message (input, posted, timer) passes here before it is dispatched; the
    // default walks its window's chain (CWnd::WalkPreTranslateTree). True consumes it.
    virtual BOOL PreTranslateMessage(MSG* msg);

    void SetCommandLine(int argc, char** argv);
    void ParseCommandLine(CCommandLineInfo& info) const;
    // The arguments as one line, separated by single spaces (the raw command line's stand-in).
    const std::string& GetRawCommandLine() const { return m_rawCommandLine; }

    HCURSOR LoadStandardCursor(const char* id) const { return LoadCursor(nullptr, id); }
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName;
    std::string m_pszExeName;
    int m_nExitCode = 0;

private:
    std::vector<std::string> m_args;
    std::string m_rawCommandLine;
    int m_waitCount = 0;
};

CWinApp* AfxGetApp();
// The application's PreTranslateMessage, or the window chain's without an application.
BOOL AfxPreTranslateMessage(MSG* msg);
CWnd* AfxGetMainWnd();
// Starts the one application object: sets the command line, runs InitInstance and, when it
// asks, the message loop; then ExitInstance. Gives the exit code.
int AfxWinMain(int argc, char** argv);

// A tool window standing in as the application's main window (the window dialogs and message
// boxes belong to) while it asks or works; the main window it replaces takes no input meanwhile.
// Begin and End nest; the last End, or the destructor, puts the main window back.
class CMainWindowStandIn {
public:
    CMainWindowStandIn() = default;
    explicit CMainWindowStandIn(CWnd* tool) { Begin(tool); }
    ~CMainWindowStandIn() { EndAll(); }
    CMainWindowStandIn(const CMainWindowStandIn&) = delete;
    CMainWindowStandIn& operator=(const CMainWindowStandIn&) = delete;

    void Begin(CWnd* tool);
    void End();
    void EndAll();
    bool IsActive() const { return m_depth > 0; }

private:
    CWnd* m_saved = nullptr;
    bool m_wasEnabled = false;
    int m_depth = 0;
};

// Shows the wait cursor on every window of the program for its life.
// Shown on the UI thread only: a worker's wait cursor (a filter's full-size run) shows nowhere, as
// the toolkit's windows are the UI thread's alone.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    bool m_shown;
};
// Whether a wait cursor is showing (the program's windows show "wait" while it does).
bool AfxIsWaitCursorShown();
