// The file side of the editor tab: the common load step, saving through the save flow, the
// question about unsaved changes, copies to the clipboard and the full-screen view, and the
// editor interface's photo slots.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/win_app.h"

#include <cerrno>

// The panel mark and the control states are brought up to date on both outcomes. After a failed
// load the mark therefore goes back to the photo still on show instead of staying on the thumbnail
// that was clicked.
bool CSinglePhotoDlg::LoadIntoCanvas(PhotoLoadRequest& request) {
    CWaitCursor wait;
    // No emptying load first: the canvas replaces its photo only once the new one decoded, so a
    // file that cannot be read leaves the photo on show with its history.
    const bool loaded = m_canvas.LoadPhoto(request);
    if (loaded) {
        m_exif.SetExifSummary(m_canvas.GetExifInfo(), std::string());
        // White balance has no tab in the strip, so a new photo leaves that mode and page -1
        // brings up the page of the selected tab.
        m_whiteBalanceMode = false;
        ShowToolPage(-1);
    }
    MarkShownPhotoInPanel();
    RefreshUi();
    return loaded;
}

void CSinglePhotoDlg::MarkShownPhotoInPanel() {
    // A thumbnail left marked while another photo shows could not be opened by a click on it:
    // the click changes no selection.
    if (m_photoList.GetSafeHwnd() == nullptr) return;
    m_photoList.GetList().SelectItem(m_photoList.GetModel().IndexOf(m_canvas.GetFilePath()));
}

// True means the caller may go on and replace or close the photo, and an unmodified photo gives it
// without a question.
bool CSinglePhotoDlg::QuerySave(bool refreshList) {
    if (!m_canvas.IsModified()) return true;
    const bool goOn = m_saveFlow.QuerySave(refreshList);
    RefreshUi();
    return goOn;
}

// The modified test comes before QuerySave's own so that the tab is brought to the front only when
// a question follows, and the user sees which photo it is about.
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

// ---- saving

void CSinglePhotoDlg::AfterFileCommand() {
    RefreshUi();
    // A dialog may have taken the focus. The window test lets file commands run while the canvas
    // has no window.
    if (m_canvas.GetSafeHwnd()) m_canvas.SetFocus();
}

// Both rectangles hold one distance per side, not a position. An object 30 pixels past the right
// edge with a 20 pixel frame there gives true; at exactly 20 it is still covered and gives false.
bool CSinglePhotoDlg::ObjectsReachBeyondFrame() const {
    const CRect overhang = m_canvas.GetObjectOverhang();
    const CRect margins = m_canvas.GetFrameMargins();
    return margins.left < overhang.left || margins.top < overhang.top || margins.right < overhang.right ||
           margins.bottom < overhang.bottom;
}

bool CSinglePhotoDlg::QueryExpandCanvas(bool& expand, COLORREF& colour) {
    // Objects that stay inside the photo and its frame need no larger canvas.
    if (!ObjectsReachBeyondFrame()) {
        // colour keeps the caller's value on this path, so it has a meaning only together with
        // expand.
        expand = false;
        return true;
    }
    COptions* options = COptions::GetInstance(true);
    CExpandQueryDlg dialog(options ? options->expandColor : RGB(255, 255, 255), this);
    // Cancel leaves before expand, colour or the stored option is written.
    if (dialog.DoModal() != IDOK) return false;
    expand = dialog.GetExpand();
    colour = dialog.GetColour();
    // The colour is remembered even when the answer was not to enlarge.
    if (options) options->expandColor = colour;
    return true;
}

void CSinglePhotoDlg::OnSaveButton() {
    m_saveFlow.OnSaveButton();
    AfterFileCommand();
}

// The result is held back because the refresh and the focus change also have to run after a
// cancelled or failed save.
bool CSinglePhotoDlg::SavePhoto(bool refreshList) {
    const bool saved = m_saveFlow.SavePhoto(refreshList);
    AfterFileCommand();
    return saved;
}

bool CSinglePhotoDlg::SavePhotoAs(bool refreshList) {
    const bool saved = m_saveFlow.SavePhotoAs(refreshList);
    AfterFileCommand();
    return saved;
}

bool CSinglePhotoDlg::SavePhotoInFolder(bool refreshList) {
    const bool saved = m_saveFlow.SavePhotoInFolder(refreshList);
    AfterFileCommand();
    return saved;
}

// Writes the selection to a file of its own; the canvas keeps its path, so a later save still goes
// to the photo's file.
void CSinglePhotoDlg::SaveCropSelection() {
    if (!m_canvas.HasPhoto() || !m_canvas.HasSelectionRect()) return;
    const std::string own = m_canvas.GetFilePath();
    const std::string ext = GetFileExt(own);
    // The proposed name lies beside the photo: "cat.png" gives "cat-crop.png", and "cat" without
    // an extension gives "cat-crop". A photo without a path gets a fixed name in the panel's
    // current folder.
    std::string path = own.empty()
                           ? JoinPath(m_photoList.GetCurrentFolder(), "cats-crop.jpg")
                           : JoinPath(GetFileFolder(own), GetFileTitle(own) + "-crop" + (ext.empty() ? "" : "." + ext));
    BitmapEx selection;
    // The pixels are cut out before the path is asked for, since the save dialog takes the image
    // and the Exif items for its size estimate. selection must stay alive until the file is
    // written, because image is obtained from it.
    if (!m_canvas.CropInto(selection) || !selection.IsValid()) return;
    Gdiplus::Image* image = selection.GetGdiplusBitmap(true);
    PropertyItemList* items = m_canvas.GetPropertyItemsForSave();
    bool cancelled = false;
    if (!AskSavePathOrCancel(path, cancelled, image, items)) {
        AfterFileCommand();
        return;
    }
    COptions* options = COptions::GetInstance(true);
    bool written = false;
    int error = 0;
    {
        CWaitCursor wait;
        // Cleared first so that an error left by an earlier call is not reported, and read right
        // after the write before another call can change it. The block also ends the wait cursor
        // before the message box opens.
        errno = 0;
        written = SaveImageFile(image, path, true, options ? options->jpegQuality : 95, items, m_canvas.GetMetadata());
        error = errno;
    }
    // The chosen path may be a file the panel already lists, whose old thumbnail would otherwise
    // stay.
    if (!written) AfxMessageBox(DescribeSaveFailure(path, error), MB_OK | MB_ICONWARNING);
    else m_photoList.RefreshThumbnail(path);
    AfterFileCommand();
}

// ---- copies and views

bool CSinglePhotoDlg::RenderForCopy(BitmapEx& out, bool cropSelection) {
    if (!m_canvas.HasPhoto()) return false;
    // A selection counts only in crop mode. When cutting it out fails, the result is false, with
    // no fallback to the whole photo.
    if (cropSelection && m_canvas.GetMode() == kModeCrop && m_canvas.HasSelectionRect())
        return m_canvas.CropInto(out) && out.IsValid();
    return m_canvas.RenderToImage(out, false, 0) && out.IsValid();
}

void CSinglePhotoDlg::CopyToClipboard() {
    BitmapEx copy;
    if (RenderForCopy(copy, true)) copy.CopyToClipboard(this);
    AfterFileCommand();
}

// Shows the whole photo even in crop mode, unlike the clipboard copy.
void CSinglePhotoDlg::ShowFullScreen() {
    BitmapEx view;
    if (RenderForCopy(view, false)) ShowFullScreenPreview(view);
    AfterFileCommand();
}

// ---- the save flow's view of the canvas

bool CSinglePhotoDlg::SaveTarget::HasPhoto() const { return m_tab.m_canvas.HasPhoto(); }
std::string CSinglePhotoDlg::SaveTarget::GetPath() const { return m_tab.m_canvas.GetFilePath(); }
bool CSinglePhotoDlg::SaveTarget::IsModified() const { return m_tab.m_canvas.IsModified(); }
int CSinglePhotoDlg::SaveTarget::GetResolution() const { return m_tab.m_canvas.GetResolution(); }
PropertyItemList* CSinglePhotoDlg::SaveTarget::GetPropertyItems() { return m_tab.m_canvas.GetPropertyItemsForSave(); }

bool CSinglePhotoDlg::SaveTarget::Render(BitmapEx& out, bool expand, Gdiplus::ARGB colour) {
    return m_tab.m_canvas.RenderToImage(out, expand, colour);
}

void CSinglePhotoDlg::SaveTarget::SetJpegQuality(int quality) { m_tab.m_canvas.SetJpegQuality(quality); }

bool CSinglePhotoDlg::SaveTarget::WriteTo(const std::string& path, bool expand, Gdiplus::ARGB colour, bool backup,
                                          bool keepExif, int dpi) {
    return m_tab.m_canvas.SaveAs(path, expand, colour, backup, keepExif, dpi);
}

// Changes only the name the canvas holds; no file is touched.
void CSinglePhotoDlg::SaveTarget::SetPath(const std::string& path) { m_tab.m_canvas.SetFilePathForSave(path); }
int CSinglePhotoDlg::SaveTarget::GetSaveCount() const { return m_tab.m_canvas.GetSaveCount(); }

bool CSinglePhotoDlg::SaveTarget::QueryExpand(bool& expand, COLORREF& colour) {
    return m_tab.QueryExpandCanvas(expand, colour);
}

void CSinglePhotoDlg::SaveTarget::StoreResolution(int dpi) {
    // The resolution is set before the Exif info is read back, so the Exif window's summary is
    // taken from the changed canvas.
    m_tab.m_canvas.SetResolution(dpi);
    m_tab.m_exif.SetExifSummary(m_tab.m_canvas.GetExifInfo(), std::string());
}

std::string CSinglePhotoDlg::SaveTarget::GetProposedFolder() const { return m_tab.m_photoList.GetCurrentFolder(); }

void CSinglePhotoDlg::SaveTarget::RefreshThumbnail(const std::string& path) {
    if (m_tab.m_photoList.GetSafeHwnd()) m_tab.m_photoList.RefreshThumbnail(path);
}
