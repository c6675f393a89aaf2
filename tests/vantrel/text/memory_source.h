/*
 * Saves end up in a string that the test owns. Opening a stream counts the attempt and clears the
 * list of writes, the stream gathers bytes in its own buffer, and only a successful finish puts
 * them into the memory_file. Source and stream share one raw pointer to that file, so it must
 * outlive both. The two flags make opening or finishing fail on demand.
 */
#pragma once

// A buffer source over a string "file", for the save tests, and a notification target that
// keeps what it is told.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/text/buffer_source.h"
#include "vantrel/text/notification_target.h"

struct memory_file {
    std::string bytes;
    std::vector<size_t> writes;  // the size of every write of the last save
    int32_t opened = 0;
    bool can_open = true;
    bool finish_ok = true;
};

class memory_out_stream : public OutStream {
public:
    explicit memory_out_stream(memory_file* file) : file_(file) {}
    size_t write(const void* bytes, size_t count) override {
        pending_.append(static_cast<const char*>(bytes), count);
        file_->writes.push_back(count);
        return count;
    }
    bool finish(std::string& message, int32_t& code) override {
        if (!file_->finish_ok) {
            message = "disk full";
            code = 4;
            return false;
        }
        // Replaces the old contents whole, so a save that fails or is dropped before this point
        // leaves the previous bytes in place.
        file_->bytes = pending_;
        return true;
    }

private:
    memory_file* file_;
    std::string pending_;
};

class memory_source : public BufferSource {
public:
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole path becomes the name;
    // "/mem/file.txt" gives "file.txt". path_ must stay declared before name_, which is built from
    // it.
    explicit memory_source(memory_file* file, std::string path = "/mem/file.txt")
        : file_(file), path_(std::move(path)), name_(path_.substr(path_.rfind('/') + 1)) {}
    const std::string& path() const override { return path_; }
    const std::string& name() const override { return name_; }
    int32_t encoding() const override { return encoding_; }
    void setEncoding(int32_t index) override { encoding_ = index; }
    void load(TextBuffer*, std::unique_ptr<TokenStorage>) override {}
    void cancelLoad() override {}
    float progress() const override { return 0; }
    std::unique_ptr<OutStream> openOutStream(int32_t, int32_t) override {
        ++file_->opened;
        file_->writes.clear();
        if (!file_->can_open) return nullptr;
        return std::make_unique<memory_out_stream>(file_);
    }
    void prioritize() override {}

private:
    memory_file* file_;
    std::string path_, name_;
    int32_t encoding_ = 0;
};

struct recorded_messages : notification_target {
    // The destructor sets the target to null, not back to an earlier one, so two of these must not
    // overlap.
    recorded_messages() { set_notification_target(this); }
    ~recorded_messages() override { set_notification_target(nullptr); }
    void errorMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};
