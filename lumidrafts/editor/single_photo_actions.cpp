// Events the tab hears from its panels and canvas, and its keys.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/options.h"

void CSinglePhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // The folder panel changed its size: the canvas and tool band follow, the settings keep it.
    if (source == &m_photoList &&
        (event == "shrink" || event == "expand" || event == "splitter" || event == "splitterV")) {
        if (event != "splitterV") {
            LayoutControls();
            RefreshUi();
        }
        COptions* opts = COptions::GetInstance(true);
        m_photoList.GetLayout(opts->singleLeft, opts->singleTop, opts->singleExpandOn);
        return;
    }
    // The white-balance panel's cancel returns to the page of the tool tab strip.
    if (source == &m_whiteBalance && event == "filterCancel") {
        ShowToolPage(-1);
        RefreshUi();
    }
}

BOOL CSinglePhotoDlg::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }

void CSinglePhotoDlg::OnToolTabChange() {
    ShowToolPage(-1);
    RefreshUi();
    m_canvas.SetFocus();
}

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::OnWhitePointClick(CPoint) {}
