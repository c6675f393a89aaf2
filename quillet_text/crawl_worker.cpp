/*
 * Runs the symbol index's crawl in a process of its own. The entry point sets up the paths and the
 * platform layer, then starts a package loader and enters the message loop. Once the packages are
 * loaded, the loader passes each job's path to crawl_file and afterwards quits the loop, which
 * lets the entry point return. The text environment is built while loading, when the resources
 * have been scanned, and every job uses that same one.
 */
#include "quillet_text/crawl_worker.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/file.h"
#include "core/log.h"
#include "core/process.h"
#include "core/utf.h"
#include "px/platform.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/base_app_loader.h"
#include "quillet_text/index/crawl_block.h"
#include "quillet_text/index/index_record.h"
#include "quillet_text/symbol_parser.h"
#include "ui/catalogue.h"
#include "ui/error_reporter.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_environment.h"

namespace {

// 4 * 1024 * 1024 = 4194304 bytes. The limit is inclusive: a file of exactly this size is still
// read.
constexpr uint64_t largest_indexed_file = 0x400000;

bool yields_no_symbols(const std::string& syntax) {
    return syntax == plain_text_syntax_path || syntax == "Packages/JavaScript/JSON.quillet-syntax" ||
           syntax == "Packages/YAML/YAML.quillet-syntax";
}

// Errors of a process nobody sees go to the log only.
class log_errors : public error_reporter {
public:
    void error_message(const std::string& message) override { LOG << message; }
};

// The editor's package loading, reduced to what symbols need; runs the jobs once it is ready.
class crawl_app_loader : public base_app_loader {
public:
    crawl_app_loader(const loader_paths& paths, std::string block_name)
        : base_app_loader(paths, &errors_), block_name_(std::move(block_name)) {}
    // The environment was built on the base loader's resources, so it is released while the base
    // still exists.
    ~crawl_app_loader() override { text_.reset(); }

    void read_state_files() override {}
    void archive_packages_found(const std::vector<std::string>&) override {}
    void resources_scanned() override {
        // Both tests keep the existing objects if the scan is reported again; replacing the
        // environment would pull it from under a crawl that uses it.
        if (!NotificationManager::exists()) NotificationManager::setInstance(new NotificationManager(true));
        if (!text_) text_ = std::make_unique<TextEnvironment>(&resources(), settings_files(), nullptr, nullptr);
    }
    void global_settings_loaded() override {}
    void ready() override {
        // A second call must not start another run on the same block.
        if (started_) return;
        started_ = true;
        // The callback dereferences text_, so resources_scanned has to come before ready.
        run_crawl_worker(block_name_.c_str(),
                         [this](const char* path, std::string& out) { crawl_file(*text_, path, out); });
        px_quit();
    }

private:
    log_errors errors_;
    std::string block_name_;
    std::unique_ptr<TextEnvironment> text_;
    bool started_ = false;
};

}  // namespace

void crawl_file(TextEnvironment& text, const char* path, std::string& out) {
    // A path that can't be examined, or is a directory, keeps both unknown marks in its record.
    index_record_header header{index_record_unknown, index_record_unknown,
                               index_record_stamp(text.syntaxManager()->get(), text.metaInfoManager()->get())};
    std::vector<indexed_symbol> symbols;
    file_info info;
    if (stat_file(path, info) && !info.is_directory()) {
        header.size = static_cast<uint64_t>(info.size);
        header.modification_time = static_cast<uint64_t>(info.modification_time);
    }
    std::string bytes;
    // The size is tested before the read, so a file over the limit is not loaded at all.
    if (header.size >= 1 && header.size <= largest_indexed_file && read_file(path, bytes, largest_indexed_file)) {
        std::string syntax = text.syntaxManager()->findSyntaxForFile(substring(path));
        std::u32string characters = utf8_to_utf32(substring(bytes));
        if (syntax == plain_text_syntax_path) {
            // For "#!/bin/sh", a newline and more text, end is 9 and first holds those nine
            // characters. Without a newline end is npos and substr takes the whole text.
            const size_t end = characters.find(U'\n');
            const std::u32string first = characters.substr(0, end);
            std::string by_line =
                text.syntaxManager()->findSyntaxForFirstLine(usubstring(first.data(), first.data() + first.size()));
            if (!by_line.empty()) syntax = by_line;
        }
        if (!yields_no_symbols(syntax)) {
            SP<TextBuffer> buffer = text.createBuffer();
            buffer->storage().setSyntax(text.syntaxLoader()->getSyntax(syntax));
            buffer->insertCharacters(0, characters, true);
            symbol_parser parser(*text.metaInfoManager());
            std::vector<symbol_entry> found;
            extract_index_symbols(*buffer, parser, found);
            // Rows and columns are stored because the buffer that gives offsets their meaning ends
            // with this block. The names are moved out, leaving the entries of found spent.
            for (symbol_entry& s : found) {
                int32_t row = 0, column = 0;
                buffer->rowcol(s.region.a, row, column);
                symbols.push_back({static_cast<uint32_t>(row), static_cast<uint32_t>(column), std::move(s.name)});
            }
        }
    }
    // Reached on every path, so a file that is unreadable or has no symbols still gets its record.
    append_index_record(out, header, symbols);
}

int crawl_worker_main(int32_t argc, char** argv, px_backend* backend) {
    // This check is also what makes reading argv[2] below valid.
    if (argc != 3 || strcmp(argv[1], "--crawl") != 0) return 1;
    lower_process_priority();
    init_app_paths(argc, argv, "Quillet Text 3");
    watch_folders = false;
    if (!px_init(backend, "Quillet Text", "com.quillettext.three", px_init_no_windows)) {
        fputs("Unable to init px\n", stderr);
        return 1;
    }
    loader_paths paths;
    paths.io_worker_count = 1;
    paths.executable = get_executable_path();
    paths.executable_folder = get_executable_folder();
    paths.data = get_data_path();
    paths.packages = get_packages_path();
    paths.cache = get_cache_path();
    paths.default_ignored_packages = {"Dudived"};
    {
        // The inner scope destroys the loader, and the environment with it, before the
        // notification manager goes.
        crawl_app_loader loader(paths, argv[2]);
        if (!loader.init()) return 1;
        px_run();
    }
    NotificationManager::destroyInstance();
    return 0;
}
