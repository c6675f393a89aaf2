// The editor's buffer source: a file read into a fresh token storage by up to four loader
// threads sharing one process-wide queue and handed to its buffer on the UI thread, the file's
// state remembered for change detection, and the stream a save writes through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/file_info.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/buffer_source.h"

class Syntax;
struct file_load_job;

class FileBufferSource : public BufferSource {
public:
    // Given the file's first line on a loader thread; may name the syntax to load it with.
    using first_line_callback = std::function<SP<Syntax>(usubstring line)>;

    FileBufferSource(std::string path, int32_t encoding);
    // Cancels a running load: its storage never reaches the buffer.
    ~FileBufferSource() override;
    FileBufferSource(const FileBufferSource&) = delete;
    FileBufferSource& operator=(const FileBufferSource&) = delete;

    const std::string& path() const override { return path_; }
    const std::string& name() const override { return name_; }
    int32_t encoding() const override { return encoding_; }
    void setEncoding(int32_t index) override { encoding_ = index; }
    void load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) override;
    void cancelLoad() override;
    float progress() const override;
    std::unique_ptr<OutStream> openOutStream(int32_t atomic, int32_t clear_read_only) override;
    void prioritize() override;

    // After a save: the editor's own write is not an outside change.
    void resetChanged();
    void setFileInfo(bool known, const file_info& info);
    void copyFileInfo(int32_t state, const file_info& info, uint32_t flags);
    // 0 never looked at, 1 the file could not be examined, 2 fileInfo is valid.
    int32_t fileState() const { return file_state_; }
    const file_info& fileInfo() const { return file_info_; }
    uint32_t fileFlags() const { return file_flags_; }

    // The next load takes this text in place of the file's (unsaved text of a session).
    void setPresetText(substring utf8);
    // Handed to the next load only.
    void setFirstLineCallback(first_line_callback callback) { first_line_ = std::move(callback); }
    // Loads on the calling thread (a worker that has no UI thread of its own to wait for).
    void setLoadSynchronously(bool on) { load_synchronously_ = on; }

private:
    friend void finish_file_load(file_load_job* job);

    std::string path_, name_;
    int32_t encoding_;
    file_load_job* job_ = nullptr;
    int32_t file_state_ = 0;
    file_info file_info_;
    uint32_t file_flags_ = 0;
    first_line_callback first_line_;
    bool load_synchronously_ = false;
    bool has_preset_text_ = false;
    std::u32string preset_text_;
};

// Called once when the application is ready: until then every load waits in the queue.
void start_file_loading();

// The process-wide last-used folder; prioritize stores the folder of its file there.
std::string last_used_folder();

// For tests: replaces the loaders' read call (block counts from 0); null restores it.
using file_read_hook = long (*)(int fd, void* buffer, size_t count, int64_t block);
void set_file_read_hook(file_read_hook hook);
// For tests: jobs made and not yet finished on the UI thread.
int32_t file_loads_pending();
