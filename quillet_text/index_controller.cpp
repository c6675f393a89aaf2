/*
 * Turns changes in a window's folders, settings and syntaxes into crawls, and finished crawls into
 * a symbol table that lookups read. A change ends the current crawl and creates a new crawler,
 * which a delayed post starts; crawler_ names the current one, so an outdated post recognises
 * itself and returns. When the crawl is done, a detached thread reads the records from the
 * crawler's storage into a new table and posts it back to be installed. The posted functions, the
 * thread and the folder list's callback hold counted references, which keep the controller alive
 * meanwhile.
 */
#include "quillet_text/index_controller.h"

#include <cmath>
#include <thread>

#include "core/log.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/index/index_record.h"
#include "ui/catalogue.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"

namespace {

constexpr int32_t crawl_delay_ms = 1000;
constexpr int64_t default_sanity_limit = 524288;

// Stops at the first entry that is not a string and keeps those before it: "*.cpp", 5, "*.h" gives
// just *.cpp. A missing or non-array value gives an empty list.
std::vector<path_pattern> pattern_list(const value* v) {
    std::vector<path_pattern> out;
    if (!v || !v->is_array()) return out;
    for (const value& e : v->as_array()) {
        if (!e.is_string()) break;
        out.emplace_back(substring(e.as_string()));
    }
    return out;
}

std::string& worker_program_slot() {
    // Built on first use, so setting the program does not depend on the order in which static
    // objects are initialised.
    static std::string path;
    return path;
}

}  // namespace

void set_index_worker_program(const std::string& path) { worker_program_slot() = path; }
const std::string& index_worker_program() { return worker_program_slot(); }

// The crawl's line in the window's task list.
class index_controller::progress_entry : public task_progress {
public:
    explicit progress_entry(SP<crawler> c) : crawler_(std::move(c)) {}
    double progress() override { return crawler_->progress(); }
    std::string name() override { return crawler::progress_name(); }
    // Tells install_table whose entry is showing, so that it leaves a newer crawl's entry alone.
    crawler* owner() const { return crawler_.get(); }

private:
    SP<crawler> crawler_;
};

index_controller::index_controller(task_progress_list* tasks, SP<settings> window_settings, SyntaxManager* syntaxes,
                                   MetaInfoManager* meta_info, index_services services)
    : tasks_(tasks), settings_(std::move(window_settings)), syntaxes_(syntaxes), meta_info_(meta_info),
      services_(std::move(services)) {
    if (const value* v = settings_ ? settings_->get("index_files") : nullptr; v && v->is_bool())
        enabled_ = v->as_bool();
    if (settings_) {
        filter_.include = pattern_list(settings_->get("index_include_patterns"));
        filter_.exclude = pattern_list(settings_->get("index_exclude_patterns"));
        settings_->add_observer(this, [this] { settings_changed(); });
    }
    summaries_.set_callback([this] { refresh(); });
    if (syntaxes_) syntaxes_->add_listener(&summaries_);
    if (meta_info_) meta_info_->add_listener(&summaries_);
}

index_controller::~index_controller() {
    stop(false);
    if (settings_) settings_->remove_observers(this);
    if (folders_) folders_->on_contents_changed = nullptr;
}

void index_controller::post(std::function<void()> fn, int32_t delay_ms) {
    if (services_.post_delayed) services_.post_delayed(std::move(fn), delay_ms);
    else px_post_function(std::move(fn), delay_ms);
}

uint64_t index_controller::stamp() const {
    return index_record_stamp(syntaxes_ ? syntaxes_->get() : 0, meta_info_ ? meta_info_->get() : 0);
}

int64_t index_controller::setting_integer(const char* key, int64_t fallback) const {
    const value* v = settings_ ? settings_->get(key) : nullptr;
    if (!v) return fallback;
    if (v->is_int()) return v->as_int();
    // The bound keeps the cast inside the int64_t range, which ends near 9.22e18, because
    // converting a larger double is undefined. The fraction is cut: 2.9 gives 2 and -2.9 gives -2.
    if (v->is_double() && std::isfinite(v->as_double()) && std::fabs(v->as_double()) < 9e18)
        return static_cast<int64_t>(std::trunc(v->as_double()));
    return fallback;
}

// Replaces the watched list and drops the table built from the old one. No crawl begins here: the
// first comes with the new list's change callback or with a refresh. Null just detaches.
void index_controller::set_folder_list(folder_list* list) {
    if (folders_) folders_->on_contents_changed = nullptr;
    table_.reset();
    stop(false);
    folders_ = SP<folder_list>(list);
    if (!folders_) return;
    SP<index_controller> self(this);
    folder_list* raw = list;
    folders_->on_contents_changed = [self, raw] {
        // Ignores a call from a list that has since been replaced.
        if (self->folders_.get() == raw) self->folders_changed();
    };
}

void index_controller::stop(bool wait) {
    if (!crawler_) return;
    // The task list was given a raw pointer, so the entry is taken out before it is destroyed.
    if (progress_ && tasks_) tasks_->remove(progress_.get());
    crawler_->stop(wait);
    // Clearing crawler_ also cancels a start still waiting in the queue, since start_crawl
    // compares against it.
    crawler_ = nullptr;
    progress_.reset();
}

void index_controller::refresh() {
    if (folders_) folders_changed();
}

void index_controller::settings_changed() {
    const value* v = settings_->get("index_files");
    // A missing or non-boolean value counts as on. Both setters return early on an unchanged
    // value, so a change to some other setting starts no crawl.
    set_enabled(!(v && v->is_bool()) || v->as_bool());
    set_patterns(pattern_list(settings_->get("index_include_patterns")),
                 pattern_list(settings_->get("index_exclude_patterns")));
}

void index_controller::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        refresh();
    } else {
        stop(false);
        table_.reset();
    }
}

void index_controller::set_patterns(std::vector<path_pattern> include, std::vector<path_pattern> exclude) {
    if (include == filter_.include && exclude == filter_.exclude) return;
    filter_.include = std::move(include);
    filter_.exclude = std::move(exclude);
    refresh();
}

// Restarts the wait: with changes at 0 and 600 ms, the first crawler is stopped and its post finds
// a different crawler_, and the second starts at about 1600 ms. When indexing is off, or there is
// no worker program or no place for storage, the running crawl is stopped and no other follows.
void index_controller::folders_changed() {
    if (crawler_) stop(false);
    const std::string program = services_.worker_program.empty() ? index_worker_program() : services_.worker_program;
    if (!enabled_ || program.empty() || (!services_.storage && get_local_path().empty())) return;
    SP<crawl_storage> storage = services_.storage ? services_.storage : process_crawl_storage(get_local_path());
    crawler_ = SP<crawler>(new crawler(storage, static_cast<int32_t>(setting_integer("index_workers", 0)), program));
    SP<index_controller> self(this);
    SP<crawler> c = crawler_;
    SP<folder_list> list = folders_;
    post([self, c, list] { self->start_crawl(c, list); }, crawl_delay_ms);
}

void index_controller::start_crawl(SP<crawler> c, SP<folder_list> list) {
    if (c.get() != crawler_.get() || !list) return;  // a newer change took over
    ++crawls_started_;
    progress_ = std::make_unique<progress_entry>(c);
    if (tasks_) tasks_->add(progress_.get());
    SP<index_controller> self(this);
    c->set_done_callback([self, c, list](int32_t) { self->crawl_done(c, list); });

    std::vector<folder_file_record> files;
    list->all_files(files);
    std::vector<crawl_item> items;
    std::vector<std::string> paths;
    paths.reserve(files.size());
    inline_buffer buffer;
    for (const folder_file_record& f : files) {
        if (!filter_.matches_name(f.file->name)) continue;
        paths.emplace_back(f.file->path(buffer).str());
        items.push_back({substring(), uint64_t(f.file->size), uint64_t(f.file->modification_time)});
    }
    const int64_t limit = setting_integer("index_files_sanity_limit", default_sanity_limit);
    // The limit itself is already too many: with the default, 524287 files are crawled and 524288
    // are not. The crawler is still started, with no items.
    if (static_cast<int64_t>(items.size()) >= limit) {
        LOG << "number of files to index exceeds sanity limit, bailing out";
        items.clear();
    }
    // Attached once both lists are complete, because an item's substring points into a string of
    // paths, and those strings must not move afterwards.
    for (size_t i = 0; i < items.size(); ++i) items[i].path = substring(paths[i]);
    c->start(items, stamp());
}

void index_controller::crawl_done(SP<crawler> c, SP<folder_list> list) {
    // The list is walked afresh, so a file added since the crawl began gets no symbols unless the
    // storage already has its record.
    std::vector<folder_file_record> files;
    list->all_files(files);
    std::vector<const folder_file_record*> kept;
    for (const folder_file_record& f : files)
        if (filter_.matches_name(f.file->name)) kept.push_back(&f);
    auto table = std::make_shared<symbol_table>(kept.size());
    // The label serves to tell folders apart: src/a.cpp in a folder labelled app displays as
    // app/src/a.cpp beside a second folder, and as src/a.cpp when the folder is alone.
    const bool several = list->folders().size() >= 2;
    inline_buffer relative;
    for (const folder_file_record* f : kept)
        table->add_file(f->file->relative_path(relative), f->owner->root()->path,
                        several ? substring(f->folder_label) : substring());
    SP<index_controller> self(this);
    std::thread([self, table, c] {
        set_thread_name("index_builder");
        std::string key, value;
        for (uint32_t i = 0; i < table->file_count(); ++i) {
            // The key has to be the path as crawled, which is why the table joins it from folder
            // and relative path; row and column play no part in it.
            table->full_path({i, 0, 0}, key);
            std::vector<indexed_symbol> symbols;
            value.clear();
            if (c->storage()->get(substring(key), value)) read_index_record(substring(value), &symbols);
            table->add_symbols(i, symbols);
        }
        table->finalise();
        // Posted back so that table_ is replaced on the UI queue and not on this thread.
        self->post([self, table, c] { self->install_table(table, c); }, 0);
    }).detach();
}

void index_controller::install_table(std::shared_ptr<symbol_table> table, SP<crawler> c) {
    if (indexing_logging || debug_logging)
        LOG << "indexing: symbol table of " << table->file_count() << " files and " << table->name_count()
            << " names installed";
    table_ = std::move(table);
    // If a newer crawl has started while this table was being built, progress_ belongs to that
    // crawl, and its entry and crawler_ are left in place.
    if (progress_ && progress_->owner() == c.get()) {
        if (tasks_) tasks_->remove(progress_.get());
        progress_.reset();
        if (crawler_.get() == c.get()) crawler_ = nullptr;
    }
}

std::vector<index_symbol_location> index_controller::lookup_symbol(const std::string& name) const {
    std::vector<index_symbol_location> out;
    if (!table_) return out;
    std::string full, shown;
    for (const symbol_table_location& l : table_->lookup(substring(name))) {
        // Both calls write into the reused strings, and push_back copies them into the result.
        table_->full_path(l, full);
        table_->display_path(l, shown);
        out.push_back({full, shown, l.row, l.column});
    }
    return out;
}
