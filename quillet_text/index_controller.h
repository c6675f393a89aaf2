// index_controller: one window's symbol index. It watches the window's folders, the index
// settings and the loaded syntaxes and preferences, starts a crawl a second after the last
// change, and after each crawl builds a fresh symbol table on a thread of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/path_pattern.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "quillet_text/index/crawler.h"
#include "quillet_text/index/symbol_table.h"
#include "quillet_text/task_progress_list.h"

class folder_list;
class MetaInfoManager;
class SyntaxManager;

// A definition of a symbol as the window shows it.
struct index_symbol_location {
    std::string path;          // the file as crawled: folder path, "/", relative path
    std::string display_path;  // relative path, after the folder's name when the window has several
    uint32_t row = 0;          // 0-based
    uint32_t column = 0;       // 0-based, in characters
};

// What the controller's crawls run on; the defaults are the program's own.
struct index_services {
    SP<crawl_storage> storage;   // null: the process's storage under the local data folder
    std::string worker_program;  // empty: index_worker_program()
    // Posts fn to the UI queue after delay_ms (tests drive it themselves).
    std::function<void(std::function<void()>, int32_t)> post_delayed;
};

// The program crawls start as their workers; the editor's main sets it to itself. While it is
// empty (a test process, whose own program is the test binary) windows crawl nothing.
void set_index_worker_program(const std::string& path);
const std::string& index_worker_program();

class index_controller : public ref_counted {
public:
    index_controller(task_progress_list* tasks, SP<settings> window_settings, SyntaxManager* syntaxes,
                     MetaInfoManager* meta_info, index_services services = {});
    ~index_controller() override;

    void set_folder_list(folder_list* list);
    // Ends the running crawl (its table is never built); wait: give its workers a moment to end.
    void stop(bool wait);

    // The installed table, or null (none yet, folders replaced, or indexing off).
    const symbol_table* table() const { return table_.get(); }
    // Every definition of exactly that name in the installed table, in the order indexed.
    std::vector<index_symbol_location> lookup_symbol(const std::string& name) const;

    bool enabled() const { return enabled_; }
    int32_t crawls_started() const { return crawls_started_; }
    const crawler* current_crawler() const { return crawler_.get(); }

private:
    class progress_entry;
    void refresh();
    void folders_changed();
    void settings_changed();
    void set_enabled(bool on);
    void set_patterns(std::vector<path_pattern> include, std::vector<path_pattern> exclude);
    void start_crawl(SP<crawler> c, SP<folder_list> list);
    void crawl_done(SP<crawler> c, SP<folder_list> list);
    void install_table(std::shared_ptr<symbol_table> table, SP<crawler> c);
    uint64_t stamp() const;
    int64_t setting_integer(const char* key, int64_t fallback) const;
    void post(std::function<void()> fn, int32_t delay_ms);

    SP<crawler> crawler_;
    std::unique_ptr<progress_entry> progress_;
    std::shared_ptr<symbol_table> table_;
    SP<folder_list> folders_;
    SP<task_progress_list> tasks_;
    SP<settings> settings_;
    SyntaxManager* syntaxes_;
    MetaInfoManager* meta_info_;
    bool enabled_ = true;
    path_filter filter_;
    observer summaries_;
    index_services services_;
    int32_t crawls_started_ = 0;
};
