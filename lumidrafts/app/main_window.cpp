/*
 * Keeps the pages and the name of the one on show, and runs the change from one to the next.
 * SelectTab first moves the strip's selection and ShowSelectedTab then reads it back, so the strip
 * decides which page comes up.
 */
#include "lumidrafts/app/main_window.h"

#include "lumidrafts/app/page_lookup.h"
#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/platform/wnd.h"

namespace {

CMainWindow* g_mainWindow = nullptr;

}  // namespace

CMainWindow::~CMainWindow() {
    // Only the installed window removes itself, so the end of another instance leaves the
    // registration alone. The lookup holds a bare pointer to the window and must not outlive it.
    if (g_mainWindow == this) SetMainWindow(nullptr);
}

void CMainWindow::AddPage(CTabbedDialog* page) {
    if (page) m_pages.push_back(page);
}

CTabbedDialog* CMainWindow::FindPage(const std::string& name) const {
    for (CTabbedDialog* page : m_pages)
        if (page->GetTabName() == name) return page;
    return nullptr;
}

CWnd* CMainWindow::GetPageWindow(const std::string& name) const {
    CTabbedDialog* page = FindPage(name);
    return page ? page->GetWindow() : nullptr;
}

void CMainWindow::SelectTab(const std::string& name) {
    if (name == m_current) return;
    SelectTabByName(name);
    ShowSelectedTab();
}

void CMainWindow::ShowSelectedTab() {
    const std::string name = GetSelectedTabName();
    if (name == m_current) return;
    CTabbedDialog* next = FindPage(name);
    if (!next) return;  // a tab without a page (help) shows nothing
    BeginTabSwitch();
    CWnd* window = next->GetWindow();
    if (window) PlacePage(window);
    // At the first switch m_current is still empty, so normally no old page is found and none
    // hears OnTabHide.
    if (CTabbedDialog* old = FindPage(m_current)) old->OnTabHide();
    m_current = name;
    for (CTabbedDialog* page : m_pages)
        if (CWnd* w = page->GetWindow()) w->ShowWindow(SW_HIDE);
    next->OnTabShow();
    if (window) {
        window->ShowWindow(SW_SHOW);
        window->SetFocus();
    }
    EndTabSwitch();
}

bool CMainWindow::ClosePages() {
    for (CTabbedDialog* page : m_pages)
        if (!page->CanClose()) return false;
    for (CTabbedDialog* page : m_pages) page->OnClose();
    return true;
}

void SetMainWindow(CMainWindow* window) {
    g_mainWindow = window;
    if (window) SetPageWindowLookup([window](const std::string& name) { return window->GetPageWindow(name); });
    else SetPageWindowLookup(nullptr);
}

CMainWindow* GetMainWindow() { return g_mainWindow; }
