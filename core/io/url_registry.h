// URL protocols and the process-wide registry that reads the file a URL names.
#pragma once

#include <cstdint>

#include "core/inline_buffer.h"
#include "core/io/async_file_system.h"
#include "core/substring.h"

// Reads the file a URL names, whether it lies on disk or inside a package.
class url_protocol {
public:
    virtual ~url_protocol() = default;
    // The prefix, a literal that outlives the registration.
    virtual const char* prefix() = 0;
    virtual bool read(substring url, inline_buffer& out, uint64_t limit) = 0;
    // Takes ownership of the callback.
    virtual void read_async(substring url, read_file_callback* callback, uint64_t limit) = 0;
    virtual bool to_local_path(substring url, inline_buffer& out) = 0;
};

// The process-wide list of protocols, in order of registration; the first whose prefix begins a
// URL (bytes compared exactly) answers it. Registered during start-up, then only read.
class url_registry {
public:
    // The registry owns the protocol from then on.
    static void register_protocol(url_protocol* protocol);
    static bool read(substring url, inline_buffer& out, uint64_t limit);
    // With no matching prefix both failure calls run at once on this thread.
    static void read_async(substring url, read_file_callback* callback, uint64_t limit);
    static bool to_local_path(substring url, inline_buffer& out);
    // Deletes every protocol.
    static void clear();
};

// Reads a URL of at most 16 MiB into a malloc block the caller frees.
bool read_url_to_malloc(const char* url, void*& data, uint64_t& size);

// "file://" followed by an internal path.
class file_protocol : public url_protocol {
public:
    explicit file_protocol(async_file_system* fs) : fs_(fs) {}
    const char* prefix() override { return "file://"; }
    bool read(substring url, inline_buffer& out, uint64_t limit) override;
    void read_async(substring url, read_file_callback* callback, uint64_t limit) override;
    bool to_local_path(substring url, inline_buffer& out) override;

private:
    async_file_system* fs_;  // not owned
};
