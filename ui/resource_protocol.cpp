#include "ui/resource_protocol.h"

#include <cstring>

#include "ui/resource_loader.h"

namespace {

substring resource_path(substring url, const char* prefix) { return url.substr(std::strlen(prefix)); }

}  // namespace

bool resource_protocol::read(substring url, inline_buffer& out, uint64_t limit) {
    return loader_->read_resource(resource_path(url, prefix()), out, limit);
}

void resource_protocol::read_async(substring url, read_file_callback* callback, uint64_t limit) {
    loader_->read_resource_async(resource_path(url, prefix()), callback, limit);
}

bool resource_protocol::to_local_path(substring url, inline_buffer& out) {
    return loader_->get_file_path(resource_path(url, prefix()), out);
}
