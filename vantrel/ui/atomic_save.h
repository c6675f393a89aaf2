// The output stream a buffer is saved through: the bytes go straight into the file, or, for an
// atomic save, into a locked temporary file beside it that replaces the file by rename once it
// is complete and on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vantrel/text/buffer_source.h"

// Result codes of FileOutStream::finish.
enum save_result : int32_t {
    save_ok = 0,
    save_write_protected = 1,  // the target is write-protected or access was denied
    save_symlink = 3,          // the target is a symbolic link that cannot be resolved
    save_failed = 4,
};

// Points of a save that a test hook sees; a hook that returns an errno value makes the step
// fail with it (only block_written and keep_owner can fail).
enum class save_step {
    keep_owner,     // the temporary file takes the target's owner and group
    block_written,  // count: the number of writes so far
    synced,         // the temporary file is on disk
    before_rename,
    after_rename,
};
using save_test_hook = int (*)(save_step step, int64_t count);
// Process-wide, for tests only; null removes it.
void set_save_test_hook(save_test_hook hook);

class FileOutStream : public OutStream {
public:
    // Opens at once and never fails outright: a failure is reported by finish. refresh runs
    // when the save is over (the source re-reads the file's state), except after a refused
    // direct write to a write-protected file.
    FileOutStream(std::function<void()> refresh, const std::string& path, int32_t atomic, int32_t clear_read_only);
    ~FileOutStream() override;
    FileOutStream(const FileOutStream&) = delete;
    FileOutStream& operator=(const FileOutStream&) = delete;

    size_t write(const void* bytes, size_t count) override;
    bool finish(std::string& message, int32_t& code) override;

    // Empty when the target is written directly.
    const std::string& temporaryPath() const { return temporary_path_; }

private:
    void openDirect();
    bool openTemporary();
    bool fail(std::string& message, int32_t& code, std::string text, int32_t result);
    void removeTemporary();

    std::function<void()> refresh_;
    int fd_ = -1;
    std::string temporary_path_;
    std::string target_path_;  // the path given
    std::string real_target_;  // with links resolved: what an atomic save replaces
    int error_ = 0;            // errno of the first failure
    bool symlink_unresolved_ = false;
    bool write_protected_ = false;  // a direct open was refused on a write-protected file
    int32_t clear_read_only_;
    int64_t writes_ = 0;
};

// Removes the temporary files of saves into folder that no process holds locked (left by a
// save that was killed).
void remove_stale_save_files(const std::string& folder);
