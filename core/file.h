// Whole-file reads and writes, and file, folder and stat helpers over POSIX calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/substring.h"

// File operations on internal paths (NUL-terminated UTF-8). They report failure only by their
// result and log nothing.

// Whole-file reads refuse files above their limit; callers without a limit of their own pass this.
constexpr uint64_t default_read_limit = 16777216;

// When set, single-folder listings leave folder identities at 0.
extern bool ignore_inodes;

// Fills out without opening the path (a FIFO must not block): size (0 for a folder), times,
// flags; identity 0. path views the given text.
bool stat_file(const char* path, file_info& out);

// Reads a whole regular file of at most limit bytes into a new[] block the caller delete[]s.
bool read_whole_file(const char* path, uint64_t limit, char*& data, uint64_t& size);
// The destination is untouched on failure.
bool read_file(const char* path, inline_buffer& out, uint64_t limit = default_read_limit);
bool read_file(const char* path, std::string& out, uint64_t limit = default_read_limit);

enum : uint32_t {
    write_flush = 1,   // flush to disk before returning
    write_atomic = 2,  // write a hidden temporary file beside the target, then rename it over
};
// In atomic mode the target is either replaced whole or left untouched, and no temporary file
// is left behind on failure.
bool write_file(const char* path, const void* bytes, uint64_t count, uint32_t flags);

// mode "wbx" creates a new file only (exclusive); any other mode is a standard open mode.
FILE* open_file(const char* path, const char* mode);
// Opens a regular file "rb" without waiting on it (a FIFO would block until a writer came);
// null for anything else.
FILE* open_regular_file_for_reading(const char* path);
// The size from the end position; the position is left at the start. -1 on failure.
int64_t file_size(FILE* f);

bool delete_file(const char* path);
bool remove_directory(const char* path);             // an empty folder only
bool rename_file(const char* from, const char* to);  // replaces an existing target
bool create_directory(const char* path);             // false when it exists already
bool is_directory(const char* path);
bool is_file(const char* path);  // exists and is not a folder
bool set_current_directory(const char* path);
std::string current_directory();  // empty when it cannot be read
// Appends the path unchanged: links are not resolved.
bool real_path(const char* path, std::string& out);
// Creates every missing folder of an absolute path; the result is that of creating the last one,
// so it is false when the folder existed already. mode is accepted and ignored.
bool create_directories(const char* path, uint32_t mode = 0777);

// Called for each folder met by a recursive listing; false keeps the walk out of it.
using descend_function = bool (*)(const file_info& entry, void* context);

// Appends the members of dir whose names match pattern (empty: all), walking into subfolders when
// recursive (whether or not their names match), then sorts all of out by path without regard to
// ASCII case. Path text goes into the arena. Symbolic links to folders carry no_descend.
void list_directory(substring dir, substring pattern, bool recursive, descend_function descend, void* context,
                    std::vector<file_info>& out, arena& text);
// The same recursive listing of every member for a caller that needs only paths and kinds: a
// member the folder reports as a regular file costs no status call, and its size and times stay
// unknown (-1). Thousands of files in a search's folders each spared a call.
void list_directory_paths(substring dir, descend_function descend, void* context, std::vector<file_info>& out,
                          arena& text);

// Appends one entry per member of dir with its bare name, unsorted; folders carry their identity
// unless ignore_inodes is set.
void list_single_directory(substring dir, std::vector<file_info>& out, arena& text);

// Removes a folder and everything below it. Symbolic links are removed, never followed: a link
// to a folder outside the tree leaves that folder as it was. Failures are ignored.
void remove_tree(const char* path);
