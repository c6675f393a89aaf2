#include "core/io/url_registry.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file.h"

namespace {

struct registered_protocol {
    substring prefix;
    url_protocol* protocol;
};

struct registry {
    std::vector<registered_protocol> entries;
    ~registry() {
        for (auto& e : entries) delete e.protocol;
    }
};

registry& protocols() {
    static registry r;
    return r;
}

url_protocol* protocol_for(substring url) {
    // The size test comes first so that memcmp never reads past the end of a short URL.
    for (auto& e : protocols().entries)
        if (url.size() >= e.prefix.size() && std::memcmp(url.data(), e.prefix.data(), e.prefix.size()) == 0)
            return e.protocol;
    return nullptr;
}

substring after_prefix(substring url, const char* prefix) { return url.substr(std::strlen(prefix)); }

}  // namespace

void url_registry::register_protocol(url_protocol* protocol) {
    if (!protocol) return;
    protocols().entries.push_back({substring(protocol->prefix()), protocol});
}

bool url_registry::read(substring url, inline_buffer& out, uint64_t limit) {
    url_protocol* p = protocol_for(url);
    return p && p->read(url, out, limit);
}

void url_registry::read_async(substring url, read_file_callback* callback, uint64_t limit) {
    if (url_protocol* p = protocol_for(url)) {
        p->read_async(url, callback, limit);
        return;
    }
    // Ownership came with the call, so the callback is deleted here after both failure calls.
    if (!callback) return;
    callback->async_file_read(url, nullptr, 0);
    callback->file_read(url, nullptr, 0);
    delete callback;
}

bool url_registry::to_local_path(substring url, inline_buffer& out) {
    url_protocol* p = protocol_for(url);
    return p && p->to_local_path(url, out);
}

void url_registry::clear() {
    // Emptying the list before the deletions keeps the registry's destructor from deleting the
    // same protocols again.
    std::vector<registered_protocol> entries = std::move(protocols().entries);
    protocols().entries.clear();
    for (auto& e : entries) delete e.protocol;
}

bool read_url_to_malloc(const char* url, void*& data, uint64_t& size) {
    inline_buffer scratch;
    if (!url_registry::read(substring(url), scratch, default_read_limit)) return false;
    // malloc(0) may return null, which would make an empty file look like a failed allocation.
    void* block = std::malloc(scratch.size() ? scratch.size() : 1);
    if (!block) return false;
    if (scratch.size()) std::memcpy(block, scratch.data(), scratch.size());
    data = block;
    size = scratch.size();
    return true;
}

bool file_protocol::read(substring url, inline_buffer& out, uint64_t limit) {
    std::string path = after_prefix(url, prefix()).str();
    return read_file(path.c_str(), out, limit);
}

void file_protocol::read_async(substring url, read_file_callback* callback, uint64_t limit) {
    fs_->read_file_async(after_prefix(url, prefix()), callback, limit, 0);
}

bool file_protocol::to_local_path(substring url, inline_buffer& out) {
    substring path = after_prefix(url, prefix());
    // The path is appended: with 3 bytes in out and a 5-byte path, out grows to 8.
    size_t at = out.size();
    out.resize(at + path.size());
    if (!path.empty()) std::memcpy(out.data() + at, path.data(), path.size());
    return true;
}
