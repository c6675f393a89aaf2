/*
 * Builds and hands out the one list of photo frames in the process. The constructor publishes the
 * object in g_instance before any frame is loaded, so GetInstance holds callers back until the
 * loading thread has set m_loaded under m_loadMutex. Load gathers the frames in a local vector and
 * moves it into m_frames as its last step, after which the lookups read it without a lock. CleanUp
 * stops and joins the thread before the object goes away.
 */
#include "lumidrafts/canvas/photo_frame_list.h"

#include "lumidrafts/canvas/definition_files.h"
#include "lumidrafts/canvas/photo_frame_db.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/natural_sort.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/trace_log.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

CPhotoFrameList* g_instance = nullptr;

// The no-frame title, read on the calling (UI) thread.
std::string NoneTitle() {
    CPhotoFrame probe;
    probe.SetNone();
    return probe.GetTitle();
}

}  // namespace

CPhotoFrameList::CPhotoFrameList() : CCleanUp(kCleanUpPriority) {
    g_instance = this;
    m_noneTitle = NoneTitle();
    m_fallbackFrame.SetNoneWithTitle(m_noneTitle);
    Register(this);
}

CPhotoFrameList::~CPhotoFrameList() {
    m_stopLoading = true;
    // Destroying a std::thread that is still joinable terminates the process, so the join must
    // come before the members are destroyed. After CleanUp the thread is already joined and this
    // is skipped.
    if (m_loadingThread.joinable()) m_loadingThread.join();
    if (g_instance == this) g_instance = nullptr;
}

bool CPhotoFrameList::StartLoading() {
    if (g_instance != nullptr) return true;
    auto* list = new CPhotoFrameList();
    // Set before the thread starts, because GetInstance waits only when it sees this flag. A list
    // made by CreateAndLoad leaves it false and is returned without waiting.
    list->m_loadingStarted = true;
    // Setting m_loaded under the mutex that WaitForLoader holds while testing it keeps the
    // notification from falling between that test and the sleep.
    auto finish = [list] {
        std::lock_guard<std::mutex> lock(list->m_loadMutex);
        list->m_loaded = true;
        list->m_loadDone.notify_all();
    };
    try {
        list->m_loadingThread = std::thread([list, finish] {
            list->Load(kThumbSize, kThumbSize);
            finish();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the list is loaded here instead, complete all the same.
        list->Load(kThumbSize, kThumbSize);
        finish();
    }
    return false;
}

bool CPhotoFrameList::WaitForLoader(int seconds) {
    std::unique_lock<std::mutex> lock(m_loadMutex);
    // The predicate lets a wait that begins after loading has ended return at once, and it ignores
    // spurious wake-ups.
    return m_loadDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_loaded; });
}

CPhotoFrameList* CPhotoFrameList::GetInstance(bool create) {
    if (g_instance != nullptr) {
        if (g_instance->m_loadingStarted && !g_instance->WaitForLoader(kLoadWaitSeconds)) {
            TraceLog("frame list still loading after %d seconds\n", kLoadWaitSeconds);
            return nullptr;
        }
        return g_instance;
    }
    return create ? CreateAndLoad() : nullptr;
}

CPhotoFrameList* CPhotoFrameList::CreateAndLoad() {
    if (g_instance != nullptr) return nullptr;
    auto* list = new CPhotoFrameList();
    list->Load(kThumbSize, kThumbSize);
    return list;
}

void CPhotoFrameList::CleanUp() {
    m_stopLoading = true;
    if (m_loadingThread.joinable()) m_loadingThread.join();
    delete this;
}

CPhotoFrame* CPhotoFrameList::GetFrame(int index) {
    // The result is never null, but the fallback object is not an entry of the list, so IndexOf
    // gives 0 for it.
    if (index >= 0 && index < GetCount()) return m_frames[size_t(index)].get();
    return &m_fallbackFrame;
}

int CPhotoFrameList::FindFrame(const std::string& name) const {
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i]->GetIniName() == name) return int(i);
    return 0;
}

std::string CPhotoFrameList::GetTitleOf(const std::string& name) const {
    const int index = FindFrame(name);
    // Index 0 stands both for the no-frame entry and for an unknown name, so either one gives an
    // empty title here.
    return index >= 1 ? m_frames[size_t(index)]->GetTitle() : std::string();
}

int CPhotoFrameList::IndexOf(const CPhotoFrame* frame) const {
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].get() == frame) return int(i);
    return 0;
}

void CPhotoFrameList::Load(int thumbWidth, int thumbHeight) {
    // A finished load leaves at least the no-frame entry, so a second call stops here and frame
    // pointers already handed out stay valid.
    if (!m_frames.empty()) return;
    const bool thumbs = thumbWidth > 0 && thumbHeight > 0;
    BitmapEx sample;
    if (thumbs) sample.CreateAndFill(thumbWidth, thumbHeight, 0xFFC4C4C4);
    const std::string folder = GetFrameFolder();
    std::vector<std::unique_ptr<CPhotoFrame>> frames;
    {
        CPhotoFrameDB cache(folder, 0);
        for (const std::string& name : ListDefinitionFiles(folder, ".lmi")) {
            // Stopping only ends the gathering: the frames read so far are still sorted and
            // published below.
            if (m_stopLoading) break;
            auto frame = std::make_unique<CPhotoFrame>();
            const std::string imageName = frame->ReadImageName(name);
            if (!imageName.empty()) {
                BitmapEx thumbnail;
                // A cache hit lists the frame without loading its definition; a miss loads it,
                // renders and stores the thumbnail while it is loaded, and then unloads it.
                if (cache.LookupThumbnail(name, imageName, thumbnail)) {
                    frame->SetListed(name, thumbnail);
                } else if (frame->LoadDefinition(name)) {
                    if (thumbs) {
                        frame->RenderThumbnail(thumbWidth, thumbHeight, &sample);
                        cache.StoreThumbnail(name, imageName, frame->GetThumbnail());
                    }
                    frame->Unload();
                }
            }
            const int state = frame->GetState();
            if (state == CPhotoFrame::kListed || state == CPhotoFrame::kLoaded) frames.push_back(std::move(frame));
        }
    }
    if (thumbs) m_fallbackFrame.RenderThumbnail(thumbWidth, thumbHeight, &sample);
    // Equal titles keep a fixed order by file name.
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) {
        const int c = NaturalCompare(a->GetTitle(), b->GetTitle());
        return c != 0 ? c < 0 : a->GetIniName() < b->GetIniName();
    });
    auto none = std::make_unique<CPhotoFrame>();
    none->SetNoneWithTitle(m_noneTitle);
    if (thumbs) none->RenderThumbnail(thumbWidth, thumbHeight, &sample);
    // Inserted after the sort, so the no-frame entry is at index 0 whatever its title.
    frames.insert(frames.begin(), std::move(none));
    m_frames = std::move(frames);
}
