/*
 * Runs the steps that save the edited photo: ask the user, render a sample for the JPEG size
 * estimate, write, then restore the file times and refresh the thumbnail. OnSaveButton shows the
 * save dialog and picks one of three routes: over the photo's file, under a new name, or into the
 * output folder. Each route fills a Prepared through Prepare, puts its questions before Write, and
 * calls Finish only after a successful write, so a cancelled question leaves the disk unwritten.
 * The DPI chosen in the dialog travels to Write in m_pendingDpi, and the JPEG quality reaches
 * m_target through the options.
 */
#include "lumidrafts/browser/photo_save_flow.h"

#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/win_app.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// COLORREF keeps red in the low byte while ARGB keeps it above green, so red and blue swap places
// and alpha becomes 255. Orange, 0x000080FF, turns into 0xFFFF8000.
Gdiplus::ARGB OpaqueArgb(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

bool HasJpegExt(const std::string& path) { return ImageFilterIndexForExt(GetFileExt(path)) == 1; }

// Both names lead to one file (a link, or the output folder being the photo's own folder).
bool IsSameFile(const std::string& a, const std::string& b) {
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception; equal strings count as the same file without touching the disk.
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

}  // namespace

// The checks run from the most specific cause to the most general, and the first match supplies
// the message. error is an errno value; 0 means no cause is known and gives a general text.
std::string DescribeSaveFailure(const std::string& path, int error) {
    if (!IsRecognisedImageExt(GetFileExt(path)))
        return FormatString(LangFormat("save.failtype", "Photos cannot be saved as \"%s\" files.").c_str(),
                            GetFileExt(path).c_str());
    if (FileExists(path) && IsFileReadOnly(path)) return LangText("save.failtosavereadonly");
    std::string folder = GetFileFolder(path);
    // A bare file name has no folder part, so the current directory is tested.
    if (folder.empty()) folder = ".";
    // Creating a file in a folder needs both write and search permission on it.
    if (FolderExists(folder) && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return FormatString(LangFormat("save.failfolder", "The folder cannot be written to:\n%s").c_str(),
                            folder.c_str());
    const std::string reason = error != 0 ? std::string(std::strerror(error)) : LangText("batch.failtosave");
    return FormatString(LangFormat("save.failwrite", "The photo could not be saved as %s:\n%s").c_str(), path.c_str(),
                        reason.c_str());
}

// False means the expand question was cancelled and the save must stop. The file times have to be
// read here, before the write changes them; if they cannot be read, keepTimes stays false and
// Finish leaves the times alone.
bool CPhotoSaveFlow::Prepare(Prepared& prepared) {
    if (!m_target.QueryExpand(prepared.expand, prepared.colour)) return false;
    COptions* options = COptions::GetInstance(true);
    prepared.backup = options && options->saveBackupOn;
    prepared.keepExif = options && options->saveExifOn;
    prepared.keepTimes = false;
    const std::string path = m_target.GetPath();
    if (options && options->saveFmtimeOn && !path.empty())
        prepared.keepTimes = GetFileTimes(path, nullptr, &prepared.access, &prepared.write);
    return true;
}

bool CPhotoSaveFlow::AskQualityForJpeg(const std::string& path, const Prepared& prepared) {
    if (!HasJpegExt(path)) return true;
    BitmapEx rendering;
    m_target.Render(rendering, prepared.expand, OpaqueArgb(prepared.colour));
    Gdiplus::Image* image = rendering.IsValid() ? rendering.GetGdiplusBitmap(true) : nullptr;
    // The properties are passed only when they will be kept, so that the size estimate matches the
    // file to be written.
    if (!AskJpegQuality(image, prepared.keepExif ? m_target.GetPropertyItems() : nullptr)) return false;
    // Also reached when the question is switched off, so the stored quality is applied either way.
    if (COptions* options = COptions::GetInstance(true)) m_target.SetJpegQuality(options->jpegQuality);
    return true;
}

bool CPhotoSaveFlow::Write(const std::string& path, const Prepared& prepared, bool backup) {
    bool written = false;
    int error = 0;
    {
        CWaitCursor wait;
        // Cleared first so that an older failure is not reported as this one, and copied right
        // after the call, before the wait cursor's destructor or the message box can change it.
        errno = 0;
        written = m_target.WriteTo(path, prepared.expand, OpaqueArgb(prepared.colour), backup, prepared.keepExif,
                                   m_pendingDpi);
        error = errno;
    }
    if (!written) AfxMessageBox(DescribeSaveFailure(path, error), MB_OK | MB_ICONWARNING);
    return written;
}

void CPhotoSaveFlow::Finish(const std::string& path, const Prepared& prepared, bool refreshList) {
    // A failed time write is not worth a message: the photo itself is saved.
    if (prepared.keepTimes) SetFileTimes(path, nullptr, &prepared.access, &prepared.write);
    if (refreshList) m_target.RefreshThumbnail(path);
}

bool CPhotoSaveFlow::SavePhoto(bool refreshList) {
    const std::string path = m_target.GetPath();
    if (path.empty()) return SavePhotoAs(refreshList);
    Prepared prepared;
    if (!Prepare(prepared)) return false;
    // Only Cancel stops here; after No the write is still tried, and Write reports it if it fails.
    if (!QueryReadOnlyTarget(path)) return false;
    if (!AskQualityForJpeg(path, prepared)) return false;
    if (!Write(path, prepared, prepared.backup)) return false;
    Finish(path, prepared, refreshList);
    return true;
}

bool CPhotoSaveFlow::SavePhotoAs(bool refreshList) {
    Prepared prepared;
    if (!Prepare(prepared)) return false;
    const std::string own = m_target.GetPath();
    std::string path = own.empty() ? JoinPath(m_target.GetProposedFolder(), "cats.jpg") : own;
    BitmapEx rendering;
    m_target.Render(rendering, prepared.expand, OpaqueArgb(prepared.colour));
    Gdiplus::Image* image = rendering.IsValid() ? rendering.GetGdiplusBitmap(true) : nullptr;
    bool cancelled = false;
    // The save-as query already covers the read-only question and the JPEG quality, so neither is
    // asked again below.
    if (!AskSavePathOrCancel(path, cancelled, image, prepared.keepExif ? m_target.GetPropertyItems() : nullptr))
        return false;
    if (HasJpegExt(path))
        if (COptions* options = COptions::GetInstance(true)) m_target.SetJpegQuality(options->jpegQuality);
    if (!Write(path, prepared, prepared.backup)) return false;
    Finish(path, prepared, refreshList);
    return true;
}

bool CPhotoSaveFlow::SavePhotoInFolder(bool refreshList) {
    const std::string own = m_target.GetPath();
    if (own.empty()) return false;
    COptions* options = COptions::GetInstance(true);
    const std::string folder = options ? options->batchFolderLoc : std::string();
    // A relative folder would land the copy wherever the process happens to run.
    if (folder.empty() || folder[0] != '/') {
        AfxMessageBox(LangText("batch.savefoldernotexist"), MB_OK | MB_ICONWARNING);
        return false;
    }
    Prepared prepared;
    if (!Prepare(prepared)) return false;
    const std::string target = JoinPath(folder, GetFileName(own));
    if (FileExists(target) &&
        AfxMessageBox(target + "\n" + LangText("file.queryoverwrite"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!QueryReadOnlyTarget(target)) return false;
    // The copy has the photo's own file name, so testing own gives the same type as testing
    // target.
    if (!AskQualityForJpeg(own, prepared)) return false;
    // Replacing the photo's own file keeps the backup rule; another copy there does not.
    const bool backup = prepared.backup && IsSameFile(target, own);
    const bool written = Write(target, prepared, backup);
    // Done before the result is checked, so the photo belongs to its own file again after a failed
    // write too.
    m_target.SetPath(own);
    if (!written) return false;
    Finish(target, prepared, refreshList);
    return true;
}

void CPhotoSaveFlow::OnSaveButton() {
    if (!m_target.HasPhoto()) return;
    const std::string path = m_target.GetPath();
    const bool hasFile = !path.empty();
    BitmapEx rendering;
    // Rendered unexpanded on white, for the dialog's size estimate only; the chosen route renders
    // again with the user's answers.
    m_target.Render(rendering, false, 0xFFFFFFFFu);
    Gdiplus::Image* image = rendering.IsValid() ? rendering.GetGdiplusBitmap(true) : nullptr;
    CSaveModeDlg dialog(path, m_target.IsModified() && hasFile, hasFile, m_target.GetResolution(), image,
                        m_target.GetPropertyItems());
    if (dialog.DoModal() != IDOK) return;
    m_pendingDpi = dialog.GetDpi();
    const int saveCount = m_target.GetSaveCount();
    COptions* options = COptions::GetInstance(true);
    // The dialog has already stored a quality, so the separate question is skipped. It must be
    // switched on again after the switch, or later saves would never ask.
    if (options && options->saveJpegQualityOn) EnableJpegQualityQuery(false);
    switch (dialog.GetMode()) {
    case CSaveModeDlg::kModeSave:
        if (hasFile) SavePhoto(true);
        else SavePhotoAs(true);
        break;
    case CSaveModeDlg::kModeSaveAs: SavePhotoAs(true); break;
    case CSaveModeDlg::kModeSaveInFolder: SavePhotoInFolder(true); break;
    default: break;
    }
    EnableJpegQualityQuery(true);
    // An unchanged save count means nothing was saved: if 300 DPI is picked and the save is then
    // cancelled, the photo keeps its old resolution.
    if (m_pendingDpi > 0 && m_target.GetSaveCount() != saveCount) m_target.StoreResolution(m_pendingDpi);
    // -1 keeps the photo's DPI, so a later save from QuerySave does not inherit this choice.
    m_pendingDpi = -1;
}

// True lets the caller go on: nothing was modified, the save succeeded, or the user chose No.
// Cancel and a save that failed or was abandoned both give false, which protects the unsaved
// changes.
bool CPhotoSaveFlow::QuerySave(bool refreshList) {
    if (!m_target.IsModified()) return true;
    switch (AfxMessageBox(LangText("editor.querysave") + "\n" + m_target.GetPath(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return m_target.GetPath().empty() ? SavePhotoAs(refreshList) : SavePhoto(refreshList);
    case IDNO: return true;
    default: return false;
    }
}
