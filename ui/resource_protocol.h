// The "res://" URL protocol: URLs that name a resource path of the resource tree, such as
// "res://Packages/Default/x.png", read through the resource loader.

#pragma once

#include <cstdint>

#include "core/inline_buffer.h"
#include "core/io/async_file_system.h"
#include "core/io/url_registry.h"
#include "core/substring.h"

class resource_loader;

// "res://" followed by a resource path. The loader's refusal of paths that would leave a mount
// ("..", absolute and empty components) holds for every URL. The application registers it at
// start-up.
class resource_protocol : public url_protocol {
public:
    explicit resource_protocol(resource_loader* loader) : loader_(loader) {}
    const char* prefix() override { return "res://"; }
    bool read(substring url, inline_buffer& out, uint64_t limit) override;
    void read_async(substring url, read_file_callback* callback, uint64_t limit) override;
    // The file on disk that holds the resource.
    bool to_local_path(substring url, inline_buffer& out) override;

private:
    resource_loader* loader_;  // not owned
};
