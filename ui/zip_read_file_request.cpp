#include "ui/zip_read_file_request.h"

void zip_read_file_request::run(io_worker_context& context) {
    char* block = nullptr;
    uint64_t size = 0;
    zip->read_to_block(path, block, size, limit);
    deliver(context, block, size);
}
