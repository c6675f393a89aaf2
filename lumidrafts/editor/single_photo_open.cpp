// How photos get into the editor tab: the editor interface, drops and the three loaders.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/dialogs/new_photo_dlg.h"

namespace {

bool IsUsable(const BitmapEx& image) { return image.IsValid() && image.GetWidth() > 0 && image.GetHeight() > 0; }

}  // namespace

bool CSinglePhotoDlg::OpenFile(const std::string& path) {
    SelectThisTab();
    QueryAndLoadFile(path);
    return true;
}

bool CSinglePhotoDlg::OpenImage(BitmapEx& image, const std::string& name) {
    SelectThisTab();
    if (!IsUsable(image)) return true;
    QueryAndLoadBitmap(image);
    // Taken over means the caller's image is empty now; the name then becomes the photo's path.
    if (!image.IsValid() && !name.empty() && m_canvas.GetFilePath().empty()) {
        const bool hasFolder = name.find('/') != std::string::npos;
        m_canvas.SetFilePathForSave(hasFolder ? name : JoinPath(m_photoList.GetCurrentFolder(), name));
        RefreshUi();
    }
    return true;
}

void CSinglePhotoDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    // While a file chosen in the panel opens (its question may be on screen) drops are ignored.
    if (paths.empty() || m_openingFromPanel) return;
    if (!paths.front().empty()) QueryAndLoadFile(paths.front());
}

void CSinglePhotoDlg::OnDropFiles(CPhotoEditCtrl*, const std::vector<std::string>& paths) {
    OnDropFiles(static_cast<CWnd*>(&m_canvas), paths);
}

bool CSinglePhotoDlg::LoadFile(const std::string& path) {
    // The photo on show is not read again, so its unsaved changes stay. A failed read keeps the
    // photo on show, so the result of the load decides, not whether a photo is there.
    bool loaded = true;
    if (path != m_canvas.GetFilePath()) {
        PhotoLoadRequest request;
        request.path = path;
        loaded = LoadIntoCanvas(request);
    }
    if (!loaded || !m_canvas.HasPhoto()) {
        AfxMessageBox(LangText("editor.failtoloadfile") + "\n" + GetFileName(path), MB_OK);
        return false;
    }
    return true;
}

bool CSinglePhotoDlg::LoadBitmap(BitmapEx& image) {
    PhotoLoadRequest request;
    request.image = &image;
    if (!LoadIntoCanvas(request) || !m_canvas.HasPhoto()) {
        AfxMessageBox(LangText("editor.failtoloadbitmap"), MB_OK);
        return false;
    }
    return true;
}

bool CSinglePhotoDlg::CreateNewPhoto(int width, int height, COLORREF colour) {
    PhotoLoadRequest request;
    request.width = width;
    request.height = height;
    request.colour = colour;
    if (!LoadIntoCanvas(request) || !m_canvas.HasPhoto()) {
        AfxMessageBox(LangText("editor.failtocreatenew"), MB_OK);
        return false;
    }
    return true;
}

bool CSinglePhotoDlg::QueryAndLoadFile(const std::string& path) { return QuerySave() && LoadFile(path); }

bool CSinglePhotoDlg::QueryAndLoadBitmap(BitmapEx& image) { return QuerySave() && LoadBitmap(image); }

bool CSinglePhotoDlg::QueryAndCreateNewPhoto(int width, int height, COLORREF colour) {
    return QuerySave() && CreateNewPhoto(width, height, colour);
}

void CSinglePhotoDlg::PasteAsNewPhoto() {
    BitmapEx image;
    if (image.PasteFromClipboard(this) && IsUsable(image)) QueryAndLoadBitmap(image);
}

void CSinglePhotoDlg::NewPhotoDialog() {
    CBlankNewDlg dialog(this);
    if (dialog.DoModal() == IDOK) QueryAndCreateNewPhoto(dialog.m_width, dialog.m_height, dialog.m_colour);
}
