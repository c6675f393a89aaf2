/*
 * Runs the modal slide show and full-screen views, either from a thumbnail list or for a single
 * image. A Run or Show function builds the dialog on the stack, hands it files or a bitmap, and
 * blocks in DoModal. Meanwhile CreateControls sizes the window to a monitor, OnInitDialog copies
 * the stored options into the show and starts it, and OnDestroy copies them back. The show control
 * is a member of the dialog, so the last path and the edit request can still be read after the
 * window has closed.
 */
#include "lumidrafts/browser/slide_show_dlg.h"

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

// The whole monitor nearest to the window (or to the pointer before it is shown).
CRect MonitorRectFor(CWnd* window) {
    // Falls back step by step: the window's own monitor, the primary one, the first one listed,
    // then the plain screen size. A null window, or one without a GdkWindow yet, starts at the
    // primary monitor.
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = nullptr;
    if (display != nullptr) {
        GtkWidget* widget = window != nullptr ? window->GetWidget() : nullptr;
        GdkWindow* gdkWindow = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
        if (gdkWindow != nullptr) monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
        if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
        if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
            monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    // GDK gives a width and height while CRect wants edges: a 1280x1024 monitor at x 1920 becomes
    // (1920, 0, 3200, 1024).
    return CRect(g.x, g.y, g.x + g.width, g.y + g.height);
}

}  // namespace

CSlideShowDlg::CSlideShowDlg(bool fullScreen, CWnd* parent) : CDialog(IDD, parent), m_fullScreen(fullScreen) {
    m_show.SetFullScreenMode(fullScreen);
}

void CSlideShowDlg::CreateControls() {
    // No caption or frame: the show covers the whole monitor.
    if (GtkWidget* window = GetTopLevelWidget()) gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    // The parent's monitor is used, so the show opens on the screen where the user was working.
    const CRect monitor = MonitorRectFor(m_pParentWnd);
    MoveWindow(monitor, FALSE);
    CRect client;
    GetClientRect(&client);
    m_show.Create(client, this, kShowId);
}

BOOL CSlideShowDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const COptions* o = COptions::GetInstance(true);
    m_show.SetBackgroundColor(o->slideShowBgColor);
    // A negative stored duration becomes 0; cast directly, -1 would turn into 4294967295.
    m_show.SetDuration(unsigned(std::max(o->slideShowDuration, 0)));
    m_show.SetChangeType(o->slideShowChangeType);
    m_show.SetTitleOn(o->slideShowNameOn);
    m_show.SetExifOn(o->slideShowExifOn);
    m_show.SetMusicPath(o->slideShowBgmPathname);
    m_show.SetMusicAutoPlay(o->slideShowBgmAutoPlayOn);
    // Each mode keeps its own stretch type, while the other settings are shared by both. OnDestroy
    // makes the same choice when it writes back.
    m_show.SetStretchType(m_show.IsFullScreenMode() ? o->fullScreenStretchType : o->slideShowStretchType);
    // From here on the show holds the user's values, so OnDestroy may save them. Without this
    // flag, a dialog destroyed earlier would overwrite the options with the control's defaults.
    m_settingsRead = true;
    CRect client;
    GetClientRect(&client);
    m_show.MoveWindow(client, FALSE);
    m_show.Start();
    m_show.SetFocus();
    // FALSE is the dialog convention for "focus is already set", which keeps it on the show.
    return FALSE;
}

void CSlideShowDlg::OnDestroy() {
    if (m_settingsRead) {
        COptions* o = COptions::GetInstance(true);
        o->slideShowBgColor = m_show.GetBackgroundColor();
        o->slideShowDuration = int(m_show.GetDuration());
        o->slideShowChangeType = m_show.GetChangeType();
        o->slideShowNameOn = m_show.IsTitleOn();
        o->slideShowExifOn = m_show.IsExifOn();
        o->slideShowBgmPathname = m_show.GetMusicPath();
        o->slideShowBgmAutoPlayOn = m_show.IsMusicAutoPlay();
        (m_show.IsFullScreenMode() ? o->fullScreenStretchType : o->slideShowStretchType) = m_show.GetStretchType();
    }
    CDialog::OnDestroy();
}

void CSlideShowDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // CreateControls moves the dialog before it creates the show, so a size message can arrive
    // while the child has no window yet.
    if (m_show.GetSafeHwnd() != nullptr) m_show.MoveWindow(0, 0, cx, cy, TRUE);
}

void CSlideShowDlg::OnLButtonDown(UINT, CPoint) { OnOK(); }

void ChooseShowFiles(const CThumbList& model, const std::vector<int>& selection, int index,
                     std::vector<std::string>& files, int& start) {
    files.clear();
    start = 0;
    std::vector<int> chosen;
    for (int i : selection)
        if (i >= 0 && i < model.GetCount()) chosen.push_back(i);
    // Indexes outside the model were dropped above, so a selection of one valid and one stale
    // index counts as one and yields the whole model.
    if (chosen.size() < 2) {
        for (int i = 0; i < model.GetCount(); ++i) files.push_back(model.GetFilePath(i));
        start = index;
        return;
    }
    for (size_t k = 0; k < chosen.size(); ++k) {
        files.push_back(model.GetFilePath(chosen[k]));
        // With selection {7, 2, 5} and index 2 the show starts at 1; with index 4 nothing matches
        // and start stays 0.
        if (chosen[k] == index) start = int(k);
    }
}

namespace {

std::string RunShow(CThumbList* model, CThumbListCtrl* list, int index, bool fullScreen, bool allowEdit,
                    bool* editRequested) {
    if (editRequested != nullptr) *editRequested = false;
    std::vector<std::string> files;
    int start = 0;
    ChooseShowFiles(*model, list != nullptr ? list->GetSelection() : std::vector<int>{}, index, files, start);
    CSlideShowDlg dialog(fullScreen, list != nullptr ? list->GetTopLevelParent() : nullptr);
    // Files and the edit option go in before DoModal, because OnInitDialog starts the show inside
    // that call.
    dialog.SetFiles(files, start);
    if (allowEdit) dialog.AllowEdit(true);
    dialog.DoModal();
    // The full-screen view may have moved photos to the trash: the list drops them.
    model->RemoveMissing();
    if (editRequested != nullptr) *editRequested = dialog.IsEditRequested();
    // A path still identifies the photo after RemoveMissing, which can shift the list's indexes.
    return dialog.GetCurrentPath();
}

}  // namespace

std::string RunSlideShowFromList(CThumbList* model, CThumbListCtrl* list, int index) {
    if (model == nullptr || model->GetCount() == 0) return std::string();
    return RunShow(model, list, index, false, false, nullptr);
}

std::string ShowFullScreenFromList(CThumbList* model, CThumbListCtrl* list, int index, bool allowEdit,
                                   bool* editRequested) {
    // Cleared before the range check, so a caller does not read an old value after an early
    // return.
    if (editRequested != nullptr) *editRequested = false;
    if (model == nullptr || index < 0 || index >= model->GetCount()) return std::string();
    return RunShow(model, list, index, true, allowEdit, editRequested);
}

std::string ShowFullScreenFromList(CThumbList* model, CThumbListCtrl* list, int index) {
    return ShowFullScreenFromList(model, list, index, false, nullptr);
}

void ShowFullScreenPreview(const BitmapEx& image) {
    if (!image.IsValid()) return;
    // Opened in full-screen mode, so the preview also reads and saves the full-screen stretch
    // type.
    CSlideShowDlg dialog(true, AfxGetMainWnd());
    dialog.ShowBitmap(image);
    dialog.DoModal();
}
