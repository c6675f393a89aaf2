// CLumidraftsDlg: the photo editor's main window: the strip of nine tabs over the page on show,
// the start tab from the command line, the tools menu, drops on tabs, the close chain and what
// the exit saves.
#pragma once

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/viewer_dlg.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/ani_gif_dlg.h"
#include "lumidrafts/tools/batch_photo_dlg.h"
#include "lumidrafts/tools/intro_dlg.h"
#include "lumidrafts/tools/join_photo_dlg.h"
#include "lumidrafts/tools/page_photo_dlg.h"
#include "lumidrafts/tools/print_photo_dlg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One tab of the strip: its name, the language key of its title and its icon resource.
struct MainTabRow {
    const char* name;
    const char* titleKey;
    const char* icon;
};
// The nine tabs in strip order; the last, "help", has no page.
const std::vector<MainTabRow>& MainTabTable();

// The tab the program starts on: "single" for a file to open, "print" for the print switch
// (a file given with it is not used), else "intro".
std::string StartTabFor(const CCommandLineInfo& command);

class CLumidraftsDlg : public CDialog, public CActionListener, public CMainWindow {
public:
    enum : UINT { IDD = 102 };
    enum : int { kTabStripId = 99908 };
    // The tools menu's commands; 1 ... 6 are the home page's tool actions.
    enum : int { kAboutCommand = 16 };
    static constexpr uint64_t kPrintHelpMillis = 1500;

    explicit CLumidraftsDlg(CWnd* parent = nullptr);
    ~CLumidraftsDlg() override;

    // Filled by the application before the window is made; applied once, when the tabs are made.
    CCommandLineInfo m_cmdInfo;
    // "/foreground" was on the raw command line: the window presents itself once it is shown.
    bool m_foreground = false;

    BOOL OnInitDialog() override;
    // Asks every page CanClose; at the first refusal the window stays open. Otherwise every page
    // hears OnClose and the window ends.
    void OnCancel() override;
    void OnOK() override {}
    // Enter and Escape never close the window; the pages see them first, and a control that
    // takes every key gets them.
    BOOL PreTranslateMessage(MSG* msg) override;

    // CActionListener: the strip's selections, drops, help and context menu.
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // CMainWindow.
    std::string SelectTabByName(const std::string& name) override;
    std::string GetSelectedTabName() const override;
    // Stores the language, starts the program again and quits; its caller asks the pages first.
    void RestartForLanguage(const std::string& languageCode) override;

    void RecalcLayout();
    // Writes the window placement with the settings and the other singletons that exist.
    void SaveStateOnExit();

    FlatTabCtrl& GetTabStrip() { return m_tabs; }
    const CRect& GetPageArea() const { return m_pageArea; }
    CSinglePhotoDlg& GetEditorPage() { return m_single; }
    CViewerDlg& GetViewerPage() { return m_viewer; }
    CIntroDlg& GetIntroPage() { return m_intro; }

    // Seams: the millisecond clock of the help rule and the browser the help opens in.
    std::function<uint64_t()> tickCount;
    std::function<bool(const std::string& address)> openUrl;
    // The language restart once the pages agreed (RestartWithLanguage by default).
    std::function<void(const std::string& code)> restart;

protected:
    void CreateControls() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void PlacePage(CWnd* window) override;
    void BeginTabSwitch() override;
    void EndTabSwitch() override;

private:
    void CreateMainTabs();
    void RestorePlacement();
    void ShowToolsMenu();
    void ShowHelp();
    void OnDroppedOnTab(const std::string& tab, const std::string& joinedPaths);

    CRect m_pageArea;
    FlatTabCtrl m_tabs;
    CIntroDlg m_intro;
    CSinglePhotoDlg m_single;
    CViewerDlg m_viewer;
    CBatchPhotoDlg m_batch;
    CPagePhotoDlg m_page;
    CJoinPhotoDlg m_join;
    CAniGifDlg m_aniGif;
    CPrintPhotoDlg m_print;
    uint64_t m_lastTabChange = 0;
    bool m_tabsMade = false;
    bool m_saved = false;
    CWaitCursor* m_switchCursor = nullptr;
};
