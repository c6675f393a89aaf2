/*
 * Builds the main window's tab strip and its pages, routes the strip's events to them and saves
 * the settings when the window goes. OnInitDialog makes the tabs and pages, which includes showing
 * the start tab, and then restores the stored placement. From then on OnAction takes the strip's
 * events and tells context menu, drop, help and plain selection apart, in that order. RecalcLayout
 * computes m_pageArea, the rectangle the pages are placed in, and does nothing until m_tabsMade
 * says the pages exist. OnDestroy writes the state through SaveStateOnExit, which works once per
 * window.
 */
#include "lumidrafts/lumidrafts_dlg.h"

#include "lumidrafts/app/about_dlg.h"
#include "lumidrafts/app/language_restart.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/bitmap_bridge.h"
#include "lumidrafts/tools/page_template.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>

namespace {

// The tools menu: command, title key and the home page's action.
struct ToolRow {
    int command;
    const char* titleKey;
    const char* action;
};
constexpr ToolRow kTools[] = {
    {1, "splitter.title", "splitter"}, {2, "screencapture.title", "capture"}, {3, "colorpicker.title", "color"},
    {4, "rawconverter.title", "raw"},  {5, "rename.title", "rename"},         {6, "paper.title", "paper"},
};

// Each tab's folder for the favourites' folders menu: title key and the setting's tab.
struct TabFolderRow {
    const char* titleKey;
    const char* tab;
};
constexpr TabFolderRow kTabFolders[] = {
    {"viewer.title", "viewer"}, {"editor.title", "single"}, {"batch.title", "batch"}, {"page.title", "page"},
    {"combine.title", "join"},  {"anigif.title", "anigif"}, {"print.title", "print"},
};

// Steady, so setting the system's clock cannot disturb the help rule; only the difference of two
// readings means anything.
uint64_t SteadyMillis() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The result has at least one entry, and empty pieces are kept: "a||b" gives "a", "" and "b".
std::vector<std::string> SplitDroppedPaths(const std::string& joined) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (true) {
        const size_t bar = joined.find('|', start);
        // For "a.jpg|b.png" the bar is at 5, so the first piece is substr(0, 5); the next search
        // starts at 6, finds no bar and takes the rest.
        paths.push_back(joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return paths;
}

}  // namespace

// Built on the first call and shared afterwards. The names are keys that StartTabFor, ShowHelp,
// OnAction and kTabFolders spell out too, so a renamed tab must be changed there as well.
const std::vector<MainTabRow>& MainTabTable() {
    static const std::vector<MainTabRow> table = {
        {"intro", "intro.title", "IDR_HOME_SS_PNG"},     {"viewer", "viewer.title", "IDR_VIEWER_SS_PNG"},
        {"single", "editor.title", "IDR_SINGLE_SS_PNG"}, {"batch", "batch.title", "IDR_BATCH_SS_PNG"},
        {"page", "page.title", "IDR_PAGE_SS_PNG"},       {"join", "combine.title", "IDR_JOIN_SS_PNG"},
        {"anigif", "anigif.title", "IDR_ANIGIF_SS_PNG"}, {"print", "print.title", "IDR_PRINT_SS_PNG"},
        {"help", "help.title", "IDR_HELP_SS_PNG"},
    };
    return table;
}

std::string StartTabFor(const CCommandLineInfo& command) {
    if (command.m_nShellCommand == CCommandLineInfo::FilePrint) return "print";
    // An open command without a file name falls through to the home tab.
    if (command.m_nShellCommand == CCommandLineInfo::FileOpen && !command.m_strFileName.empty()) return "single";
    return "intro";
}

CLumidraftsDlg::CLumidraftsDlg(CWnd* parent) : CDialog(IDD, parent) {
    SetDialogUnitsSize(566, 402);
    m_text = "Lumidrafts";
    // The three function members get working defaults here. Each use tests them first, so an
    // emptied one reads as time 0, or opens no browser, or starts no restart.
    tickCount = SteadyMillis;
    openUrl = OpenInBrowserOrTell;
    restart = [](const std::string& code) { RestartWithLanguage(code); };
}

CLumidraftsDlg::~CLumidraftsDlg() {
    // Done here and not left to the base class, because once this destructor has ended a virtual
    // call no longer reaches this class's OnDestroy and the pages are gone.
    if (m_hWnd != nullptr) DestroyWindow();
}

void CLumidraftsDlg::CreateControls() {}

BOOL CLumidraftsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Lumidrafts");
    // The caption, task bar and switcher show the home tab's picture.
    BitmapEx icon;
    if (GetTopLevelWidget() != nullptr && icon.LoadResource("IDR_HOME_SS_PNG", "PNG"))
        if (Gdiplus::Bitmap* bitmap = icon.GetGdiplusBitmap())
            if (GdkPixbuf* pixbuf = CreatePixbuf(*bitmap)) {
                gtk_window_set_icon(GTK_WINDOW(GetTopLevelWidget()), pixbuf);
                // The GTK window holds its own reference to the icon, so the one CreatePixbuf gave
                // is released here.
                g_object_unref(pixbuf);
            }
    // Registered before the pages are made, so code run while they are created can already find
    // the main window; OnDestroy takes it back.
    SetMainWindow(this);
    CreateMainTabs();
    RestorePlacement();
    if (m_foreground) {
        // After the modal run has shown the window; the handle finds nothing once it is gone.
        HWND handle = GetSafeHwnd();
        // The callback carries the window handle and not "this", since the window may be gone when
        // the loop turns idle. G_SOURCE_REMOVE makes it run once, and a minimized window is left
        // minimized.
        g_idle_add(
            +[](gpointer data) -> gboolean {
                CWnd* window = CWnd::FromHandle(static_cast<HWND>(data));
                if (window != nullptr && window->GetTopLevelWidget() != nullptr && !window->IsIconic())
                    gtk_window_present(GTK_WINDOW(window->GetTopLevelWidget()));
                return G_SOURCE_REMOVE;
            },
            handle);
    }
    return TRUE;
}

void CLumidraftsDlg::CreateMainTabs() {
    // Children clip themselves here, the strip too.
    CRect none(0, 0, 10, FlatTabCtrl::kTabHeight);
    // Without the strip no page is made and m_tabsMade stays false, so RecalcLayout keeps doing
    // nothing.
    if (!m_tabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, none, this, kTabStripId)) return;
    m_tabs.m_actionListener = this;
    m_tabs.EnableContextMenu();
    m_tabs.EnableFileDrop();

    for (const MainTabRow& row : MainTabTable()) {
        BitmapEx icon;
        const bool hasIcon = icon.LoadResource(row.icon, "PNG");
        // A tab whose picture cannot be loaded is still added, with a null icon.
        m_tabs.AddTab(row.name, hasIcon ? &icon : nullptr, nullptr, LangText(row.titleKey), "");
    }
    // These pages learn their main window before Create, so their own set-up can already use it.
    m_single.SetMainWindow(this);
    m_join.SetMainWindow(this);
    m_print.SetMainWindow(this);
    m_page.SetMainWindow(this);
    m_aniGif.SetMainWindow(this);
    m_intro.Create(this);
    m_single.Create(this);
    // The size is a placeholder; the loop after RecalcLayout gives the real page area.
    m_viewer.CreatePage(this, CRect(0, 0, 10, 10));
    m_batch.Create(this);
    m_page.Create(this);
    m_join.Create(this);
    m_aniGif.Create(this);
    m_print.Create(this);
    CTabbedDialog* pages[] = {&m_intro, &m_viewer, &m_single, &m_batch, &m_page, &m_join, &m_aniGif, &m_print};
    for (CTabbedDialog* page : pages) {
        // A page whose window could not be made is skipped here but still registered by AddPage.
        if (CWnd* window = page->GetWindow(); window != nullptr && window->GetSafeHwnd() != nullptr)
            window->ShowWindow(SW_HIDE);
        AddPage(page);
    }
    // Must come before RecalcLayout, which returns at once while this is false and would leave
    // m_pageArea unset for the loop below.
    m_tabsMade = true;
    RecalcLayout();
    // Every page gets the page area now, so that none lays out its controls in a sliver first.
    for (CTabbedDialog* page : GetPages())
        if (CWnd* window = page->GetWindow(); window != nullptr && window->GetSafeHwnd() != nullptr)
            window->MoveWindow(m_pageArea, FALSE);

    SetCurrentLanguageCode(CLangs::GetLanguageCode());
    CPhotoFrameList::StartLoading();
    CPageTemplateList::StartLoading();

    const std::string start = StartTabFor(m_cmdInfo);
    SelectTab(start);
    // The file from the command line takes the same way as a dropped one, after the editor's tab
    // has been selected.
    if (start == "single") m_single.OnDropFiles(this, {m_cmdInfo.m_strFileName});

    COptions* options = COptions::GetInstance(true);
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    for (const TabFolderRow& row : kTabFolders)
        favorites->AddTabFolder(LangText(row.titleKey), options->GetFolderPath(row.tab));
}

void CLumidraftsDlg::RestorePlacement() {
    COptions* options = COptions::GetInstance(true);
    CRect current;
    GetWindowRect(&current);
    // The stored size can only enlarge the window: with 800 x 700 stored and 1000 x 640 now, the
    // result is 1000 x 700.
    const int width = std::max(options->winWidth, current.Width());
    const int height = std::max(options->winHeight, current.Height());
    RestoreWindowPlacement(this, options->winX, options->winY, width, height, options->winMaximized);
}

std::string CLumidraftsDlg::SelectTabByName(const std::string& name) { return m_tabs.SelectTabByName(name); }

std::string CLumidraftsDlg::GetSelectedTabName() const { return m_tabs.GetSelectedName(); }

// Moves without a repaint; EndTabSwitch invalidates the whole window.
void CLumidraftsDlg::PlacePage(CWnd* window) { window->MoveWindow(m_pageArea, FALSE); }

void CLumidraftsDlg::BeginTabSwitch() {
    // A second begin without an end replaces the wait cursor instead of leaking it; deleting null
    // does nothing.
    delete m_switchCursor;
    m_switchCursor = new CWaitCursor;
    SetRedraw(FALSE);
}

void CLumidraftsDlg::EndTabSwitch() {
    // Drawing is turned on before Invalidate, so the repaint is not requested while it is still
    // off.
    SetRedraw(TRUE);
    Invalidate(TRUE);
    delete m_switchCursor;
    m_switchCursor = nullptr;
}

void CLumidraftsDlg::RecalcLayout() {
    if (!m_tabsMade) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    const CRect strip(1, 3, w - 1, 3 + FlatTabCtrl::kTabHeight);
    m_tabs.MoveWindow(strip);
    // In a client area of 800 x 600 the strip spans x 1 to 799 from y 3, and the page gets x 5 to
    // 797, from 5 below the strip down to y 595.
    m_pageArea = CRect(5, strip.bottom + 5, w - 3, h - 5);
    if (CTabbedDialog* page = FindPage(GetCurrentTabName()))
        if (CWnd* window = page->GetWindow()) {
            // Only the current page is moved here, hidden meanwhile so its controls are not seen
            // shifting; PlacePage brings another page to the current area.
            window->ShowWindow(SW_HIDE);
            window->MoveWindow(m_pageArea);
            window->ShowWindow(SW_SHOW);
        }
}

// Sizes can arrive before the strip exists, or while the pages are still being made; the handle
// test covers the first case and m_tabsMade the second.
void CLumidraftsDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimized window has no size to lay out in.
    if (m_tabs.GetSafeHwnd() != nullptr && cx != 0 && cy != 0) RecalcLayout();
}

BOOL CLumidraftsDlg::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // A control that takes every key (a label's edit box, a list) still gets it; the window
        // itself never sees it.
        CWnd* target = CWnd::FromHandle(msg->hwnd);
        // The control is asked at each key press. FALSE lets the key go on to it without the base
        // class's dialog key handling, while TRUE below ends the message here.
        if (target != nullptr && target != this && (target->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS))
            return FALSE;
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CLumidraftsDlg::OnAction(CWnd*, const std::string& event, const std::string& argument) {
    // Tested first, because a context menu event may carry an argument too and would otherwise be
    // taken for a drop; with an argument it shows no menu.
    if (event == "contextmenu") {
        if (argument.empty()) ShowToolsMenu();
        return;
    }
    // For a drop the event is the tab's name and the argument the joined paths, such as "batch"
    // with "a.jpg|b.jpg". A plain selection has an empty argument.
    if (!argument.empty()) {
        OnDroppedOnTab(event, argument);
        return;
    }
    if (event == "help") {
        ShowHelp();
        return;
    }
    // Stamped before the page is shown, so the time spent showing it counts towards the limit in
    // ShowHelp.
    m_lastTabChange = tickCount ? tickCount() : 0;
    ShowSelectedTab();
}

void CLumidraftsDlg::OnDroppedOnTab(const std::string& tab, const std::string& joinedPaths) {
    const std::vector<std::string> paths = SplitDroppedPaths(joinedPaths);
    if (paths.empty()) return;
    // A drop on a tab without a page, such as help, is ignored.
    if (CTabbedDialog* page = FindPage(tab)) page->OnDropFiles(this, paths);
}

void CLumidraftsDlg::ShowHelp() {
    const std::string current = GetCurrentTabName();
    // The click has already moved the strip to "help", which has no page, so the selection goes
    // back to the tab of the page on show.
    m_tabs.SelectTabByName(current);
    CTabbedDialog* page = FindPage(current);
    const uint64_t now = tickCount ? tickCount() : 0;
    // A click meant for help that landed on print a moment ago asks about the program instead.
    if (current == "print" && now - m_lastTabChange < kPrintHelpMillis) page = FindPage("intro");
    if (page == nullptr) return;
    const std::string address = COptions::GetInstance(true)->GetHelpUrl(page->GetTabName());
    if (openUrl) openUrl(address);
}

void CLumidraftsDlg::ShowToolsMenu() {
    CPopupMenu menu;
    for (const ToolRow& row : kTools) menu.AppendItem(row.command, LangText(row.titleKey));
    menu.AppendSeparator();
    menu.AppendItem(kAboutCommand, LangText("main.about"));
    const int chosen = menu.TrackAtCursor(this);
    if (chosen == kAboutCommand) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    for (const ToolRow& row : kTools)
        if (row.command == chosen) {
            // Handed to the home page's own handler, so a tool starts the same way from either
            // place. A choice that matches no row does nothing.
            m_intro.OnAction(this, row.action, "");
            return;
        }
}

void CLumidraftsDlg::OnCancel() {
    if (!ClosePages()) return;
    EndDialog(IDCANCEL);
}

void CLumidraftsDlg::RestartForLanguage(const std::string& languageCode) {
    // The home page has run the close chain first; the window's destruction saves the rest.
    if (restart) restart(languageCode);
}

void CLumidraftsDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Runs while the window handle can still be asked for its placement; the main window is
    // unregistered only afterwards.
    SaveStateOnExit();
    SetMainWindow(nullptr);
}

void CLumidraftsDlg::SaveStateOnExit() {
    // The first call wins: after an early call from outside, settings changed later are not
    // written by OnDestroy.
    if (m_saved) return;
    m_saved = true;
    // Passing false and testing for null means that nothing is created just to be saved.
    if (COptions* options = COptions::GetInstance(false)) {
        // A minimized window keeps the placement stored before.
        if (GetSafeHwnd() != nullptr && !IsIconic()) {
            POINT pos{};
            SIZE size{};
            bool maximized = false;
            if (GetWindowPlacementInfo(this, pos, size, maximized)) {
                options->winMaximized = maximized;
                options->winX = pos.x;
                options->winY = pos.y;
                options->winWidth = size.cx;
                options->winHeight = size.cy;
            }
        }
        // Outside the placement test, so the other settings are saved from a minimized window too.
        options->SaveConfig();
    }
    if (CPhoObjOptions* objects = CPhoObjOptions::GetInstance(false)) objects->Save();
    if (CFolderFavorite* favorites = CFolderFavorite::GetInstance(false)) favorites->Save();
    if (CFrameFavorite* frames = CFrameFavorite::GetInstance(false)) frames->Save();
}
