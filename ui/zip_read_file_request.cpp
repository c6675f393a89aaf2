#include "ui/zip_read_file_request.h"

namespace {

class zip_read_file_result : public result_helper {
public:
    zip_read_file_result(SP<zip_read_file_request> request, char* block, uint64_t size)
        : request_(std::move(request)), block_(block), size_(size) {}
    ~zip_read_file_result() override { delete[] block_; }
    void deliver_async() override { request_->callback->async_file_read(request_->name, block_, size_); }
    void deliver_main() override {
        request_->callback->file_read(request_->name, block_, size_);
        delete request_->callback;
        request_->callback = nullptr;
    }

private:
    SP<zip_read_file_request> request_;
    char* block_;
    uint64_t size_;
};

}  // namespace

void zip_read_file_request::run(io_worker_context& context) {
    char* block = nullptr;
    uint64_t size = 0;
    zip->read_to_block(name, block, size, limit);
    result_helper::post(context, new zip_read_file_result(SP<zip_read_file_request>(this), block, size));
}
