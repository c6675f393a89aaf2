// Folder watching: changed folders reported on the UI thread in batches, over inotify, the same
// with every back end.
#pragma once

#include <cstdint>
#include <functional>

class async_file_system;

struct px_directory_watch;

// Called on the UI thread with the path of a folder in which entries changed.
using px_directory_watch_callback = void (*)(const char* changed_path, int32_t flag, void* context);

enum : int32_t {
    px_watch_changed = 0,   // entries of this folder were created, deleted, moved or changed
    px_watch_overflow = 1,  // changes were lost: anything at or below this folder may differ
};

// Watches a folder (and, with include_subfolders, every folder below it, one watch each) and,
// 100 ms after the first change of a batch, calls the callback once for each folder that changed,
// in byte order of their paths below the watched one: the watched path, then '/' and the folder's
// path below it. Lost changes give one call with the watched path and px_watch_overflow instead.
// The file system is not used. Null when the folder cannot be watched. Watching and unwatching
// happen on the UI thread. A subfolder the system refuses to watch for a limit is logged and
// reported once with px_watch_overflow; a removed or moved watched folder stops its watch without
// a call.
px_directory_watch* px_watch_directory(const char* path, bool include_subfolders, async_file_system* file_system,
                                       px_directory_watch_callback callback, void* context);

// Stops the callbacks at once; null is ignored.
void px_unwatch_directory(px_directory_watch* watch);

// Test seams. While set, the hook is asked before each folder is added to the kernel's watches
// and returns 0 to go on or an errno value to refuse the folder with; it runs with the watcher's
// lock held, on the UI thread or the reader thread. An empty function removes it.
void px_watch_set_add_hook_for_testing(std::function<int(const char* path)> hook);
// Handles a report of lost changes as if the kernel had sent one.
void px_watch_inject_overflow_for_testing();
