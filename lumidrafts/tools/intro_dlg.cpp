/*
 * Runs the program's start page: a launcher of tools, a small tool strip, a photo with two buttons
 * and a scrolling banner. CreateControls makes the controls and OnSize places them through
 * ComputeIntroLayout, so their first rectangles hardly matter. Launcher and strip report a click
 * as an action name, which OnIntroAction turns into a main window tab, a tool window or a menu.
 * Whether the photo is shown and how the launcher is arranged live in the shared options, and the
 * controls are brought in line after a change. Layout, language menu and drop rules are free
 * functions that need no window.
 */
#include "lumidrafts/tools/intro_dlg.h"

#include "lumidrafts/app/diagnostics_report.h"
#include "lumidrafts/app/language_restart.h"
#include "lumidrafts/app/main_window.h"
#include "lumidrafts/app/options_dlg.h"
#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/system_language.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/wnd.h"
#include "lumidrafts/tools/color_pick_dlg.h"
#include "lumidrafts/tools/intro_pictures.h"
#include "lumidrafts/tools/intro_web.h"
#include "lumidrafts/tools/paper_dlg.h"
#include "lumidrafts/tools/raw_convert.h"
#include "lumidrafts/tools/raw_dlg.h"
#include "lumidrafts/tools/rename_dlg.h"
#include "lumidrafts/tools/screen_capture_dlg.h"
#include "lumidrafts/tools/splitter_dlg.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <sys/stat.h>

using namespace Gdiplus;

namespace {

// One button: the action name it reports, the language keys of its title and tooltip, and two
// picture resources. The launcher uses the pictures as small and large, the tool strip as normal
// and hover.
struct LauncherEntry {
    const char* action;
    const char* titleKey;
    const char* tipKey;
    const char* small;
    const char* large;
};

// Each action must be in kTabActions or have a branch in OnIntroAction; a name found in neither
// does nothing when clicked.
const LauncherEntry kLauncherEntries[] = {
    {"single", "editor.title", "editor.tooltip", "IDR_SINGLE_S_PNG", "IDR_SINGLE_L_PNG"},
    {"batch", "batch.title", "batch.tooltip", "IDR_BATCH_S_PNG", "IDR_BATCH_L_PNG"},
    {"page", "page.title", "page.tooltip", "IDR_PAGE_S_PNG", "IDR_PAGE_L_PNG"},
    {"join", "combine.title", "combine.tooltip", "IDR_JOIN_S_PNG", "IDR_JOIN_L_PNG"},
    {"anigif", "anigif.title", "anigif.tooltip", "IDR_ANIGIF_S_PNG", "IDR_ANIGIF_L_PNG"},
    {"print", "print.title", "print.tooltip", "IDR_PRINT_S_PNG", "IDR_PRINT_L_PNG"},
    {"splitter", "splitter.title", "splitter.tooltip", "IDR_SPLITTER_S_PNG", "IDR_SPLITTER_L_PNG"},
    {"capture", "screencapture.title", "screencapture.tooltip", "IDR_CAPTURE_S_PNG", "IDR_CAPTURE_L_PNG"},
    {"color", "colorpicker.title", "colorpicker.tooltip", "IDR_COLORPICK_S_PNG", "IDR_COLORPICK_L_PNG"},
    {"raw", "rawconverter.title", "rawconverter.tooltip", "IDR_RAW_S_PNG", "IDR_RAW_L_PNG"},
    {"rename", "rename.title", "rename.tooltip", "IDR_RENAME_S_PNG", "IDR_RENAME_L_PNG"},
    {"paper", "paper.title", "paper.tooltip", "IDR_PAPER_S_PNG", "IDR_PAPER_L_PNG"},
    {"viewer", "viewer.title", "viewer.tooltip", "IDR_VIEWER_S_PNG", "IDR_VIEWER_L_PNG"},
};

const LauncherEntry kToolEntries[] = {
    {"lang", "language.title", "language.comment", "IDR_TOOL_LANG_NOR_PNG", "IDR_TOOL_LANG_HOV_PNG"},
    {"options", "options.title", "options.tooltip", "IDR_TOOL_OPTIONS_NOR_PNG", "IDR_TOOL_OPTIONS_HOV_PNG"},
};

// These names go to the main window's SelectTab unchanged, so they must match its tab names.
const char* const kTabActions[] = {"viewer", "single", "batch", "page", "join", "anigif", "print"};
// Lower case and without a dot, as LowerExtension returns them.
const char* const kEditorExtensions[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff"};

// Four frames of the picture (normal, down, over, disabled) for a skin button; the disabled
// one faded.
void SkinButton(CxSkinButton& button, const char* resource) {
    BitmapEx face;
    // Without its picture the button keeps the skin it had.
    if (!LoadIntroPicture(resource, face)) return;
    const int w = face.GetWidth(), h = face.GetHeight();
    // The four frames stand below each other: a picture of 17 x 17 gives a strip of 17 x 68.
    BitmapEx strip(w, h * 4);
    {
        // The inner block ends the drawing before the strip is handed to the button.
        Graphics g(strip.GetGdiplusBitmap());
        g.Clear(Color(255, 255, 255, 255));
        for (int i = 0; i < 3; ++i) g.DrawImage(face.GetGdiplusBitmap(), 0, h * i);
        g.DrawImage(face.GetGdiplusBitmap(), 0, h * 3);
        // Opacity 170 of 255 covers the fourth frame two thirds with white.
        SolidBrush veil(Color(170, 255, 255, 255));
        g.FillRectangle(&veil, 0, h * 3, w, h);
    }
    button.SetSkinFromStrip(&strip, 4);
}

std::string LowerExtension(const std::string& path) {
    std::string ext = GetFileExt(path);
    // tolower must not get a negative value, which a plain char of a non-ASCII name can be, hence
    // the unsigned char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

// Places a block 800 wide and 460 high, with the photo in its left 300 and the launcher in its
// right 460. When the window is too narrow, the photo side is the one that runs out of view. A
// tall screen has the tool strip below the block; otherwise it goes above the photo.
IntroLayout ComputeIntroLayout(int w, int h, int screenHeight) {
    const bool tall = screenHeight >= CIntroDlg::kTallScreen;
    // Up to 460 wide, the launcher starts at 0. Up to 800 its right edge meets the window's: width
    // 600 gives x -200 and the launcher from 140 to 600. Beyond that the block is centred: width
    // 1000 gives x 100. The cases meet at 460 and 800, so nothing jumps while resizing.
    const int x = w <= 460 ? -340 : w <= 800 ? w - 800 : (w - 800) / 2;
    int y = std::max(0, (h - 460) / 2);
    // Moves the block up to make room for the strip below it.
    if (tall) y = std::max(0, y - 33);
    int y2 = y + 489;
    // Too little height pulls the strip up, but to no less than 10 below the launcher. Height 540
    // gives y 7 and y2 496; 496 + 62 is over 540, so y2 becomes 478 and the strip ends at 534.
    if (tall && h < y2 + 62) y2 = std::max(h - 62, y + 470);
    IntroLayout layout;
    layout.photo = CRect(x, y + 80, x + 300, y + 380);
    layout.toolStrip = tall ? CRect(x + 340, y2, x + 800, y2 + 56) : CRect(x - 42, y + 9, x + 343, y + 65);
    const int d = tall ? y2 + 24 : y + 419;
    layout.banner = CRect(x, d, x + 300, d + 24);
    layout.refresh = CRect(x + 126, y + 384, x + 143, y + 401);
    layout.showHide = CRect(x + 156, y + 384, x + 173, y + 401);
    layout.launcher = CRect(x + 340, y, x + 800, y + 460);
    return layout;
}

// Judges by the extension alone, in any letter case. The two answers are independent of each
// other.
IntroDropAction IntroDropActionFor(const std::string& firstPath) {
    const std::string ext = LowerExtension(firstPath);
    IntroDropAction action;
    action.openInEditor =
        std::find(std::begin(kEditorExtensions), std::end(kEditorExtensions), ext) != std::end(kEditorExtensions);
    action.toRawConverter = IsRawExtension(ext);
    return action;
}

// Builds the entries in menu order from the given state alone. The number of entries varies, so
// callers go by each entry's code and not by a fixed position.
std::vector<IntroLanguageItem> BuildIntroLanguageMenu(const IntroLanguageState& s) {
    std::vector<IntroLanguageItem> items;
    std::string english = s.englishText;
    // Keeps the entry recognisable to someone who cannot read the current language: "Anglais"
    // becomes "Anglais (English)".
    if (english.find("English") == std::string::npos) english += " (English)";
    items.push_back({english, "en", true, s.current == "en"});
    // Left out on an English system, where it would repeat the first entry.
    if (s.systemCode != "en") items.push_back({s.systemName, s.systemCode, true, s.current == s.systemCode});
    items.push_back({s.fileText + " - " + GetFileName(s.filePath), "file", s.fileExists, s.current == "file"});
    // An empty code marks the separator.
    items.push_back({"", "", true, false});
    items.push_back({"Translator's Guide", "guide", true, false});
    return items;
}

// ---- the page

CIntroDlg::CIntroDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(318, 248); }

CIntroDlg::~CIntroDlg() = default;

BOOL CIntroDlg::Create(CWnd* parent) {
    // The page is a child inside another window; the style is set before the base class creates
    // the window.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

BOOL CIntroDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    StartVersionCheck();
    UpdatePhotoControls();  // the check makes the page busy
    return TRUE;
}

void CIntroDlg::CreateControls() {
    const CRect none(0, 0, 10, 10);

    m_launcher.Create("tavix.OmenuCtrl", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 460, 460), this, kLauncherId);
    m_launcher.m_actionListener = this;
    // The same widths that ComputeIntroLayout gives the strip: 800 - 340 = 460 on a tall screen,
    // 343 + 42 = 385 otherwise.
    const int stripWidth = GetSystemMetrics(SM_CYSCREEN) >= kTallScreen ? 460 : 385;
    m_toolStrip.Create("tavix.HmenuCtrl", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, stripWidth, 56), this, kToolStripId);
    m_toolStrip.m_actionListener = this;

    m_refresh.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 17, 17), this, kRefreshId);
    SkinButton(m_refresh, "IDR_FLICKR_REFRESH_PNG");
    m_refresh.SetToolTipText(LangText("intro.photorefresh"));
    m_showHide.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 17, 17), this, kShowHideId);
    m_showHide.SetToolTipText(LangText("intro.photoswitch"));
    // The picture depends on the option, so it is chosen apart from the refresh button's fixed
    // one.
    SetShowHideImage();

    for (const LauncherEntry& e : kToolEntries) {
        BitmapEx normal, hover;
        LoadIntroPicture(e.small, normal);
        LoadIntroPicture(e.large, hover);
        m_toolStrip.AddItem(e.action, 43, 38, &normal, &hover, LangText(e.titleKey), LangText(e.tipKey));
    }
    BitmapEx gap;  // an empty cell that keeps the strip's items off its right end
    m_toolStrip.AddImage(15, 30, &gap);
    m_toolStrip.CenterItems();
    m_toolStrip.SetAnimation(40, 44, 0);

    for (const LauncherEntry& e : kLauncherEntries) {
        BitmapEx small, large;
        LoadIntroPicture(e.small, small);
        LoadIntroPicture(e.large, large);
        m_launcher.AddItem(e.action, 0, 0, &small, &large, LangText(e.titleKey), LangText(e.tipKey));
    }
    // Both come after the items are added, for ArrangeLauncher sets out the items that are there.
    BuildLauncherBackground();
    ArrangeLauncher();

    m_photoView.Create(BitmapExCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kPhotoViewId);
    m_photoView.m_noEnlarge = false;
    m_banner.Create(CScrollBannerCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kBannerId);
    m_banner.m_listener = this;
    m_banner.SetTiming(45, 50, 1);
    UpdatePhotoControls();
    m_launcher.SetFocus();
}

// Draws the logo with the product title and the web address below it as the launcher's background.
// Without a logo the picture is just 50 x 70 and holds the two texts.
void CIntroDlg::BuildLauncherBackground() {
    BitmapEx logo;
    LoadIntroPicture("IDR_LOGO_BIG_PNG", logo);
    const int lw = logo.IsValid() ? logo.GetWidth() : 0, lh = logo.IsValid() ? logo.GetHeight() : 0;
    // 25 is left free on each side of the logo. A logo of 200 x 100 gives 250 x 170, with the logo
    // ending at 133, the title from 142 to 158 and the address from 158 to 170.
    BitmapEx picture(lw + 50, lh + 70);
    {
        Graphics g(picture.GetGdiplusBitmap());
        g.Clear(Color(255, 255, 255, 255));
        if (logo.IsValid()) g.DrawImage(logo.GetGdiplusBitmap(), 25, 33);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        SolidBrush ink(Color(200, 0, 0, 0));
        StringFormat centred;
        centred.SetAlignment(StringAlignmentCenter);
        const REAL width = REAL(picture.GetWidth());
        CLangs* langs = CLangs::GetInstance(true);
        std::wstring wideTitle = ToWideText(langs ? langs->GetProductTitle() : std::string());
        std::wstring wideSite = ToWideText(CLangs::GetWebSiteUrl());
        Font titleFont(L"Tahoma", 14, FontStyleBold, UnitPixel);
        Font siteFont(L"Tahoma", 10, FontStyleRegular, UnitPixel);
        g.DrawString(wideTitle.c_str(), int(wideTitle.size()), &titleFont, RectF(0, REAL(lh + 42), width, 16), &centred,
                     &ink);
        g.DrawString(wideSite.c_str(), int(wideSite.size()), &siteFont, RectF(0, REAL(lh + 58), width, 12), &centred,
                     &ink);
    }
    // The area spans both text lines, 16 + 12 = 28 high from the title's top. It must follow any
    // change to the text rectangles above.
    m_launcher.SetBackground(&picture, OmenuCtrl::Area{0, lh + 42, lw + 50, 28});
}

// Arranges the launcher's items as a circle with connecting lines or as a grid, by the option;
// without options it is the grid. It also runs on "omenurefresh", so it sets every property in
// both branches and leaves nothing over from the other arrangement.
void CIntroDlg::ArrangeLauncher() {
    COptions* opts = COptions::GetInstance(true);
    if (opts != nullptr && opts->introCircularMenuOn) {
        m_launcher.SetConnectLines(true);
        m_launcher.SetBackgroundOpacity(100);
        m_launcher.LayoutCircle(0);
    } else {
        // The grid's buttons stand over the middle of the background: it is only faintly shown.
        m_launcher.SetConnectLines(false);
        m_launcher.SetBackgroundOpacity(20);
        m_launcher.LayoutGrid(90, 100);
    }
}

// Shows the state the option has now, so it must run after the option is changed and not before.
void CIntroDlg::SetShowHideImage() {
    COptions* opts = COptions::GetInstance(true);
    SkinButton(m_showHide, opts != nullptr && opts->introPhotoOn ? "IDR_FLICKR_SHOW_PNG" : "IDR_FLICKR_HIDE_PNG");
}

// Brings the controls in line with the option and the busy flag. Call it after either changes: the
// photo follows the option, and the refresh button is disabled while the page is busy.
void CIntroDlg::UpdatePhotoControls() {
    COptions* opts = COptions::GetInstance(true);
    const bool on = opts != nullptr && opts->introPhotoOn;
    if (m_photoView.GetSafeHwnd() != nullptr) m_photoView.ShowWindow(on ? SW_SHOW : SW_HIDE);
    if (m_refresh.GetSafeHwnd() != nullptr) m_refresh.EnableWindow(m_busy ? FALSE : TRUE);
}

void CIntroDlg::RecalcLayout(int w, int h, int screenHeight) {
    const IntroLayout layout = ComputeIntroLayout(w, h, screenHeight);
    m_photoView.MoveWindow(layout.photo);
    if (!m_storedPhotoLoaded) {
        // Set before loading, so a missing photo is not looked for again at each resize. The load
        // waits for the first layout, when the photo view has its real size.
        m_storedPhotoLoaded = true;
        LoadStoredIntroPhoto();
    }
    m_toolStrip.MoveWindow(layout.toolStrip);
    m_banner.MoveWindow(layout.banner);
    m_refresh.MoveWindow(layout.refresh);
    m_showHide.MoveWindow(layout.showHide);
    m_launcher.MoveWindow(layout.launcher);
}

// Shows the photo kept in the program's data folder. Without the folder or a readable file the
// view stays as it is.
void CIntroDlg::LoadStoredIntroPhoto() {
    const std::string folder = GetAppDataFolder();
    if (folder.empty()) return;
    BitmapEx photo;
    if (!photo.LoadFile(JoinPath(folder, "intro.jpg"))) return;
    m_photoView.SetImage(&photo, true, true);
    COptions* opts = COptions::GetInstance(true);
    // The address comes from the options, so the photo gets a link only if the address is there
    // and passes the check.
    if (opts != nullptr && !opts->introPhotoUrl.empty() && IsSafeWebAddress(opts->introPhotoUrl))
        m_photoView.SetLinkText(opts->introPhotoUrl);
}

// Reads the option again, as it may have changed while another page was in front, and sets the
// banner and strip moving; OnTabHide stops both, so a hidden page does not animate.
void CIntroDlg::OnTabShow() {
    UpdatePhotoControls();
    m_launcher.SetFocus();
    m_banner.Start(false);
    m_toolStrip.StartAnimation();
}

void CIntroDlg::OnTabHide() {
    m_banner.Stop();
    m_toolStrip.StopAnimation();
}

void CIntroDlg::OnDropFiles(CWnd*, const std::vector<std::string>&) {}

// The sending control and the last argument do not matter: launcher and tool strip share one set
// of action names.
void CIntroDlg::OnAction(CWnd*, const std::string& event, const std::string&) { OnIntroAction(event); }

void CIntroDlg::OnIntroAction(const std::string& event) {
    // Tab names are tested first and handed on together; the branches below each open a tool,
    // dialog, menu or page. A name that fits none is ignored.
    if (std::find(std::begin(kTabActions), std::end(kTabActions), event) != std::end(kTabActions)) {
        if (CMainWindow* main = GetMainWindow()) main->SelectTab(event);
    } else if (event == "splitter") {
        ShowSplitterTool();
    } else if (event == "capture") {
        ShowScreenCaptureTool();
    } else if (event == "color") {
        ShowColorPickTool();
    } else if (event == "rename") {
        ShowRenameTool();
    } else if (event == "paper") {
        ShowPaperTool();
    } else if (event == "raw") {
        ShowRawConverter();
    } else if (event == "options") {
        ShowOptionsDialog();
    } else if (event == "lang") {
        ShowLanguageMenu();
    } else if (event == "omenurefresh") {
        ArrangeLauncher();
    } else if (event == "bgclick") {
        OpenWebPageAddress(CLangs::GetWebSiteUrl());
    }
}

// ---- the language menu

void CIntroDlg::ShowLanguageMenu() {
    // Gathers the languages' state, shows the menu at the pointer and acts on the choice. The menu
    // tracking returns the chosen number, so nothing is carried over to a later command message.
    CLangs* langs = CLangs::GetInstance(true);
    IntroLanguageState state;
    state.current = CLangs::GetLanguageCode();
    state.systemCode = GetSystemLanguageCode();
    state.systemName = langs != nullptr ? langs->GetLanguageDisplayName() : std::string();
    state.englishText = LangText("language.english");
    state.fileText = LangText("language.langfile");
    state.filePath = GetLanguageFilePath();
    struct stat st;
    // Only a regular file counts; a folder of that name leaves the entry disabled.
    state.fileExists = !state.filePath.empty() && stat(state.filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const std::vector<IntroLanguageItem> items = BuildIntroLanguageMenu(state);
    CPopupMenu menu;
    for (size_t i = 0; i < items.size(); ++i) {
        // Numbers are the index plus 1, since 0 stands for no choice. On a non-English system the
        // guide has index 4 and so number 5; on an English one it is number 4. The separator uses
        // up an index as well, which keeps numbers and items in step.
        if (items[i].code.empty()) menu.AppendSeparator();
        else menu.AppendItem(int(i) + 1, items[i].text, items[i].enabled, items[i].checked);
    }
    const int chosen = menu.TrackAtCursor(this, true);
    if (chosen <= 0 || size_t(chosen) > items.size()) return;
    const IntroLanguageItem& item = items[size_t(chosen) - 1];
    if (item.enabled) ChooseLanguage(item.code);
}

void CIntroDlg::ChooseLanguage(const std::string& code) {
    // The guide is a web page and not a language, so it leaves before the question about
    // restarting.
    if (code == "guide") {
        if (COptions* opts = COptions::GetInstance(true)) OpenWebPageAddress(opts->GetTrguideLink());
        return;
    }
    // Choosing the language already in use needs no restart and asks nothing.
    if (code.empty() || code == CLangs::GetLanguageCode()) return;
    if (AfxMessageBox(LangText("language.alert"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CMainWindow* main = GetMainWindow();
    // Without a main window there are no pages to close, so the restart follows directly.
    if (main == nullptr) {
        RestartWithLanguage(code);
        return;
    }
    // Pages with unsaved work may keep the program running.
    if (main->ClosePages()) main->RestartForLanguage(code);
}

// ---- drops and buttons

void CIntroDlg::HandleDrop(const std::vector<std::string>& paths) {
    // The first path decides for all: the editor opens just that one, while the raw converter gets
    // the whole list. Without an editor or a first path nothing happens.
    BitmapExEditorInterface* editor = GetBitmapExEditor();
    if (editor == nullptr || paths.empty() || paths.front().empty()) return;
    const IntroDropAction action = IntroDropActionFor(paths.front());
    if (action.openInEditor) editor->OpenFile(paths.front());
    if (action.toRawConverter) ShowRawConverterWithFiles(this, paths);
}

void CIntroDlg::OnRefreshButton() {
    // Asking for a new photo also turns the photo on, since a hidden one could not be seen.
    if (COptions* opts = COptions::GetInstance(true)) opts->introPhotoOn = true;
    SetShowHideImage();
    RequestIntroPhoto();
    // After the request, so that the refresh button shows the busy state the request leaves.
    UpdatePhotoControls();
}

void CIntroDlg::OnShowHideButton() {
    // The option itself is the state that is switched; the picture and the photo's visibility are
    // then derived from it.
    if (COptions* opts = COptions::GetInstance(true)) opts->introPhotoOn = !opts->introPhotoOn;
    SetShowHideImage();
    UpdatePhotoControls();
}

BOOL CIntroDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kRefreshId: OnRefreshButton(); return TRUE;
        case kShowHideId: OnShowHideButton(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CIntroDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size can arrive before the controls exist, and one without width or height gives nothing
    // to lay out.
    if (m_launcher.GetSafeHwnd() == nullptr || cx <= 0 || cy <= 0) return;
    RecalcLayout(cx, cy, GetSystemMetrics(SM_CYSCREEN));
    DragAcceptFiles(TRUE);
    m_acceptsDrops = true;
}

// The page's two background workers end with its window.
void CIntroDlg::OnDestroy() {
    CDialog::OnDestroy();
    m_versionWorker.Stop();
    m_photoWorker.Stop();
}

BOOL CIntroDlg::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // White like the ground of the launcher's background and the button skins, so their edges do
    // not show. TRUE tells the caller that the erasing is done.
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

void CIntroDlg::OnLButtonDown(UINT flags, CPoint point) {
    // A click beside the controls takes the focus to the page itself.
    SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

void CIntroDlg::OnRButtonDown(UINT flags, CPoint point) {
    // The report gets the mouse flags and tells whether it took the click; if not, the click is
    // handled as usual.
    if (!ShowDiagnosticsReport(flags)) CDialog::OnRButtonDown(flags, point);
}

void CIntroDlg::OnDropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // This index asks for the number of files and not for a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    // Room for a path of 260 characters and the closing zero.
    char name[261];
    for (UINT i = 0; i < count; ++i) {
        // A later name that cannot be read is skipped, but a failing first one ends the loop with
        // an empty list, so the second file does not move up and decide the action.
        if (DragQueryFile(drop, i, name, sizeof name) == 0) {
            if (i == 0) break;  // the first name is what decides
            continue;
        }
        paths.emplace_back(name);
    }
    // The names are copied by now, so the drop's memory can go before the handling, which may open
    // windows.
    DragFinish(drop);
    HandleDrop(paths);
}

BOOL CIntroDlg::PreTranslateMessage(MSG* msg) {
    // A dialog would take Enter as OK and Escape as Cancel; swallowing both keys keeps the page
    // from being closed by them.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CIntroDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The end of a background thread arrives as a window message, so its result is dealt with on
    // the window's own thread.
    if (message == WM_THREAD_END) return OnThreadEnd(wParam);
    return CDialog::OnMessage(message, wParam, lParam);
}
