// CMainWindow: the main window as its pages and the code beneath it reach it: the pages in tab
// order, the page on show, switching between them and the close chain.
#pragma once

#include <string>
#include <vector>

class CTabbedDialog;
class CWnd;

// The photo editor's main window derives from this and supplies the tab strip, the page area
// and the restart; the order in which pages hear of a switch or a close is kept here.
class CMainWindow {
public:
    CMainWindow() = default;
    CMainWindow(const CMainWindow&) = delete;
    CMainWindow& operator=(const CMainWindow&) = delete;
    virtual ~CMainWindow();

    // Appends a page (not owned) in tab order.
    void AddPage(CTabbedDialog* page);
    const std::vector<CTabbedDialog*>& GetPages() const { return m_pages; }
    // The tab name of the page on show; empty until the first page is shown.
    const std::string& GetCurrentTabName() const { return m_current; }
    // The first page in tab order with that name, byte for byte; null for none.
    CTabbedDialog* FindPage(const std::string& name) const;
    CWnd* GetPageWindow(const std::string& name) const;

    // When the name is not the current page's: the strip selects that tab, then ShowSelectedTab.
    void SelectTab(const std::string& name);
    // Shows the page of the tab selected in the strip. Nothing happens when it is the current
    // page or no page has its name; otherwise the new page's window goes into the page area, the
    // old page hears OnTabHide, the name becomes current, every page's window is hidden, and the
    // new page hears OnTabShow before its window is shown and focused.
    void ShowSelectedTab();
    // The close chain: every page in tab order is asked CanClose; at the first refusal it stops
    // there and gives false, no page told anything. Otherwise every page hears OnClose; true.
    bool ClosePages();

    // The tab strip's selection by name, without an event; gives the name selected before.
    virtual std::string SelectTabByName(const std::string& name) = 0;
    virtual std::string GetSelectedTabName() const = 0;
    // After a change of language: stores the language, starts the program again and quits this
    // one (RestartWithLanguage, language_restart.h), without asking the pages.
    virtual void RestartForLanguage(const std::string& languageCode) = 0;

protected:
    // Moves a page's window into the page area.
    virtual void PlacePage(CWnd* window) = 0;
    // Around a switch: the wait cursor and no repainting, so the new page paints once.
    virtual void BeginTabSwitch() {}
    virtual void EndTabSwitch() {}

private:
    std::vector<CTabbedDialog*> m_pages;
    std::string m_current;
};

// The process's main window. Installing it installs FindPageWindow's lookup (page_lookup.h)
// over GetPageWindow; null removes both. UI thread only.
void SetMainWindow(CMainWindow* window);
CMainWindow* GetMainWindow();
