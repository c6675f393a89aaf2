// A crawl worker for the crawler's tests: the record of a file holds one symbol, the file's
// content; a file whose content is "hang" never finishes, one holding "die" ends the worker.
#include <cstring>
#include <string>

#include "core/file.h"
#include "core/process.h"
#include "core/thread.h"
#include "quillet_text/index/crawl_block.h"
#include "quillet_text/index/index_record.h"

int main(int argc, char** argv) {
    if (argc != 3 || strcmp(argv[1], "--crawl") != 0) return 1;
    run_crawl_worker(argv[2], [](const char* path, std::string& out) {
        std::string text;
        read_file(path, text);
        if (text == "hang")
            for (;;) sleep_ms(1000);
        if (text == "die") exit_process(3);
        file_info info;
        index_record_header h{index_record_unknown, index_record_unknown, 0};
        if (stat_file(path, info)) h = {uint64_t(info.size), uint64_t(info.modification_time), 0};
        h.stamp = index_record_stamp(0x1200, 0);
        append_index_record(out, h, {{0, 0, text}});
    });
    return 0;
}
