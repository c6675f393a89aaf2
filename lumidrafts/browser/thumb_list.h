// CThumbList: the photos of one folder (or a list filled file by file), each with a thumbnail and
// a tool-tip text, shown by one or more thumbnail list windows. In folder mode a loader thread
// makes the thumbnails through the folder's thumbnail cache and posts redraws to the views; it
// never draws.
#pragma once

#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/browser/thumb_db.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/win_types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CThumbList;

// What the model asks of a window that shows it. The model calls these on the UI thread only;
// from its loader it posts through the window's handle instead.
class CThumbListView {
public:
    virtual void SetModel(CThumbList* model) = 0;
    virtual void ClearSelection() = 0;
    virtual void ScrollToOrigin() = 0;
    virtual void UpdateScrollBars() = 0;
    virtual void Invalidate() = 0;  // a full repaint
    virtual void RedrawItems(int first, int count) = 0;
    virtual void SelectItem(int index) = 0;
    virtual HWND GetViewHandle() const = 0;

protected:
    ~CThumbListView() = default;
};

// The registered messages a loader posts to its views: redraw items wParam to wParam + lParam - 1,
// and a full repaint.
UINT ThumbListRedrawMessage();
UINT ThumbListRepaintMessage();

// Our own question before files go to the trash (which asks nothing).
std::string TrashQuestion(const std::vector<std::string>& paths);

// The seven photo extensions the lists show, compared without regard to case.
bool IsSupportedImageFile(const std::string& path);

class CThumbList {
public:
    CThumbList();
    virtual ~CThumbList();
    CThumbList(const CThumbList&) = delete;
    CThumbList& operator=(const CThumbList&) = delete;

    void AddView(CThumbListView* view);
    // Called by a view that goes away; waits for no loader (the loader reaches views by handle).
    void RemoveView(CThumbListView* view);
    void SetThumbSize(int width, int height);
    int GetThumbWidth() const { return m_thumbWidth; }
    int GetThumbHeight() const { return m_thumbHeight; }

    int GetCount() const { return static_cast<int>(m_paths.size()); }
    std::string GetFilePath(int i) const;
    std::string GetCaption(int i) const;
    std::string GetTipText(int i) const;
    // The thumbnail of item i, or null; shared, so a painter keeps it while the loader remakes it.
    std::shared_ptr<BitmapEx> GetThumb(int i) const;
    int IndexOf(const std::string& path) const;
    std::string GetFolderPath() const;
    const ShellIdList& GetFolder() const { return m_folder; }

    void LoadFolder(const ShellIdList& folder, bool cacheOn);
    void Reload(bool clearCache);
    void Stop(bool terminate);
    bool IsLoading() const { return m_loader != nullptr; }

    bool MakeItem(int i, bool notify, BitmapEx* image, int width, int height);
    void ReloadItem(int i);
    void RefreshFile(const std::string& path);
    bool SetItemImage(int i, BitmapEx* image, bool notify);
    bool SetFilePath(int i, const std::string& path);
    void AddFile(const std::string& path, BitmapEx* image, bool notify);
    void AddFiles(const std::vector<std::string>& paths);
    bool RemoveMissing();
    bool RemoveItems(const std::vector<int>& indices);
    bool Clear();
    bool MoveUp(std::vector<int>& indices);
    bool MoveDown(std::vector<int>& indices);
    bool MoveItemsTo(std::vector<int>& indices, int target);
    void RedrawItems(int first, int count);
    void SelectItem(int i);

    // File commands on items (thumb_file_commands.cpp). Rotation takes the codes of
    // TransformImageFile and reports the files it could not turn.
    void RotateFiles(const std::vector<int>& indices, int transform, bool backup);
    // After our own confirmation the files go to the trash; false when nothing was removed.
    bool DeleteFiles(const std::vector<int>& indices);
    // Into the list's folder, asking before a name there is replaced (file_transfer.h).
    void CopyFilesHere(const std::vector<std::string>& paths);
    void MoveFilesHere(const std::vector<std::string>& paths);
    void CopyImageToClipboard(const std::vector<int>& indices);
    void SetWallpaper(const std::vector<int>& indices, int style, bool fitFirst);
    bool AllJpegOrPng(const std::vector<int>& indices) const;
    // Removes the files' Exif data; tells which files failed, or that it was done.
    void DeleteExif(const std::vector<int>& indices, bool backup);
    // Every index valid and its file one whose Exif data can be removed.
    bool CanDeleteExif(const std::vector<int>& indices) const;

    void SetListMode(bool listMode) { m_listMode = listMode; }
    bool IsListMode() const { return m_listMode; }
    void SetShowDetails(bool show) { m_showDetails = show; }
    COLORREF GetBackground() const { return m_background; }
    void SetBackground(COLORREF colour) { m_background = colour; }
    bool IsCacheOn() const { return m_cacheOn; }

    // Seams for tests: the decoding of photo files (also handed to the cache), the cache's clock
    // and a look at the cache of the running load.
    void SetDecoder(ThumbDecoder decoder) { m_decoder = std::move(decoder); }
    void SetDbClock(std::function<int64_t()> clock) { m_dbClock = std::move(clock); }
    // Called on the loader thread with the cache before its first lookup.
    void SetDbHook(std::function<void(CThumbDB&)> hook) { m_dbHook = std::move(hook); }

private:
    void RunLoader();
    void StartLoader();
    bool InRange(int i) const { return i >= 0 && i < GetCount(); }
    void EraseItem(int i);
    void InsertItem(int at, std::string path, std::string tip, std::shared_ptr<BitmapEx> thumb);
    template <class F>
    void ForEachView(F f);
    // From the loader: posts to every view by handle.
    void PostToViews(UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<CThumbListView*> m_views;
    std::mutex m_viewsMutex;
    bool m_listMode = false;
    std::atomic<bool> m_showDetails{true};
    ShellIdList m_folder;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_tipTexts;              // under m_slotMutex while a loader runs
    std::vector<std::shared_ptr<BitmapEx>> m_thumbs;  // the same
    mutable std::mutex m_slotMutex;
    std::atomic<int> m_thumbWidth{90}, m_thumbHeight{90};  // the loader reads them
    std::atomic<bool> m_stopRequested{false};
    std::unique_ptr<std::thread> m_loader;
    std::atomic<bool> m_loaderDone{false};
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    CThumbDB* m_activeDb = nullptr;  // under m_mutex
    std::mutex m_mutex;
    bool m_cacheOn = false;
    COLORREF m_background = RGB(255, 255, 255);
    ThumbDecoder m_decoder;
    std::function<int64_t()> m_dbClock;
    std::function<void(CThumbDB&)> m_dbHook;
};
