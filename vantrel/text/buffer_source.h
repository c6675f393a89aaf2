// Where a text buffer's text comes from and goes to: the buffer owns its source, which loads
// the file into a fresh token storage on a worker thread and opens the output stream a save
// writes through. The editor's file source implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TextBuffer;
class TokenStorage;

// The bytes of one save. write failures are remembered and reported by finish.
class OutStream {
public:
    virtual ~OutStream() = default;
    // The number of bytes written.
    virtual size_t write(const void* bytes, size_t count) = 0;
    // True when the text was saved; otherwise a message for the user and a result code.
    virtual bool finish(std::string& message, int32_t& code) = 0;
};

class BufferSource {
public:
    virtual ~BufferSource() = default;
    // Empty when the source has no file.
    virtual const std::string& path() const = 0;
    virtual const std::string& name() const = 0;
    // The requested encoding index; 0 asks for detection.
    virtual int32_t encoding() const = 0;
    virtual void setEncoding(int32_t index) = 0;
    // Starts reading into the storage; the source later calls TextBuffer::loadFinished on the UI
    // thread, with the storage or with none. A source that loads at once may call it before
    // load returns.
    virtual void load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) = 0;
    // Detaches a running load and cancels it: its storage never reaches the buffer.
    virtual void cancelLoad() = 0;
    virtual float progress() const = 0;
    // None when no stream can be opened.
    virtual std::unique_ptr<OutStream> openOutStream(int32_t atomic, int32_t clear_read_only) = 0;
    virtual void prioritize() = 0;
};
