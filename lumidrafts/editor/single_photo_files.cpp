// The file side of the editor tab: the common load step, the question about unsaved changes and
// the editor interface's photo slots.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/platform/win_app.h"

namespace {

std::string LangText(const std::string& key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : key;
}

}  // namespace

bool CSinglePhotoDlg::LoadIntoCanvas(PhotoLoadRequest& request) {
    CWaitCursor wait;
    // No emptying load first: the canvas replaces its photo only once the new one decoded, so a
    // file that cannot be read leaves the photo on show with its history.
    const bool loaded = m_canvas.LoadPhoto(request);
    if (loaded) {
        m_exif.SetExifSummary(m_canvas.GetExifInfo(), std::string());
        m_whiteBalanceMode = false;
        ShowToolPage(-1);
    }
    RefreshUi();
    return loaded;
}

bool CSinglePhotoDlg::QuerySave(bool) {
    if (!m_canvas.IsModified()) return true;
    const int answer = AfxMessageBox(LangText("editor.querysave") + "\n" + m_canvas.GetFilePath(), MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) return true;
    // Saving under a new name goes through the save flow; without it only a photo with its own
    // file can be kept.
    if (m_canvas.GetFilePath().empty()) return false;
    return m_canvas.SaveToFile(false, 0, true, true, -1);
}

bool CSinglePhotoDlg::CanClose() {
    if (!m_canvas.IsModified()) return true;
    SelectThisTab();
    return QuerySave();
}

bool CSinglePhotoDlg::HasPhoto() { return m_canvas.HasPhoto(); }

bool CSinglePhotoDlg::CopyPhoto(BitmapEx& out) {
    if (!m_canvas.HasPhoto()) return false;
    return m_canvas.RenderToImage(out, false, 0);
}

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::OnSaveButton() {}
bool CSinglePhotoDlg::SavePhoto(bool) { return false; }
bool CSinglePhotoDlg::SavePhotoAs(bool) { return false; }
bool CSinglePhotoDlg::SavePhotoInFolder(bool) { return false; }
bool CSinglePhotoDlg::QueryExpandCanvas(bool&, Gdiplus::ARGB&) { return false; }
void CSinglePhotoDlg::SaveCropSelection() {}
void CSinglePhotoDlg::CopyToClipboard() {}
void CSinglePhotoDlg::ShowFullScreen() {}
