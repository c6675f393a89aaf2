#pragma once

#include <cstdint>
#include <string>

#include "core/io/io_requests.h"
#include "ui/zip_catalogue.h"

// Reads one archive entry on an io worker; the callback (owned) gets the entry name and the
// bytes first on the async runner thread, then on the UI thread; null and 0 on failure.
class zip_read_file_request : public io_request {
public:
    zip_read_file_request(SP<zip_catalogue> zip, substring name, uint64_t limit, read_file_callback* callback)
        : zip(std::move(zip)), name(name.str()), limit(limit), callback(callback) {}
    ~zip_read_file_request() override { delete callback; }
    void run(io_worker_context& context) override;

    SP<zip_catalogue> zip;
    std::string name;
    uint64_t limit;
    read_file_callback* callback;
};
