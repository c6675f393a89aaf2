// CIntroDlg: the home page, the program's launcher. An image menu of the other tabs and of the
// tool windows, a strip with the language menu and the options, the home photo with its refresh
// and show/hide buttons and a scrolling banner; it also starts the version check and fetches its
// online content. Its action handler serves the main window's tools menu as well.
#pragma once

#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/common/http_get_thread.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/hmenu_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/controls/omenu_ctrl.h"
#include "lumidrafts/controls/scroll_banner.h"
#include "lumidrafts/platform/dialog.h"

#include <string>
#include <vector>

// Where the home page's blocks go for a client area w x h on a screen s pixels high.
struct IntroLayout {
    CRect photo, toolStrip, banner, refresh, showHide, launcher;
};
IntroLayout ComputeIntroLayout(int w, int h, int screenHeight);

// What a dropped first file does on the home page: open it in the editor, hand every dropped
// file to the raw converter, or both (a TIFF does both).
struct IntroDropAction {
    bool openInEditor = false;
    bool toRawConverter = false;
};
IntroDropAction IntroDropActionFor(const std::string& firstPath);

// One item of the language menu; the code is "en", the system language's, "file" or "guide"
// (the translator's guide), empty for the separator.
struct IntroLanguageItem {
    std::string text;
    std::string code;
    bool enabled = true;
    bool checked = false;
};
struct IntroLanguageState {
    std::string current;      // the language in use
    std::string systemCode;   // the system language's code
    std::string systemName;   // its display name
    std::string englishText;  // "language.english"
    std::string fileText;     // "language.langfile"
    std::string filePath;     // the language file
    bool fileExists = false;
};
std::vector<IntroLanguageItem> BuildIntroLanguageMenu(const IntroLanguageState& state);

class CIntroDlg : public CDialog, public CTabbedDialog, public CActionListener {
public:
    enum : UINT { IDD = 295 };
    enum : int {
        kRefreshId = 1617,
        kShowHideId = 1619,
        kPhotoViewId = 1783,
        kBannerId = 1785,
        kLauncherId = 99991,
        kToolStripId = 99992,
    };
    // The request kinds the workers report with WM_THREAD_END.
    enum : WPARAM { kVersionRequest = 0, kPhotoLinkRequest = 1, kPhotoImageRequest = 3 };
    static constexpr int kTallScreen = 620;

    // ---- the page (intro_dlg.cpp)
    explicit CIntroDlg(CWnd* parent = nullptr);
    ~CIntroDlg() override;
    // A child window of the parent, shown.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    std::string GetTabName() override { return "intro"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override;
    bool CanClose() override { return true; }
    void OnClose() override {}
    // Files dropped on the page's tab: nothing (a drop on the page itself goes to HandleDrop).
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // Runs the launcher's, the tool strip's and the tools menu's actions by event name.
    void OnIntroAction(const std::string& event);
    void ArrangeLauncher();
    void UpdatePhotoControls();
    void RecalcLayout(int w, int h, int screenHeight);
    // Files dropped on the page itself, in drop order.
    void HandleDrop(const std::vector<std::string>& paths);
    void OnRefreshButton();
    void OnShowHideButton();

    OmenuCtrl& GetLauncher() { return m_launcher; }
    HmenuCtrl& GetToolStrip() { return m_toolStrip; }
    BitmapExCtrl& GetPhotoView() { return m_photoView; }
    CScrollBannerCtrl& GetBanner() { return m_banner; }
    CxSkinButton& GetRefreshButton() { return m_refresh; }
    CxSkinButton& GetShowHideButton() { return m_showHide; }
    bool AcceptsDrops() const { return m_acceptsDrops; }

    // ---- the language menu (intro_dlg.cpp)
    void ShowLanguageMenu();
    // After the menu: asks and restarts unless the code is the one in use; "guide" opens the
    // translator's guide.
    void ChooseLanguage(const std::string& code);

    // ---- the version check and web content (intro_dlg_web.cpp)
    void StartVersionCheck();
    void RequestIntroPhoto();
    LRESULT OnThreadEnd(WPARAM kind);
    void ApplyIntroPhotoLinks(const std::string& text);
    void ApplyBannerItems(const std::string& text);
    void CheckNewVersion(const std::string& line);
    void OnIntroImageReceived();

    bool IsBusy() const { return m_busy; }
    const std::string& GetPhotoImageAddress() const { return m_photoImageAddress; }
    const std::string& GetPhotoLinkAddress() const { return m_photoLinkAddress; }
    HTTPGET_THREAD& GetVersionWorker() { return m_versionWorker; }
    HTTPGET_THREAD& GetPhotoWorker() { return m_photoWorker; }

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnDropFiles(HDROP drop) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void BuildLauncherBackground();
    void SetShowHideImage();
    void LoadStoredIntroPhoto();
    void RunUpdateNotice(const std::string& downloadAddress);

    CxSkinButton m_showHide;
    CxSkinButton m_refresh;
    HTTPGET_THREAD m_versionWorker;
    HTTPGET_THREAD m_photoWorker;
    std::string m_photoImageAddress;
    std::string m_photoLinkAddress;
    bool m_busy = false;
    OmenuCtrl m_launcher;
    HmenuCtrl m_toolStrip;
    BitmapExCtrl m_photoView;
    CScrollBannerCtrl m_banner;
    bool m_acceptsDrops = false;
    bool m_storedPhotoLoaded = false;
};
