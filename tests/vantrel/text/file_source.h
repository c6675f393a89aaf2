#pragma once

// A buffer source over a real file, reading and decoding it the way the editor's file source
// does (blocks through the decoder, line endings detected on the first block and made LF), but
// on the calling thread: at once, or when the test calls deliver().

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/file.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_decoder.h"
#include "vantrel/text/token_storage.h"

class file_out_stream : public OutStream {
public:
    explicit file_out_stream(std::string path) : path_(std::move(path)) {}
    size_t write(const void* bytes, size_t count) override {
        bytes_.append(static_cast<const char*>(bytes), count);
        return count;
    }
    bool finish(std::string& message, int32_t& code) override {
        if (write_file(path_.c_str(), bytes_.data(), bytes_.size(), write_atomic)) return true;
        message = "unable to write " + path_;
        code = 4;
        return false;
    }

private:
    std::string path_;
    std::string bytes_;
};

class test_file_source : public BufferSource {
public:
    explicit test_file_source(std::string path, int32_t encoding = 0, bool at_once = true)
        : path_(std::move(path)), name_(path_.substr(path_.rfind('/') + 1)), encoding_(encoding), at_once_(at_once) {}

    const std::string& path() const override { return path_; }
    const std::string& name() const override { return name_; }
    int32_t encoding() const override { return encoding_; }
    void setEncoding(int32_t index) override { encoding_ = index; }
    void load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) override {
        ++loads;
        buffer_ = buffer;
        if (!path_.empty() && !read(*storage, buffer->fallbackEncoding())) storage.reset();
        pending_ = std::move(storage);
        has_pending_ = true;
        if (at_once_) deliver();
    }
    void cancelLoad() override {
        ++cancels;
        if (cancelled_out) ++*cancelled_out;
        has_pending_ = false;
        pending_.reset();
    }
    float progress() const override { return 0.5f; }
    std::unique_ptr<OutStream> openOutStream(int32_t, int32_t) override {
        return std::make_unique<file_out_stream>(path_);
    }
    void prioritize() override {}

    // Hands the finished load to the buffer; false when none is waiting.
    bool deliver() {
        if (!has_pending_) return false;
        has_pending_ = false;
        buffer_->loadFinished(std::move(pending_));
        return true;
    }

    // A file larger than this fails to load, as one over the editor's limit does.
    size_t size_limit = SIZE_MAX;
    int32_t loads = 0, cancels = 0;
    int32_t* cancelled_out = nullptr;  // also counts there, for a source the buffer may delete

private:
    // Reads the file block by block into the decoder, so that no copy of the whole file is
    // held while its text goes into the storage.
    bool read(TokenStorage& storage, int32_t fallback) {
        FILE* file = std::fopen(path_.c_str(), "rb");
        if (!file) return false;
        struct stat info;
        if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) ||
            static_cast<uint64_t>(info.st_size) > size_limit) {
            std::fclose(file);
            return false;
        }
        TextDecoder decoder(encoding_, fallback);
        int32_t state = 0;
        bool first = true;
        std::u32string text;
        auto append = [&] {
            usubstring out = decoder.output();
            text.assign(out.begin(), out.end());
            if (first)
                storage.setLineEnding(
                    static_cast<uint32_t>(detect_line_ending(text, static_cast<int32_t>(storage.lineEnding()))));
            first = false;
            char32_t* end = normalise_line_endings(text.data(), text.data() + text.size(), state);
            storage.append(usubstring(text.data(), end));
        };
        for (bool final = false; !final;) {
            const size_t n = std::fread(decoder.input(), 1, decoder.inputRoom(), file);
            if (n == 0 && std::ferror(file)) {
                std::fclose(file);
                return false;
            }
            final = n == 0;
            int32_t rc = decoder.decode(n, final);
            append();
            while (rc == TextDecoder::output_full) {
                rc = decoder.decode(0, final);
                append();
            }
        }
        std::fclose(file);
        storage.endAppend();
        storage.setEncoding(static_cast<uint32_t>(decoder.encoding()));
        storage.setDecodeLoss(decoder.lostCharacters() ? decoder.encoding() : 0);
        return true;
    }

    std::string path_, name_;
    int32_t encoding_;
    bool at_once_;
    TextBuffer* buffer_ = nullptr;
    std::unique_ptr<TokenStorage> pending_;
    bool has_pending_ = false;
};
