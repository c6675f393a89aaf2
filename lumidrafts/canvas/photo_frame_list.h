// CPhotoFrameList: the process-wide list of photo frames (entry 0 the no-frame entry, then every
// ".lmi" definition of the frame folder sorted by title), built once on a loading thread.
#pragma once

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPhotoFrameList : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;
    static constexpr int kThumbSize = 40;
    // How long a caller waits for the loading thread before it is given no list.
    static constexpr int kLoadWaitSeconds = 60;

    // Creates the list and starts its loading thread; true when the list already existed (no
    // second thread starts), false when it was started now. Call on the UI thread, after
    // SetCurrentLanguageCode.
    static bool StartLoading();
    // The list once loaded. A list being filled by its thread is waited for (at most
    // kLoadWaitSeconds; null when it is still not done). Without a list: null, or with create,
    // a list made and loaded on the calling thread.
    static CPhotoFrameList* GetInstance(bool create);
    // Makes and loads the list on the calling thread; null when it already exists.
    static CPhotoFrameList* CreateAndLoad();

    int GetCount() const { return int(m_frames.size()); }
    // The entry at the index, or the fallback no-frame object outside the list.
    CPhotoFrame* GetFrame(int index);
    // The index of the first entry of that name; 0 when none has it.
    int FindFrame(const std::string& name) const;
    // The title of the frame of that name; empty when none has it.
    std::string GetTitleOf(const std::string& name) const;
    int IndexOf(const CPhotoFrame* frame) const;

    // Fills the list once: the frames of the frame folder with their thumbnails (from the cache
    // when their files are unchanged), sorted by title, the no-frame entry first.
    void Load(int thumbWidth, int thumbHeight);

    // Waits for the loading thread (asking it to stop between frames), then deletes the list.
    void CleanUp() override;

private:
    CPhotoFrameList();
    ~CPhotoFrameList() override;

    // Waits for the loading thread to end; false when it has not ended after the time limit.
    bool WaitForLoader(int seconds);

    std::vector<std::unique_ptr<CPhotoFrame>> m_frames;
    CPhotoFrame m_fallbackFrame;
    // Resolved on the creating (UI) thread: the loading thread reads neither the pool nor settings.
    std::string m_noneTitle;
    std::thread m_loadingThread;
    bool m_loadingStarted = false;
    std::atomic<bool> m_stopLoading{false};
    std::mutex m_loadMutex;
    std::condition_variable m_loadDone;
    bool m_loaded = false;
};
