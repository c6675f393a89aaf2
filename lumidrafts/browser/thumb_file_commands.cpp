// The file commands of a thumbnail list's model: lossless turns, the trash, copies and moves into
// its folder, the clipboard and the wallpaper.
#include "lumidrafts/browser/file_transfer.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/common/exif_sections.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/win_app.h"

namespace {

// Without a message pool the key itself is shown, so the user still gets some text.
std::string PoolText(const char* key) {
    const CMessagePool* pool = CMessagePool::GetInstance(true);
    return pool != nullptr ? pool->GetText(key) : std::string(key);
}

// The heading, then at most ten paths, then "..." when there were more.
std::string FailureMessage(const char* key, const std::vector<std::string>& paths) {
    std::string text = PoolText(key) + "\n";
    for (size_t k = 0; k < paths.size(); ++k) {
        // Reached only by an eleventh path: 10 failures are listed in full, while 12 give ten
        // paths and the dots.
        if (k == 10) {
            text += "\n...";
            break;
        }
        text += "\n" + paths[k];
    }
    return text;
}

// The main window stays disabled while a file operation runs, so nothing else reaches the list.
class MainWindowHold {
public:
    // Without a main window the hold does nothing and Owner returns null. Topmost is set before
    // disabling and undone after enabling, in reverse order.
    explicit MainWindowHold(bool topmost) : m_window(AfxGetMainWnd()), m_topmost(topmost) {
        if (m_window == nullptr) return;
        if (m_topmost) SetWindowTopmost(m_window, true);
        m_window->EnableWindow(FALSE);
    }
    ~MainWindowHold() {
        if (m_window == nullptr) return;
        // Enables the window without counting holds, so the inner of two nested holds would
        // release it for both. The window has to outlive the hold.
        m_window->EnableWindow(TRUE);
        if (m_topmost) SetWindowTopmost(m_window, false);
    }
    CWnd* Owner() const { return m_window; }

private:
    CWnd* m_window;
    bool m_topmost;
};

}  // namespace

// One failure does not stop the rest: each turned file is reloaded, and the failed ones are
// reported together at the end. Full success shows no message.
void CThumbList::RotateFiles(const std::vector<int>& indices, int transform, bool backup) {
    std::vector<std::string> failed;
    for (int i : indices) {
        if (!InRange(i)) continue;
        const std::string path = m_paths[i];
        if (RotateImageFileLossless(path, transform, backup)) ReloadItem(i);
        else failed.push_back(path);
    }
    if (!failed.empty()) ShowMessage(FailureMessage("rotatefail", failed));
}

void CThumbList::DeleteExif(const std::vector<int>& indices, bool backup) {
    if (indices.empty()) return;
    std::vector<std::string> failed;
    for (int i : indices) {
        if (!InRange(i)) continue;
        // A copy, so the path stays valid even if RefreshFile changes m_paths while it runs.
        const std::string path = m_paths[i];
        if (DeleteExifFromFile(path, backup)) RefreshFile(path);
        else failed.push_back(path);
    }
    ShowMessage(failed.empty() ? PoolText("exifdeletesuccess") : FailureMessage("exifdeletefail", failed));
}

bool CThumbList::CanDeleteExif(const std::vector<int>& indices) const {
    // Has to come first: it rejects an empty list and any index out of range, which is what allows
    // the unchecked m_paths[i] below.
    if (!AllJpegOrPng(indices)) return false;
    for (int i : indices)
        if (!CanDeleteExifFromFile(m_paths[i])) return false;
    return true;
}

// One path gives its bare name, as in Move "b.jpg" to the trash?, while three give "Move these 3
// photos to the trash?". The caller has to rule out an empty list.
std::string TrashQuestion(const std::vector<std::string>& paths) {
    return paths.size() == 1 ? "Move \"" + GetFileName(paths[0]) + "\" to the trash?"
                             : "Move these " + std::to_string(paths.size()) + " photos to the trash?";
}

// Returns false when nothing valid is selected or the user declines; otherwise the result is that
// of RemoveMissing.
bool CThumbList::DeleteFiles(const std::vector<int>& indices) {
    std::vector<std::string> paths;
    for (int i : indices)
        if (InRange(i)) paths.push_back(m_paths[i]);
    if (paths.empty()) return false;
    if (AfxMessageBox(TrashQuestion(paths), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    // Taken after the question is answered and kept until the function returns, so the main window
    // is still disabled while RemoveMissing updates the list.
    MainWindowHold hold(true);
    RecycleFiles(paths, hold.Owner());
    return RemoveMissing();
}

// Does nothing when the list has no folder or no paths are given.
void CThumbList::CopyFilesHere(const std::vector<std::string>& paths) {
    const std::string folder = GetFolderPath();
    if (folder.empty() || paths.empty()) return;
    {
        // The inner block ends the hold, so the main window is enabled again before it is brought
        // to the front.
        MainWindowHold hold(false);
        TransferFilesInto(paths, folder, FO_COPY, hold.Owner());
    }
    if (CWnd* main = AfxGetMainWnd()) ForceForegroundWindow(main);
    std::vector<std::string> targets;
    // The paths to add are worked out from the sources and the folder, not taken from the result
    // of the transfer.
    MakeTargetPaths(paths, folder, targets);
    AddFiles(targets);
}

// Follows the same steps as CopyFilesHere apart from FO_MOVE, so a change to the order of steps
// belongs in both.
void CThumbList::MoveFilesHere(const std::vector<std::string>& paths) {
    const std::string folder = GetFolderPath();
    if (folder.empty() || paths.empty()) return;
    {
        MainWindowHold hold(false);
        TransferFilesInto(paths, folder, FO_MOVE, hold.Owner());
    }
    if (CWnd* main = AfxGetMainWnd()) ForceForegroundWindow(main);
    std::vector<std::string> targets;
    MakeTargetPaths(paths, folder, targets);
    AddFiles(targets);
}

void CThumbList::CopyImageToClipboard(const std::vector<int>& indices) {
    // Only the first index counts, however many are selected. If it is out of range or its file
    // does not load, the clipboard is not touched.
    if (indices.empty() || !InRange(indices.front())) return;
    BitmapEx image;
    if (image.LoadFile(m_paths[indices.front()])) image.CopyToClipboard(AfxGetMainWnd());
}

void CThumbList::SetWallpaper(const std::vector<int>& indices, int style, bool fitFirst) {
    // Takes the first index only, as for the clipboard, and leaves the wallpaper alone if that
    // photo cannot be loaded.
    if (indices.empty() || !InRange(indices.front())) return;
    BitmapEx image;
    if (image.LoadFile(m_paths[indices.front()])) image.SetAsWallpaper(style, fitFirst);
}

// Judges by file extension, not by content. An empty list gives false, so a command that depends
// on this is not offered for nothing.
bool CThumbList::AllJpegOrPng(const std::vector<int>& indices) const {
    if (indices.empty()) return false;
    for (int i : indices) {
        if (!InRange(i)) return false;
        const std::string ext = GetFileExt(m_paths[i]);
        if (!IsJpegExt(ext) && !IsPngExt(ext)) return false;
    }
    return true;
}
