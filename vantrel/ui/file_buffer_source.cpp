// Loading files on the loader threads and handing their storage to the buffer on the UI thread.
#include "vantrel/ui/file_buffer_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "core/critical_section.h"
#include "core/file.h"
#include "core/log.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_decoder.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/atomic_save.h"

void finish_file_load(file_load_job* job);

// One load from start to finish. load() creates it, a single thread at a time fills it, and
// finish_file_load deletes it. The atomic fields are those the UI thread touches while a loader
// thread is still working.
struct file_load_job {
    FileBufferSource* source = nullptr;  // UI thread only
    std::string path;
    int32_t encoding = 0, fallback_encoding = 1;
    SP<TextBuffer> buffer;
    // Reset to null when the file cannot be opened or read, which is how loadFinished gets to see
    // a failure.
    std::unique_ptr<TokenStorage> storage;
    FileBufferSource::first_line_callback first_line;
    std::atomic<bool> cancelled{false};
    std::atomic<uint64_t> bytes_read{0}, file_size{0};
    std::string info_path;  // what info.path views
    file_info info;
    // 0 while the file has not been looked at, 1 if stat_file failed, 2 if info is filled.
    int32_t stat_state = 0;
    bool has_preset_text = false;
    std::u32string preset_text;
};

namespace {

// Preset text is appended in pieces so that a cancel takes effect between them: 70000 characters
// go in as 32768, 32768 and 4464.
constexpr size_t kPresetPiece = 32768;
constexpr int32_t kWorkers = 4;
// Threads started for jobs that were waiting when loading is allowed; later loads can raise the
// number up to kWorkers.
constexpr int32_t kStartWorkers = 2;

// Every field is guarded by the lock. While allowed is 0, jobs just collect in waiting.
struct file_load_queue {
    critical_section lock;
    std::vector<file_load_job*> waiting;
    int32_t running = 0;
    int32_t allowed = 0;
    std::string last_folder;
};

file_load_queue& queue() {
    static file_load_queue* q = new file_load_queue;  // outlives loader threads at exit
    return *q;
}

std::atomic<file_read_hook> g_read_hook{nullptr};
// Counts jobs from load() until they are deleted, cancelled ones included.
std::atomic<int32_t> g_pending{0};

// An installed hook replaces the read altogether. Otherwise a read interrupted by a signal is
// repeated, so a negative result is a real error with its cause in errno.
long read_block(int fd, void* buffer, size_t count, int64_t block) {
    if (file_read_hook hook = g_read_hook.load()) return hook(fd, buffer, count, block);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, count);
        if (n >= 0 || errno != EINTR) return n;
    }
}

void report_unreadable(const std::string& path, int error) {
    // The notification manager is the target once set as the instance; any thread may report.
    report_error_message("Unable to open " + path + ": " + std::strerror(error));
}

// Runs on a loader thread, or on the caller's thread for a synchronous load. It leaves the storage
// filled, null after a failure, or partly filled after a cancel, in which case finish_file_load
// discards it.
void process_read_data(file_load_job* job) {
    if (job->cancelled) return;
    TokenStorage& storage = *job->storage;
    if (job->has_preset_text) {
        const std::u32string& text = job->preset_text;
        for (size_t at = 0; at < text.size() && !job->cancelled; at += kPresetPiece)
            storage.append(usubstring(text.data() + at, text.data() + std::min(text.size(), at + kPresetPiece)));
        storage.endAppend();
        return;
    }
    if (job->path.empty()) return;
    job->info_path = job->path;
    job->stat_state = stat_file(job->info_path.c_str(), job->info) ? 2 : 1;
    job->info.path = substring(job->info_path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang the loader thread. The flag
    // is cleared again once the file is open, so that reads wait for data as usual.
    const int fd = open(job->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, because logging may change errno.
        const int error = errno;
        LOG << "Unable to open " << job->path;
        if (error == ENOENT) {
            // Nothing is there to lose: the buffer starts empty and a save makes the file.
            storage.endAppend();
            return;
        }
        report_unreadable(job->path, error);
        job->storage.reset();
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Stays 0 when the size is unknown, and progress() then reports 0.
    job->file_size = job->stat_state == 2 && job->info.size > 0 ? static_cast<uint64_t>(job->info.size) : 0;
    TextDecoder decoder(job->encoding, job->fallback_encoding);
    // Declared outside the lambdas because it is carried from one block to the next, like held_cr.
    int32_t state = 0;
    bool first = true;
    // The style is taken from the first text that holds a line break; a CR that ends a block
    // waits for the next one, which may begin with its LF.
    bool detecting = true;
    bool held_cr = false;
    std::u32string text, sample;
    auto detect = [&](bool final) {
        // Puts back a CR held from the block before. For blocks "ab\r" and "\ncd" the first sample
        // is cut to "ab" and decides nothing; the second is "\r\ncd" and shows the pair whole.
        sample.assign(held_cr ? U"\r" : U"");
        sample.append(text);
        held_cr = !final && !sample.empty() && sample.back() == U'\r';
        if (held_cr) sample.pop_back();
        const bool has_break = sample.find_first_of(U"\r\n") != std::u32string::npos;
        // At the end of the file a decision is forced: a trailing CR is no longer held back, and a
        // text without breaks is judged with the storage's present line ending as the default.
        if (!has_break && !final) return;
        storage.setLineEnding(
            static_cast<uint32_t>(detect_line_ending(sample, static_cast<int32_t>(storage.lineEnding()))));
        // Line ends found in the file are the file's own: a later change of the settings'
        // default_line_ending (any settings change re-applies it) must not rewrite them on save.
        if (has_break) storage.setLineEndingFollowsDefault(false);
        detecting = false;
    };
    bool final_block = false;
    auto append = [&] {
        const usubstring out = decoder.output();
        text.assign(out.begin(), out.end());
        // Has to come before normalising, which rewrites the breaks in place and so removes what
        // detection looks for.
        if (detecting) detect(final_block);
        char32_t* end = normalise_line_endings(text.data(), text.data() + text.size(), state);
        // The callback gets the first non-empty line of the first decoded output, and the syntax
        // it returns is set before any text is appended. It runs on the loading thread and may
        // take a while, hence the cancel check after it.
        if (first && job->first_line) {
            const char32_t* begin = text.data();
            while (begin < end && *begin == U'\n') ++begin;
            const char32_t* line_end = std::find(begin, static_cast<const char32_t*>(end), U'\n');
            SP<Syntax> syntax = job->first_line(usubstring(begin, line_end));
            if (job->cancelled) return;
            if (syntax) storage.setSyntax(syntax);
        }
        first = false;
        storage.append(usubstring(text.data(), end));
    };
    auto decode = [&](size_t n, bool final) {
        // Set before append() runs, since detect() depends on it.
        final_block = final;
        int32_t rc = decoder.decode(n, final);
        if (rc == TextDecoder::fell_back)
            LOG << "unable to auto detect encoding for " << job->path << ", using fallback encoding "
                << encoding_name(decoder.encoding());
        append();
        // One block can decode to more than the output holds; calls with no new input fetch the
        // rest.
        while (rc == TextDecoder::output_full && !job->cancelled) {
            rc = decoder.decode(0, final);
            append();
        }
    };
    int64_t block = 0;
    while (!job->cancelled) {
        const long n = read_block(fd, decoder.input(), decoder.inputRoom(), block++);
        if (n < 0) {
            // Never a part of the file: a save would write it over the whole.
            const int error = errno;
            LOG << "Unable to read " << job->path << ", errno: " << error;
            report_unreadable(job->path, error);
            close(fd);
            job->storage.reset();
            return;
        }
        if (n == 0) break;
        job->bytes_read += static_cast<uint64_t>(n);
        decode(static_cast<size_t>(n), false);
    }
    close(fd);
    if (job->cancelled) return;
    // Flushes what the decoder still holds and makes detect() settle the line ending if no break
    // has turned up.
    decode(0, true);
    storage.endAppend();
    storage.setEncoding(static_cast<uint32_t>(decoder.encoding()));
    // 0 stands for no loss; otherwise the encoding that lost characters is recorded.
    storage.setDecodeLoss(decoder.lostCharacters() ? decoder.encoding() : 0);
}

void post_finish(file_load_job* job) {
    px_post_callback([](void* arg) { finish_file_load(static_cast<file_load_job*>(arg)); }, job, 0);
}

void file_read_thread(file_load_job* job) {
    set_thread_name("file_read_thread");
    for (;;) {
        process_read_data(job);
        // From here on the UI thread may delete the job at any moment, so the loop does not touch
        // it again before picking another.
        post_finish(job);
        file_load_queue& q = queue();
        critical_section_lock hold(q.lock);
        if (q.waiting.empty()) {
            // Lowered under the same lock that found the queue empty. Otherwise load() could still
            // count this worker, queue its job and leave it with nobody to take it.
            --q.running;
            return;
        }
        job = q.waiting.front();
        q.waiting.erase(q.waiting.begin());
    }
}

// Under the queue's lock.
void start_worker(file_load_job* job) {
    // Counted before the thread runs, so that the next check against allowed already includes it.
    ++queue().running;
    std::thread(file_read_thread, job).detach();
}

}  // namespace

void finish_file_load(file_load_job* job) {
    // The source may be destroyed once its job is cancelled, so its pointer is used only inside
    // this branch.
    if (!job->cancelled) {
        FileBufferSource* source = job->source;
        if (job->stat_state != 0) source->setFileInfo(job->stat_state == 2, job->info);
        // Cleared before loadFinished, so that code called from there cannot reach a job that is
        // about to be deleted.
        source->job_ = nullptr;
        job->buffer->loadFinished(std::move(job->storage));
    }
    // A cancelled job's storage goes here, on the UI thread.
    delete job;
    // Comes after the delete, so a count of zero means that no job is left.
    --g_pending;
}

void start_file_loading() {
    file_load_queue& q = queue();
    critical_section_lock hold(q.lock);
    // Later calls do nothing. With five jobs waiting, the first call starts two workers; the other
    // three jobs stay queued until a worker is free.
    if (q.allowed != 0) return;
    q.allowed = kWorkers;
    for (int32_t i = 0; i < kStartWorkers && !q.waiting.empty(); ++i) {
        file_load_job* job = q.waiting.front();
        q.waiting.erase(q.waiting.begin());
        start_worker(job);
    }
}

std::string last_used_folder() {
    file_load_queue& q = queue();
    critical_section_lock hold(q.lock);
    return q.last_folder;
}

void set_file_read_hook(file_read_hook hook) { g_read_hook.store(hook); }

int32_t file_loads_pending() { return g_pending.load(); }

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path becomes the name.
// The name is cut from path_, not from the moved parameter, so path_ must be declared before
// name_.
FileBufferSource::FileBufferSource(std::string path, int32_t encoding)
    : path_(std::move(path)), name_(path_.substr(path_.rfind('/') + 1)), encoding_(encoding) {}

// The job holds a plain pointer to this source, so a load still under way must be cancelled first.
FileBufferSource::~FileBufferSource() { cancelLoad(); }

void FileBufferSource::load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) {
    if (job_) cancelLoad();
    auto* job = new file_load_job;
    ++g_pending;
    job->source = this;
    job->path = path_;
    job->encoding = encoding_;
    job->fallback_encoding = buffer->fallbackEncoding();
    job->buffer = SP<TextBuffer>(buffer);
    job->storage = std::move(storage);
    // The callback and the preset text serve one load. They are moved into the job and reset here,
    // so a later load reads the file unless they are set again.
    job->first_line = std::move(first_line_);
    first_line_ = nullptr;
    job->has_preset_text = has_preset_text_;
    job->preset_text = std::move(preset_text_);
    has_preset_text_ = false;
    preset_text_.clear();
    job_ = job;
    // Bypasses the queue and finishes before returning, so job_ is null again unless the finish
    // began another load.
    if (load_synchronously_) {
        process_read_data(job);
        finish_file_load(job);
        return;
    }
    file_load_queue& q = queue();
    critical_section_lock hold(q.lock);
    if (q.running < q.allowed) {
        start_worker(job);
    } else {
        q.waiting.push_back(job);
    }
}

void FileBufferSource::cancelLoad() {
    if (!job_) return;
    file_load_job* job = job_;
    job_ = nullptr;
    // Also covers a job that is already read and whose finish is posted: finish_file_load then
    // drops the result.
    job->cancelled = true;
    file_load_queue& q = queue();
    critical_section_lock hold(q.lock);
    // A job that never started is finished from here; a running one ends at its next block.
    auto it = std::find(q.waiting.begin(), q.waiting.end(), job);
    // Posted just for a job still waiting. A running one is posted by its worker, and a second
    // post would delete it twice.
    if (it != q.waiting.end()) {
        q.waiting.erase(it);
        post_finish(job);
    }
}

float FileBufferSource::progress() const {
    if (!job_) return 0.0f;
    const uint64_t size = job_->file_size;
    if (size == 0) return 0.0f;
    // Capped because the file can grow after its size was taken. 50 of 200 bytes give 0.25.
    return std::min(1.0f, static_cast<float>(job_->bytes_read) / static_cast<float>(size));
}

std::unique_ptr<OutStream> FileBufferSource::openOutStream(int32_t atomic, int32_t clear_read_only) {
    // The callback captures this source, so the source has to outlive the stream's use of it.
    return std::make_unique<FileOutStream>([this] { resetChanged(); }, path_, atomic, clear_read_only);
}

void FileBufferSource::prioritize() {
    file_load_queue& q = queue();
    critical_section_lock hold(q.lock);
    const size_t slash = path_.rfind('/');
    // Remembered even when no load is pending. "/a/b.txt" gives "/a", and "/b.txt" keeps the slash
    // as "/".
    if (slash != std::string::npos) q.last_folder = path_.substr(0, slash == 0 ? 1 : slash);
    if (!job_) return;
    // A job that is already running is not in the list, so there is nothing to move.
    auto it = std::find(q.waiting.begin(), q.waiting.end(), job_);
    if (it != q.waiting.end() && it != q.waiting.begin()) {
        q.waiting.erase(it);
        q.waiting.insert(q.waiting.begin(), job_);
    }
}

void FileBufferSource::resetChanged() {
    file_info info;
    if (stat_file(path_.c_str(), info)) {
        setFileInfo(true, info);
    } else {
        LOG << "unable to reset file info";
        // Marks the file as not found by stat; the earlier file_info_ stays as it was.
        file_state_ = 1;
    }
}

void FileBufferSource::setFileInfo(bool known, const file_info& info) {
    if (!known) {
        file_state_ = 1;
        return;
    }
    file_state_ = 2;
    file_info_ = info;
    // The incoming path is a view of a string owned elsewhere, such as the job's, which is deleted
    // soon after; it is pointed at this source's own path instead.
    file_info_.path = substring(path_);
}

// Takes over state and flags unchanged, but redirects the path view for the same reason as
// setFileInfo.
void FileBufferSource::copyFileInfo(int32_t state, const file_info& info, uint32_t flags) {
    file_state_ = state;
    file_info_ = info;
    file_info_.path = substring(path_);
    file_flags_ = flags;
}

void FileBufferSource::setPresetText(substring utf8) {
    preset_text_ = utf8_to_utf32(utf8);
    // A separate flag, so that an empty preset text still takes the place of reading the file.
    has_preset_text_ = true;
}
