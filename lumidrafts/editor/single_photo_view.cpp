// The controls that change how the photo is looked at: zoom, pan, the photo information window,
// the canvas background, and the tab's show and hide.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

using namespace single_ids;

void CSinglePhotoDlg::OnZoomActual() {
    {
        // The inner block ends the wait cursor before the interface is refreshed.
        CWaitCursor wait;
        m_canvas.ZoomActualSize();
    }
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnZoomFit() {
    {
        CWaitCursor wait;
        m_canvas.ZoomToFit();
    }
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnZoomIn() {
    if (m_canvas.CanZoomIn()) m_canvas.ZoomIn();
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnZoomOut() {
    if (m_canvas.CanZoomOut()) m_canvas.ZoomOut();
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnPan() {
    m_canvas.ResetTool();
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnExifButton() {
    ToggleExifWindow();
    m_canvas.SetFocus();
}

// The information is filled in and the window placed at the tab's top right corner only when it is
// created; showing an open window keeps its place and contents. SetFocus then takes the keyboard
// back from the window just shown.
void CSinglePhotoDlg::ShowExifWindow() {
    if (!m_exif.IsOpen()) {
        m_exif.Create(CExifDlg::IDD, this);
        m_exif.SetExifSummary(m_canvas.GetExifInfo(), std::string());
        CRect r;
        GetWindowRect(&r);
        MoveWindowInsideMonitor(&m_exif, r.right, r.top);
    }
    m_exif.ShowWindow(SW_SHOW);
    SetFocus();
}

void CSinglePhotoDlg::ToggleExifWindow() {
    // Focus moves to the canvas first, so the window doesn't hold it when it is destroyed. Closing
    // destroys rather than hides, so the next opening builds it again from the current photo.
    m_canvas.SetFocus();
    if (m_exif.IsOpen()) m_exif.DestroyWindow();
    else ShowExifWindow();
    RefreshUi();
}

void CSinglePhotoDlg::OnBackgroundButton() {
    CBkgImagesPopupMenu menu(m_canvas.GetBackgroundPattern());
    const int chosen = menu.TrackAtWindow(GetControl(kBackground), this, true);
    // Anything outside the pattern items keeps the pattern and still stores it.
    ChooseBackgroundPattern(chosen - CBkgImagesPopupMenu::kPatternCommand);
}

void CSinglePhotoDlg::ChooseBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    // Without a pattern list the count is 0 and no index passes, so the current pattern stays.
    const int count = patterns != nullptr ? patterns->GetCount() : 0;
    if (index >= 0 && index < count && index != m_canvas.GetBackgroundPattern()) {
        m_canvas.SetBackgroundPattern(index);
        m_canvas.Invalidate();
    }
    m_canvas.SetFocus();
    // Read back from the canvas, so what is stored is the pattern in use even when the index was
    // refused. Pattern 0 is stored as -1, pattern 3 as 3.
    const int pattern = m_canvas.GetBackgroundPattern();
    COptions::GetInstance(true)->singleBkgIndex = pattern == 0 ? -1 : pattern;
}

void CSinglePhotoDlg::FillFrameList() {
    // A list that already has items is kept, so showing the tab again doesn't fill it twice.
    if (m_frameList.GetCount() > 0) return;
    CWaitCursor wait;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    m_frameList.SetImageSize(40, 40);
    const int count = frames != nullptr ? frames->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        // Each frame position gets an item, blank if the frame is null, because OnFrameListChange
        // uses the selected position as the index for GetFrame. Skipping one would shift all later
        // frames.
        CPhotoFrame* frame = frames->GetFrame(i);
        m_frameList.AddItem(frame != nullptr ? frame->GetTitle().c_str() : "",
                            frame != nullptr ? &frame->GetThumbnail() : nullptr);
    }
    m_frameList.SetCurSel(0);
}

void CSinglePhotoDlg::OnFrameListChange() {
    const int index = m_frameList.GetCurSel();
    if (index < 0) return;
    {
        CWaitCursor wait;
        CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
        // The canvas loads a listed frame, counts one that fails as none and records the change.
        CPhotoFrame* frame = frames != nullptr ? frames->GetFrame(index) : nullptr;
        // The list's no-frame entry reaches the canvas as null, as does a position for which there
        // is no frame.
        if (frame != nullptr && frame->GetState() == CPhotoFrame::kNone) frame = nullptr;
        if (m_canvas.HasPhoto()) m_canvas.SetFrame(frame);
    }
    RefreshUi();
    m_frameList.SetFocus();
}

void CSinglePhotoDlg::OnFrameFavourites() {
    CPhotoFrame* current = m_canvas.GetFrame();
    const std::string name = current != nullptr ? current->GetIniName() : std::string("empty");
    CFrameFavorite* favourites = CFrameFavorite::GetInstance(true);
    const std::string chosen = favourites != nullptr ? favourites->ShowMenu(this, name) : std::string();
    if (chosen.empty()) return;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    // A name no longer in the frame folder is "no frame".
    m_frameList.SetCurSel(frames != nullptr ? std::max(frames->FindFrame(chosen), 0) : 0);
    // Applies the selection just set by code in the same way as one made by the user.
    OnFrameListChange();
}

void CSinglePhotoDlg::OnFrameScaleDraw() {
    CWnd* text = GetControl(kFrameScaleText);
    // The slider moves in steps of 50 percent: position 3 shows 150%. This handler updates only
    // the text; the canvas gets the scale on release.
    SetWindowTextString(text, FormatString("%d%%", m_frameScale.GetPos() * 50));
}

void CSinglePhotoDlg::OnFrameScaleRelease() {
    const int scale = m_frameScale.GetPos() * 50;
    // A release at the scale already in use skips the canvas call and the refresh.
    if (scale != m_canvas.GetFrameScale()) {
        SetWindowTextString(GetControl(kFrameScaleText), FormatString("%d%%", scale));
        m_canvas.SetFrameScale(scale);
        RefreshUi();
    }
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnTabShow() {
    if (m_exif.IsOpen()) m_exif.ShowWindow(SW_SHOW);
    FillFrameList();
    m_photoList.OpenStartFolder();
    RefreshUi();
}

void CSinglePhotoDlg::OnTabHide() {
    // The window stays alive and comes back with the tab.
    if (m_exif.IsOpen()) m_exif.ShowWindow(SW_HIDE);
}
