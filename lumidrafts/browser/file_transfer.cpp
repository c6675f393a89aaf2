#include "lumidrafts/browser/file_transfer.h"

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/drop_files.h"

#include <sys/stat.h>

#include <cstring>

#include <filesystem>

namespace fs = std::filesystem;

void MakeTargetPaths(const std::vector<std::string>& sources, const std::string& folder,
                     std::vector<std::string>& out) {
    out.clear();
    for (const std::string& source : sources) out.push_back(JoinPath(folder, GetFileName(source)));
}

bool TransferFilesInto(const std::vector<std::string>& sources, const std::string& folder, int operation, CWnd* owner) {
    if (sources.empty() || folder.empty() || (operation != FO_COPY && operation != FO_MOVE)) return false;
    bool all = true;
    for (const std::string& source : sources) {
        const std::string target = JoinPath(folder, GetFileName(source));
        std::error_code error;
        if (fs::exists(fs::symlink_status(target, error))) {
            if (fs::equivalent(source, target, error) || error) {
                all = false;
                continue;
            }
            const std::string question = "\"" + GetFileName(source) + "\" already exists in " + folder +
                                         ".\nReplace it? The file there goes to the trash.";
            const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL) return false;
            if (answer != IDYES || !RecycleFile(target, owner)) {
                all = false;
                continue;
            }
        }
        if (!ShellFileOperation(source, folder, owner, operation)) all = false;
    }
    return all;
}

bool CanDropFilesInto(const std::vector<std::string>& files, const std::string& folder) {
    if (files.empty() || folder.empty()) return false;
    for (const std::string& file : files) {
        struct stat st;
        if (file.empty() || ::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !IsSupportedImageFile(file) ||
            IsSameFolder(folder, GetFileFolder(file)))
            return false;
    }
    return true;
}

UINT ThumbListDragFormat() {
    static const UINT format = RegisterClipboardFormatA("TavixLib.ThumbList.DropTarget");
    return format;
}

namespace {

struct ActiveDrag {
    bool active = false;
    uint32_t stamp = 0;
    std::vector<std::string> files;
};

ActiveDrag& TheActiveDrag() {
    static ActiveDrag drag;  // UI thread only
    return drag;
}

}  // namespace

void SetActiveThumbDrag(uint32_t stamp, const std::vector<std::string>& files) {
    TheActiveDrag() = ActiveDrag{true, stamp, files};
}

void ClearActiveThumbDrag() { TheActiveDrag() = ActiveDrag{}; }

DraggedFiles ReadDraggedFiles(COleDataObject* data, std::vector<std::string>& files) {
    files.clear();
    if (data == nullptr || !data->IsDataAvailable(CF_HDROP)) return DraggedFiles::None;
    if (data->HasBytes(CF_HDROP)) {
        HGLOBAL block = data->GetGlobalData(CF_HDROP);
        if (block == nullptr) return DraggedFiles::None;
        files = AfxReadDropFiles(block);
        GlobalFree(block);
        return files.empty() ? DraggedFiles::None : DraggedFiles::Known;
    }
    const ActiveDrag& own = TheActiveDrag();
    if (own.active && data->IsDataAvailable(CLIPFORMAT(ThumbListDragFormat()))) {
        files = own.files;
        return DraggedFiles::Known;
    }
    return DraggedFiles::Unknown;
}

bool ReadDragStamp(COleDataObject* data, uint32_t& stamp) {
    const CLIPFORMAT format = CLIPFORMAT(ThumbListDragFormat());
    if (data == nullptr || !data->IsDataAvailable(format)) return false;
    if (data->HasBytes(format)) {
        HGLOBAL block = data->GetGlobalData(format);
        if (block == nullptr) return false;
        bool ok = false;
        if (GlobalSize(block) >= sizeof(uint32_t)) {
            if (const void* bytes = GlobalLock(block)) {
                std::memcpy(&stamp, bytes, sizeof(uint32_t));
                GlobalUnlock(block);
                ok = true;
            }
        }
        GlobalFree(block);
        return ok;
    }
    const ActiveDrag& own = TheActiveDrag();
    if (!own.active) return false;
    stamp = own.stamp;
    return true;
}

DROPEFFECT DropEffectForKeys(DWORD keyState) {
    switch (keyState & (MK_SHIFT | MK_CONTROL | MK_ALT)) {
    case 0:
    case MK_SHIFT: return DROPEFFECT_MOVE;
    case MK_CONTROL: return DROPEFFECT_COPY;
    default: return DROPEFFECT_NONE;
    }
}
