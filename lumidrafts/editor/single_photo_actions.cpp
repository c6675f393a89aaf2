// Events the tab hears from its panels and canvas, and its keys.
#include "lumidrafts/editor/single_photo_dlg.h"

void CSinglePhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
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
