// The controls that change how the photo is looked at: zoom, pan, the photo information window,
// the canvas background, and the tab's show and hide.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/win_app.h"

using namespace single_ids;

void CSinglePhotoDlg::OnZoomActual() {
    {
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

void CSinglePhotoDlg::OnExifButton() { m_canvas.SetFocus(); }

void CSinglePhotoDlg::OnBackgroundButton() {
    CBkgImagesPopupMenu menu(m_canvas.GetBackgroundPattern());
    const int chosen = menu.TrackAtWindow(GetControl(kBackground), this, true);
    // Anything outside the pattern items keeps the pattern and still stores it.
    ChooseBackgroundPattern(chosen - CBkgImagesPopupMenu::kPatternCommand);
}

void CSinglePhotoDlg::ChooseBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    const int count = patterns != nullptr ? patterns->GetCount() : 0;
    if (index >= 0 && index < count && index != m_canvas.GetBackgroundPattern()) {
        m_canvas.SetBackgroundPattern(index);
        m_canvas.Invalidate();
    }
    m_canvas.SetFocus();
    const int pattern = m_canvas.GetBackgroundPattern();
    COptions::GetInstance(true)->singleBkgIndex = pattern == 0 ? -1 : pattern;
}

void CSinglePhotoDlg::OnTabShow() {
    m_photoList.OpenStartFolder();
    RefreshUi();
}

void CSinglePhotoDlg::OnTabHide() {}
