// The page tab's commands: saving the page as an image, page files, the clipboard, the full-screen
// preview, the editor, the page, size and zoom menus and the tab's keys.
#include "lumidrafts/tools/page_photo_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/photo_save_flow.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/new_photo_dlg.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace page_ids;

namespace {

constexpr const char* kPageFileFilter = "Lumidrafts Page (*.lmpage)|*.lmpage||";
// Both step lists must stay in ascending order, because WithCurrent finds the place for an extra
// value with upper_bound.
constexpr int kScaleSteps[] = {10, 20, 25, 33, 50, 66, 75, 90, 100, 125, 150, 175, 200, 225, 250, 275, 300};
constexpr int kZoomSteps[] = {10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 100};
// Zoom items are numbered from here by position: 50% at position 5 has id 5005. ShowZoomMenu
// subtracts the base again, so a smaller result turns negative and is ignored.
constexpr int kZoomMenuBase = 5000;
// The size menu's ratios first:second.
constexpr struct {
    // The vertical stretch is second / first, so {4, 3} stands for a ratio of 0.75.
    int first, second;
} kSizeRatios[] = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {1, 1}, {4, 5}, {3, 4}, {2, 3}, {1, 2}};

// Adds the current value in its sorted place when it is not a step: 110 lands between 100 and 125.
// The menu can then always tick the value in use.
std::vector<int> WithCurrent(std::vector<int> choices, int current) {
    if (std::find(choices.begin(), choices.end(), current) == choices.end())
        choices.insert(std::upper_bound(choices.begin(), choices.end(), current), current);
    return choices;
}

// Rounds to whole percents, so values that differ only by float noise compare equal: 2.0 / 3 gives
// 67.
int Percent(double value) { return int(std::lround(value * 100)); }

}  // namespace

std::vector<int> CPagePhotoDlg::ScaleChoices(int current) {
    return WithCurrent(std::vector<int>(std::begin(kScaleSteps), std::end(kScaleSteps)), current);
}

std::vector<int> CPagePhotoDlg::ZoomChoices(int current) {
    return WithCurrent(std::vector<int>(std::begin(kZoomSteps), std::end(kZoomSteps)), current);
}

// The folder of the page's first photo from a file comes first; the photo list's folder serves
// when there is none.
std::string CPagePhotoDlg::GetDefaultFolder() const {
    const std::string folder = m_preview.GetPhotoFolder();
    return folder.empty() ? m_photoList.GetCurrentFolder() : folder;
}

// Page files stay with the last opened one; before that they start where the photos are.
std::string CPagePhotoDlg::PageFileFolder() const {
    return m_lastPageFile.empty() ? GetDefaultFolder() : GetFileFolder(m_lastPageFile);
}

// ---- output

namespace {

// Writes the page (an image or a page file by the extension); a failure tells the user why: the
// system's reason for an image, the page's own for the rest.
bool WritePage(CPhotoPageCtrl& preview, const std::string& path) {
    bool saved = false;
    int error = 0;
    {
        CWaitCursor wait;
        // A successful call does not reset errno, so an old value could otherwise be shown as the
        // reason for this failure.
        errno = 0;
        saved = preview.SavePageFile(path);
        // Read at once, before the end of the wait cursor or a later call can change it.
        error = errno;
    }
    if (saved) return true;
    std::string text;
    // Page files and unknown extensions use the page control's own message, with the system's
    // reason added when there is one.
    if (ToLower(GetFileExt(path)) != "lmpage" && IsRecognisedImageExt(GetFileExt(path))) {
        text = DescribeSaveFailure(path, error);
    } else {
        text = preview.GetPageFileError();
        if (error != 0) text += "\n" + std::string(std::strerror(error));
    }
    // Shown after the block above has ended the wait cursor.
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace

// The rendered image only serves the save dialog. The file itself is written by WritePage, which
// has the control draw the page again. The path goes in as a suggestion and comes back as the
// user's choice.
bool CPagePhotoDlg::SavePageImage() {
    if (!m_preview.HasPage()) return false;
    std::string path = JoinPath(GetDefaultFolder(), "page.jpg");
    BitmapEx image;
    if (!m_preview.RenderToImage(image)) return false;
    if (!AskSavePath(path, image.GetGdiplusBitmap(true), nullptr)) return false;
    COptions* options = COptions::GetInstance(true);
    // The control saves with its own stored quality, so the user's option has to be handed over
    // before WritePage.
    if (options && ImageFilterIndexForExt(GetFileExt(path)) == 1) m_preview.SetJpegQuality(options->jpegQuality);
    const bool saved = WritePage(m_preview, path);
    // The photo list may already show a file of this name with its former picture.
    if (saved) m_photoList.RefreshThumbnail(path);
    UpdateControls();
    return saved;
}

bool CPagePhotoDlg::SavePageAsFile() {
    if (!m_preview.HasPage()) return false;
    std::string path = JoinPath(PageFileFolder(), "page.lmpage");
    if (!AskPageSavePath(path)) return false;
    const bool saved = WritePage(m_preview, path);
    UpdateControls();
    return saved;
}

bool CPagePhotoDlg::OpenPageFile() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                       kPageFileFilter, this);
    // The dialog keeps a pointer into this string, so it must live until DoModal has returned.
    const std::string folder = PageFileFolder();
    dialog.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty()) return false;
    const std::string path = dialog.GetPathName();
    bool loaded = false;
    {
        CWaitCursor wait;
        loaded = m_preview.LoadPageFile(path);
    }
    if (!loaded) {
        // The page stays as it was; the user learns why the file was not taken.
        AfxMessageBox(m_preview.GetPageFileError(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Remembered only after a successful load, so a refused file does not move the starting folder
    // of the next dialog.
    m_lastPageFile = path;
    // From here the page control is the source: the template list, edit fields, colour control and
    // saved options are brought in line with what it took from the file, which may be less than
    // the file held.
    const int index = m_preview.GetTemplateIndex();
    m_templateList.SelectOnly(index);
    m_templateList.EnsureVisible(index, true);
    m_templateList.Invalidate();
    SetText(kMarginEdit, FormatString("%d", m_preview.GetInner()));
    SetText(kRoundEdit, FormatString("%d", m_preview.GetRound()));
    m_colour.SetColour(m_preview.GetPageColour());
    UpdateControls();
    WriteSizeTexts();
    if (COptions* options = COptions::GetInstance(true)) {
        // Stores the template's name, not the path of the page file.
        options->pageFname = m_preview.GetPage()->GetTemplate()->GetName();
        options->pageInner = m_preview.GetInner();
        options->pageRound = m_preview.GetRound();
        options->pageBgColor = m_preview.GetPageColour();
    }
    return true;
}

void CPagePhotoDlg::CopyPage() {
    BitmapEx image;
    // The page is tested here too, because Ctrl-C reaches this method without passing the menu's
    // disabled item.
    if (m_preview.HasPage() && m_preview.RenderToImage(image)) image.CopyToClipboard(this);
}

void CPagePhotoDlg::ShowFullScreen() {
    BitmapEx image;
    if (m_preview.HasPage() && m_preview.RenderToImage(image)) ShowFullScreenPreview(image);
}

void CPagePhotoDlg::EditPage() {
    BitmapExEditorInterface* editor = GetBitmapExEditor();
    BitmapEx image;
    // The cheap tests come first, so the page is not rendered when there is no editor to take it.
    if (!m_preview.HasPage() || editor == nullptr || !m_preview.RenderToImage(image)) return;
    editor->OpenImage(image, std::string());
}

// ---- menus

void CPagePhotoDlg::ShowPageMenu() {
    // Copying and the full-screen view need a page and are disabled without one.
    const bool page = m_preview.HasPage();
    CPopupMenu menu;
    menu.AppendItem(kMenuOpen, LangText("page.openlmpage"));
    menu.AppendItem(kMenuSave, LangText("page.savelmpage"));
    menu.AppendSeparator();
    menu.AppendItem(kMenuCopy, LangText("copytoclipboard") + "\tCtrl-C", page);
    menu.AppendItem(kMenuFullScreen, LangText("fullscreen.title"), page);
    RunPageMenuCommand(menu.TrackAtWindow(GetControl(kMenu), this, true));
}

// After a known command the focus returns to the page, even if its dialog was cancelled. Any other
// value, such as from a closed menu, leaves the focus alone.
void CPagePhotoDlg::RunPageMenuCommand(int command) {
    switch (command) {
    case kMenuOpen: OpenPageFile(); break;
    case kMenuSave: SavePageAsFile(); break;
    case kMenuCopy: CopyPage(); break;
    case kMenuFullScreen: ShowFullScreen(); break;
    default: return;
    }
    m_preview.SetFocus();
}

void CPagePhotoDlg::ShowSizeMenu() {
    if (!m_preview.HasPage()) return;
    const int scale = Percent(m_preview.GetScale()), ratio = Percent(m_preview.GetYRatio());
    // The item ids are positions in this list plus 1. With 17 steps and perhaps the current scale
    // they can reach 18, so the other size commands need ids outside 1 to 18.
    const std::vector<int> scales = ScaleChoices(scale);
    CPopupMenu menu;
    menu.AppendItem(kSizeAssign, LangText("page.assignsize"));
    menu.AppendItem(kSizeOriginal, LangText("page.originalsize"), true, m_preview.GetYRatio() == 1 && scale == 100);
    menu.AppendSeparator();
    for (int i = 0; i < int(scales.size()); ++i)
        menu.AppendItem(i + 1, FormatString("%d%%", scales[size_t(i)]), true, scales[size_t(i)] == scale);
    menu.AppendSeparator();
    menu.AppendItem(kSizeAssignRatio, LangText("page.assignratio"));
    // Ratios are compared as whole percents: a page stretched by 0.6667 ticks 3:2, as both give
    // 67.
    for (int i = 0; i < int(std::size(kSizeRatios)); ++i) {
        const auto& r = kSizeRatios[i];
        menu.AppendItem(kSizeRatioFirst + i, FormatString("%d:%d", r.first, r.second), true,
                        ratio == Percent(double(r.second) / r.first));
    }
    RunSizeMenuCommand(menu.TrackAtWindow(GetControl(kSizeMenu), this, true));
}

void CPagePhotoDlg::RunSizeMenuCommand(int command) {
    if (!m_preview.HasPage()) return;
    // Builds the same list as the menu, so the scale must not change in between. At 110% command
    // 10 means 110%, while in the plain list it would mean 125%.
    const std::vector<int> scales = ScaleChoices(Percent(m_preview.GetScale()));
    if (command == kSizeAssign) {
        const Gdiplus::Size size = m_preview.GetPage()->GetTemplateSize();
        // The template's sides are raised to at least 1, so the dialog never gets a zero size to
        // work with.
        CPageSizeDlg dialog(std::max(1, size.Width), std::max(1, size.Height), m_preview.GetPageWidth(),
                            m_preview.GetPageHeight(), m_preview.GetInner(), this);
        if (dialog.DoModal() != IDOK) return;
        m_preview.SetPageSize(dialog.m_width, dialog.m_height);
    } else if (command == kSizeOriginal) {
        m_preview.SetScale(1);
        m_preview.SetYRatio(1);
    } else if (command >= 1 && command <= int(scales.size())) {
        m_preview.SetScale(scales[size_t(command - 1)] / 100.0);
    } else if (command == kSizeAssignRatio) {
        CXYRatioDlg dialog(1, 1, this);
        // Refusing values below 1 also keeps the division below away from zero.
        if (dialog.DoModal() != IDOK || dialog.m_ratioX < 1 || dialog.m_ratioY < 1) return;
        m_preview.SetYRatio(double(dialog.m_ratioY) / dialog.m_ratioX);
    } else if (command >= kSizeRatioFirst && command < kSizeRatioFirst + int(std::size(kSizeRatios))) {
        const auto& r = kSizeRatios[command - kSizeRatioFirst];
        m_preview.SetYRatio(double(r.second) / r.first);
    } else {
        return;
    }
    // Reached only after a command was carried out; cancelled dialogs and unknown commands return
    // earlier and leave the controls as they are.
    UpdateControls();
    WriteSizeTexts();
}

void CPagePhotoDlg::ShowZoomMenu() {
    const int current = m_preview.GetZoom();
    const std::vector<int> choices = ZoomChoices(current);
    CPopupMenu menu;
    for (int i = 0; i < int(choices.size()); ++i)
        menu.AppendItem(kZoomMenuBase + i, FormatString("%d%%", choices[size_t(i)]), true,
                        choices[size_t(i)] == current);
    const int chosen = menu.TrackAtWindow(GetControl(kZoomText), this, true) - kZoomMenuBase;
    // SetZoom gets the percentage itself, not its position in the list.
    if (chosen >= 0 && chosen < int(choices.size())) SetZoom(choices[size_t(chosen)]);
}

// ---- keys

BOOL CPagePhotoDlg::PreTranslateMessage(MSG* msg) {
    // TRUE ends the handling of a key here. Keys that HandleKey declines go on to the dialog's
    // usual processing.
    if (msg->message == WM_KEYDOWN && HandleKey(UINT(msg->wParam), IsKeyHeld(VK_CONTROL))) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

bool CPagePhotoDlg::HandleKey(UINT key, bool ctrl) {
    switch (key) {
    case 'C':
        // Without Ctrl the letter is ordinary typing and must reach the control that has the
        // focus.
        if (!ctrl) return false;
        CopyPage();
        return true;
    case 'S':
        if (!ctrl) return false;
        // The key counts as handled even if the user cancels the save, so the result is not used.
        SavePageImage();
        return true;
    // The tab never closes.
    case VK_RETURN:
    // CDialog would otherwise turn Enter and Escape into OK and Cancel, which end a dialog.
    case VK_ESCAPE: return true;
    // Refreshes the list, passing on whether Ctrl is held, but returns false so that F5 still gets
    // its usual processing.
    case VK_F5: m_photoList.Refresh(ctrl); return false;
    default: return false;
    }
}
