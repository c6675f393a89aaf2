/*
 * Gives the asynchronous read a synchronous default: on_data gets the bytes before the call
 * returns, and on_done is posted to run later.
 */
#include "vantrel/text/syntax/package_resources.h"

#include <utility>

#include "core/ui_post.h"

void package_resources::read_resource_async(substring path, uint64_t limit,
                                            std::function<void(const inline_buffer*)> on_data,
                                            std::function<void()> on_done) {
    // The buffer lives in this frame, so on_data must not keep the pointer.
    inline_buffer data;
    on_data(read_resource(path, data, limit) ? &data : nullptr);
    px_post_function(std::move(on_done), 0);
}
