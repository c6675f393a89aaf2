// An io request that reads one archive entry.
#pragma once

#include <cstdint>

#include "core/io/io_requests.h"
#include "ui/zip_catalogue.h"

// Reads one archive entry on an io worker and delivers it as a file read: the callback (owned)
// gets the entry name and the bytes first on the async runner thread, then on the UI thread;
// null and 0 on failure.
class zip_read_file_request : public read_file_request {
public:
    zip_read_file_request(SP<zip_catalogue> zip, substring name, uint64_t limit, read_file_callback* callback)
        : read_file_request(name, limit, callback), zip(std::move(zip)) {}
    void run(io_worker_context& context) override;

    SP<zip_catalogue> zip;
};
