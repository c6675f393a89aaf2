/*
 * Keeps the paths, tips and thumbnails of a list in three vectors that share one index, and fills
 * them on a loader thread or item by item. LoadFolder ends a running load, lists and sorts the
 * folder, resets the views and starts the loader, which passes the items through MakeItem and
 * posts redraws in batches. Public methods that edit the list call Stop first, because the loader
 * reads the paths without a lock. Tips and thumbnails are read and written under m_slotMutex, so
 * views can paint during a load.
 */
#include "lumidrafts/browser/thumb_list.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/natural_sort.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/platform/ui_thread.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The loader gathers finished items for this long before it posts one redraw, which spares the UI
// thread a message per thumbnail.
constexpr int64_t kRedrawBatchMs = 250;
constexpr int kCacheThumbSize = 90;  // the cache always holds 90 x 90 thumbnails

int64_t TickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Gives 0 for a missing path or anything but a regular file, and MakeItem then leaves the size
// line out of the tip.
int64_t FileSizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

UINT ThumbListRedrawMessage() {
    static const UINT message = RegisterWindowMessage("tavix.ThumbList.redrawItems");
    return message;
}

UINT ThumbListRepaintMessage() {
    static const UINT message = RegisterWindowMessage("tavix.ThumbList.repaint");
    return message;
}

bool IsSupportedImageFile(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "a.png/photo" has no extension here.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    static const char* const kExtensions[] = {"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff"};
    const std::string ext = Lower(path.substr(dot + 1));
    return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return ext == e; });
}

CThumbList::CThumbList() : m_decoder(DefaultThumbDecoder()) {
    // Registered here on the UI thread, before a loader first posts them.
    ThumbListRedrawMessage();
    ThumbListRepaintMessage();
}

// The load must end first, since the loader uses the members. The views are then told outside the
// lock, because a view that answers with RemoveView would need the same mutex.
CThumbList::~CThumbList() {
    Stop(true);
    // Views that outlive the model must not reach it.
    std::vector<CThumbListView*> views;
    {
        std::lock_guard<std::mutex> lock(m_viewsMutex);
        views.swap(m_views);
    }
    for (CThumbListView* v : views) v->SetModel(nullptr);
}

// Calls f on a copy of the view list with the mutex released, so that f may add or remove views
// without a deadlock.
template <class F>
void CThumbList::ForEachView(F f) {
    std::vector<CThumbListView*> views;
    {
        std::lock_guard<std::mutex> lock(m_viewsMutex);
        views = m_views;
    }
    for (CThumbListView* v : views) f(v);
}

void CThumbList::PostToViews(UINT message, WPARAM wParam, LPARAM lParam) {
    // Held through the whole loop: a view that is going away waits in RemoveView until its pointer
    // is no longer used here.
    std::lock_guard<std::mutex> lock(m_viewsMutex);
    for (CThumbListView* v : m_views)
        if (HWND h = v->GetViewHandle()) PostMessage(h, message, wParam, lParam);
}

void CThumbList::AddView(CThumbListView* view) {
    view->SetModel(this);
    std::lock_guard<std::mutex> lock(m_viewsMutex);
    m_views.push_back(view);
}

void CThumbList::RemoveView(CThumbListView* view) {
    std::lock_guard<std::mutex> lock(m_viewsMutex);
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CThumbList::SetThumbSize(int width, int height) {
    // A height of -1 asks for a square. Thumbnails already made keep their old size until they are
    // made again.
    if (height == -1) height = width;
    m_thumbWidth = std::max(width, 1);
    m_thumbHeight = std::max(height, 1);
}

std::string CThumbList::GetFilePath(int i) const { return InRange(i) ? m_paths[i] : std::string(); }

std::string CThumbList::GetCaption(int i) const { return InRange(i) ? GetFileName(m_paths[i]) : std::string(); }

std::string CThumbList::GetTipText(int i) const {
    // A running load may be replacing this string, so it is copied out under the lock.
    std::lock_guard<std::mutex> lock(m_slotMutex);
    return InRange(i) ? m_tipTexts[i] : std::string();
}

std::shared_ptr<BitmapEx> CThumbList::GetThumb(int i) const {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    return InRange(i) ? m_thumbs[i] : nullptr;
}

int CThumbList::IndexOf(const std::string& path) const {
    auto it = std::find(m_paths.begin(), m_paths.end(), path);
    return it == m_paths.end() ? -1 : int(it - m_paths.begin());
}

std::string CThumbList::GetFolderPath() const { return m_listMode ? std::string() : PathFromIdList(m_folder); }

void CThumbList::LoadFolder(const ShellIdList& folder, bool cacheOn) {
    // No loader may run from here on, as it indexes the vectors that are about to be emptied.
    Stop(true);
    // Reload passes m_folder itself, which needs no assignment.
    if (&folder != &m_folder) m_folder = folder;
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_paths.clear();
        m_tipTexts.clear();
        m_thumbs.clear();
    }
    const std::string folderPath = PathFromIdList(m_folder);
    std::vector<std::string> paths;
    if (!folderPath.empty()) {
        std::error_code error;
        fs::directory_iterator it(folderPath, fs::directory_options::skip_permission_denied, error);
        // An error ends the loop without an exception, and the files found so far stay in the
        // list.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;  // hidden files are not listed
            std::error_code kindError;
            if (it->is_directory(kindError)) continue;
            // Whole paths: no length cut.
            const std::string path = JoinPath(folderPath, name);
            if (IsSupportedImageFile(path)) paths.push_back(path);
        }
    }
    std::stable_sort(paths.begin(), paths.end(),
                     [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_paths = std::move(paths);
        // All three vectors get their full length before the loader starts, because MakeItem fills
        // existing slots and never appends.
        m_tipTexts.assign(m_paths.size(), std::string());
        m_thumbs.assign(m_paths.size(), nullptr);
    }
    ForEachView([](CThumbListView* v) {
        v->ClearSelection();
        v->ScrollToOrigin();
        v->UpdateScrollBars();
        v->UpdateScrollBars();
        v->Invalidate();
    });
    // Set before the thread is created, since the loader reads it without a lock.
    m_cacheOn = cacheOn;
    StartLoader();
}

// The flags are reset before the thread exists; a leftover m_loaderDone would make Stop go
// straight to join without pumping messages.
void CThumbList::StartLoader() {
    m_stopRequested = false;
    m_loaderDone = false;
    m_loader = std::make_unique<std::thread>([this] { RunLoader(); });
}

void CThumbList::Reload(bool clearCache) {
    if (clearCache) {
        // The loader has the same folder's cache open, so it has to finish before the cache is
        // cleared.
        Stop(true);
        CThumbDB db(&m_folder, kCacheThumbSize, kCacheThumbSize);
        db.Clear();
    }
    LoadFolder(m_folder, m_cacheOn);
}

void CThumbList::RunLoader() {
    CThumbDB db(&m_folder, kCacheThumbSize, kCacheThumbSize);
    db.SetDeferred(true);
    db.SetDecoder(m_decoder);
    if (m_dbClock) db.SetClock(m_dbClock);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Published so that Stop can abort work inside the cache, and withdrawn under the same
        // mutex before db is destroyed.
        m_activeDb = &db;
    }
    if (m_dbHook) m_dbHook(db);
    // The count holds for the whole run, because methods that change the number of items wait in
    // Stop first.
    const int count = GetCount();
    int first = 0, i = 0;
    int64_t last = TickMs();
    for (; i < count; ++i) {
        if (m_stopRequested) break;
        if (!m_cacheOn) {
            // Without an image MakeItem decodes the file itself and replaces the two sizes.
            MakeItem(i, false, nullptr, -1, -1);
        } else {
            BitmapEx image;
            int width = 0, height = 0;
            const std::string& path = m_paths[i];
            bool cached = db.GetThumb(GetFileFolder(path), GetFileName(path), image, width, height);
            MakeItem(i, false, cached ? &image : nullptr, width, height);
        }
        const int64_t now = TickMs();
        if (now - last > kRedrawBatchMs) {
            // If items 0 to 11 are ready when the time is up, this posts first 0 and count 12, and
            // the next batch begins at 12.
            PostToViews(ThumbListRedrawMessage(), WPARAM(first), LPARAM(i - first + 1));
            first = i + 1;
            last = now;
        }
    }
    // Here i is already one past the last item made, so the rest is i - first without the + 1 used
    // in the loop.
    if (i > first) PostToViews(ThumbListRedrawMessage(), WPARAM(first), LPARAM(i - first));
    if (m_cacheOn) {
        db.Flush();
        // Gets the complete list of paths, including items that a stopped loop did not reach.
        db.Prune(m_paths);
        db.Vacuum();
        db.CloseAll();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_activeDb = nullptr;
    }
    TraceLog(m_stopRequested ? "CThumbList thread Terminated\n" : "CThumbList thread end\n");
    PostToViews(ThumbListRepaintMessage(), 0, 0);
    {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        // Set under the mutex that the waiter holds while it tests the flag, so the notification
        // cannot fall between its test and its sleep.
        m_loaderDone = true;
    }
    m_doneChanged.notify_all();
    AfxWakeWaiters();
}

// With terminate the loader is told to leave its loop and the cache to abort; without it, the load
// runs to its normal end and this call waits that long.
void CThumbList::Stop(bool terminate) {
    // Loops, because a handler pumped below may start a new load; whoever returns from here
    // leaves no loader running. A nested call joins the thread itself and the outer one finds
    // it gone.
    while (m_loader) {
        if (terminate) {
            m_stopRequested = true;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_activeDb != nullptr) m_activeDb->SetAbort(true);
        }
        std::thread* waited = m_loader.get();
        while (m_loader.get() == waited && !m_loaderDone) {
            // Keeps the windows alive meanwhile. A quit asked for by a handler here is not lost:
            // it marks the running main loop, which ends once control returns to it.
            if (AfxIsUiThread() && AfxPumpMessage(false)) continue;
            std::unique_lock<std::mutex> lock(m_doneMutex);
            // The short limit brings the UI thread back to its message pump at least every few
            // milliseconds.
            m_doneChanged.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_loaderDone.load(); });
        }
        if (m_loader.get() == waited) {
            m_loader->join();
            m_loader.reset();
            m_stopRequested = false;
        }
    }
}

// Runs on the loader thread as well as on the UI thread. A null image means that the file is
// decoded here. False is returned just for an index out of range; a picture that cannot be read
// leaves the thumbnail empty and the old tip in place.
bool CThumbList::MakeItem(int i, bool notify, BitmapEx* image, int width, int height) {
    if (!InRange(i)) return false;
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_thumbs[i].reset();
    }
    const std::string path = m_paths[i];
    BitmapEx picture;
    if (image != nullptr) {
        picture.TakeFrom(*image);
    } else {
        width = height = 0;
        m_decoder(path, m_thumbWidth, m_thumbHeight, picture, width, height);
    }
    if (picture.IsValid()) {
        std::string tip = GetFileName(path);
        if (m_showDetails) {
            // Callers that supply an image without knowing the photo's size pass -1, and the tip
            // then has no dimensions line.
            if (width > 0 && height > 0) tip += "\n" + std::to_string(width) + " x " + std::to_string(height);
            const int64_t size = FileSizeOf(path);
            // The cast to int32_t could not hold more than 2147483647, so larger files are shown
            // with that size.
            if (size > 0) tip += "\n" + FormatByteSize(int32_t(std::min<int64_t>(size, INT32_MAX)));
        }
        auto thumb = std::make_shared<BitmapEx>();
        if (!picture.MakeThumbnail(m_thumbWidth, m_thumbHeight, thumb.get())) thumb.reset();
        // Taken after the decoding and scaling, so a painter waits just for the two moves below.
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_tipTexts[i] = std::move(tip);
        m_thumbs[i] = std::move(thumb);
    }
    if (notify) RedrawItems(i, 1);
    return true;
}

void CThumbList::ReloadItem(int i) {
    if (!InRange(i)) return;
    // Lets a running load finish. Messages pumped meanwhile may shorten the list, and MakeItem
    // checks the index again.
    Stop(false);
    MakeItem(i, true, nullptr, -1, -1);
}

// A path that is not listed gives -1, which ReloadItem ignores.
void CThumbList::RefreshFile(const std::string& path) { ReloadItem(IndexOf(path)); }

bool CThumbList::SetItemImage(int i, BitmapEx* image, bool notify) {
    Stop(false);
    MakeItem(i, notify, image, -1, -1);
    return true;
}

bool CThumbList::SetFilePath(int i, const std::string& path) {
    if (!InRange(i)) return false;
    Stop(false);
    m_paths[i] = path;
    ReloadItem(i);
    ForEachView([](CThumbListView* v) { v->Invalidate(); });
    return true;
}

// Adds to the three vectors under one lock so that they never differ in length for a reader that
// takes it. The caller has to have ended any load.
void CThumbList::InsertItem(int at, std::string path, std::string tip, std::shared_ptr<BitmapEx> thumb) {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    m_paths.insert(m_paths.begin() + at, std::move(path));
    m_tipTexts.insert(m_tipTexts.begin() + at, std::move(tip));
    m_thumbs.insert(m_thumbs.begin() + at, std::move(thumb));
}

void CThumbList::EraseItem(int i) {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    m_paths.erase(m_paths.begin() + i);
    m_tipTexts.erase(m_tipTexts.begin() + i);
    m_thumbs.erase(m_thumbs.begin() + i);
}

void CThumbList::AddFile(const std::string& path, BitmapEx* image, bool notify) {
    Stop(false);
    // The file name serves as the tip in case MakeItem gets no valid picture.
    InsertItem(GetCount(), path, GetFileName(path), nullptr);
    MakeItem(GetCount() - 1, notify, image, -1, -1);
    ForEachView([](CThumbListView* v) { v->UpdateScrollBars(); });
}

void CThumbList::AddFiles(const std::vector<std::string>& paths) {
    Stop(false);
    std::vector<std::string> noted;
    for (const std::string& path : paths) {
        // A file already listed is not added twice but has its thumbnail remade below; a path that
        // does not exist is skipped.
        if (IndexOf(path) >= 0) {
            noted.push_back(path);
        } else if (FileExists(path)) {
            InsertItem(GetCount(), path, std::string(), nullptr);
            noted.push_back(path);
        }
    }
    for (const std::string& path : noted) RefreshFile(path);
    if (!noted.empty()) ForEachView([](CThumbListView* v) { v->UpdateScrollBars(); });
}

bool CThumbList::RemoveMissing() {
    Stop(false);
    std::vector<int> missing;
    for (int i = 0; i < GetCount(); ++i)
        if (!FileExists(m_paths[i])) missing.push_back(i);
    // Goes from the back, because erasing an item shifts those behind it: with 2 and 5 missing,
    // removing 5 first leaves 2 correct.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        EraseItem(*it);
        ForEachView([](CThumbListView* v) {
            v->ClearSelection();
            v->UpdateScrollBars();
        });
    }
    if (!missing.empty()) ForEachView([](CThumbListView* v) { v->Invalidate(); });
    return !missing.empty();
}

bool CThumbList::RemoveItems(const std::vector<int>& indices) {
    Stop(false);
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    // One bad index refuses the whole request before anything is erased.
    if (sorted.empty() || sorted.front() < 0 || sorted.back() >= GetCount()) return false;
    // Without this, an index given twice would also remove the neighbour that moved into its
    // place.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) EraseItem(*it);
    ForEachView([](CThumbListView* v) {
        v->ClearSelection();
        v->UpdateScrollBars();
    });
    ForEachView([](CThumbListView* v) { v->Invalidate(); });
    return true;
}

bool CThumbList::Clear() {
    Stop(false);
    if (GetCount() == 0) return false;
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_paths.clear();
        m_tipTexts.clear();
        m_thumbs.clear();
    }
    ForEachView([](CThumbListView* v) {
        v->ClearSelection();
        v->ScrollToOrigin();
        v->UpdateScrollBars();
        v->Invalidate();
    });
    return true;
}

bool CThumbList::MoveUp(std::vector<int>& indices) {
    Stop(false);
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    // If the topmost chosen item is already first, nothing moves at all.
    if (sorted.empty() || sorted.front() <= 0 || sorted.back() >= GetCount()) return false;
    // Ascending order carries a block along: moving 1 and 2 up in A B C D gives B A C D, then B C
    // A D.
    for (int i : sorted) {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        std::swap(m_paths[i], m_paths[i - 1]);
        std::swap(m_tipTexts[i], m_tipTexts[i - 1]);
        std::swap(m_thumbs[i], m_thumbs[i - 1]);
    }
    for (int& i : indices) --i;
    return true;
}

bool CThumbList::MoveDown(std::vector<int>& indices) {
    Stop(false);
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty() || sorted.front() < 0 || sorted.back() + 1 >= GetCount()) return false;
    // Descending order, so that a block stays together: moving 1 and 2 down in A B C D gives A B D
    // C, then A D B C.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        std::swap(m_paths[*it], m_paths[*it + 1]);
        std::swap(m_tipTexts[*it], m_tipTexts[*it + 1]);
        std::swap(m_thumbs[*it], m_thumbs[*it + 1]);
    }
    for (int& i : indices) ++i;
    return true;
}

// The target counts places in the list as it is before the move, and count itself means the end.
// On success indices holds the new places in ascending order.
bool CThumbList::MoveItemsTo(std::vector<int>& indices, int target) {
    Stop(false);
    std::vector<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    const int count = GetCount();
    if (target < 0 || target > count || sorted.empty() || int(sorted.size()) >= count || sorted.front() < 0 ||
        sorted.back() >= count)
        return false;
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const int before = int(std::count_if(sorted.begin(), sorted.end(), [&](int i) { return i < target; }));
    struct Taken {
        std::string path, tip;
        std::shared_ptr<BitmapEx> thumb;
    };
    std::vector<Taken> taken;  // largest index first
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        taken.push_back({m_paths[*it], m_tipTexts[*it], m_thumbs[*it]});
        m_paths.erase(m_paths.begin() + *it);
        m_tipTexts.erase(m_tipTexts.begin() + *it);
        m_thumbs.erase(m_thumbs.begin() + *it);
    }
    // Places vacated before the target no longer count: moving 1 and 3 of A B C D E to target 5
    // gives position 5 - 2 = 3 and the order A C E B D.
    const int position = target - before;
    // Inserting the largest-first items each at the same place leaves them in their old order.
    for (Taken& t : taken) InsertItem(position, std::move(t.path), std::move(t.tip), std::move(t.thumb));
    indices.clear();
    for (int k = 0; k < int(taken.size()); ++k) indices.push_back(position + k);
    return true;
}

void CThumbList::RedrawItems(int first, int count) {
    // Views may be called on the UI thread only, so from elsewhere the range travels as a posted
    // message.
    if (!AfxIsUiThread()) {
        PostToViews(ThumbListRedrawMessage(), WPARAM(first), LPARAM(count));
        return;
    }
    ForEachView([&](CThumbListView* v) { v->RedrawItems(first, count); });
}

void CThumbList::SelectItem(int i) {
    ForEachView([&](CThumbListView* v) { v->SelectItem(i); });
}
