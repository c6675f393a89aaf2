/*
 * Keeps the completions of all matching resource files in memory and answers queries from them. A
 * load starts one asynchronous read per file, parses each into its own slot, and rebuilds the
 * entries once the last read has reported back. Only one load runs at a time; a change during it
 * queues another. The entries point into an arena that each finished load clears, so views from
 * query last only until then.
 */
#include "vantrel/text/completion_loader.h"

#include <cstring>
#include <utility>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/unicode_tables.h"
#include "core/utf.h"
#include "core/value.h"
#include "vantrel/text/lexer/scope_selector.h"

namespace {

// The code point at p, moving p past it; a byte that starts no valid sequence stands for itself.
uint32_t next_code_point(const char*& p, const char* end) {
    // Room for a single output unit makes the decoder stop after one character. If it yields
    // nothing, one byte is consumed, so callers' loops still advance. p must be before end.
    char32_t cp = 0;
    char32_t* out = &cp;
    const char* in = p;
    utf8_decode_utf32(in, end, out, out + 1, false);
    if (out == &cp) return uint32_t(static_cast<unsigned char>(*p++));
    p = in;
    return uint32_t(cp);
}

substring arena_copy(arena& texts, const std::string& s) {
    char* p = static_cast<char*>(texts.alloc(s.size()));
    std::memcpy(p, s.data(), s.size());
    return substring(p, p + s.size());
}

std::string string_member(const value& object, const char* key) {
    const value* member = nullptr;
    if (object.get_member(key, member) && member->is_string()) return member->as_string();
    return std::string();
}

}  // namespace

// Matches when the prefix's characters occur in the trigger in order, gaps allowed and case
// ignored. For "fb" against "FooBar", F meets f, both o's are skipped, and B meets b with the
// prefix used up, so it matches; "bf" runs out of trigger and does not.
bool completion_prefix_matches(substring prefix, substring trigger) {
    const char* next = prefix.begin();
    if (next == prefix.end()) return true;
    uint32_t wanted = unicode_tolower(next_code_point(next, prefix.end()));
    for (const char* t = trigger.begin(); t != trigger.end();) {
        if (unicode_tolower(next_code_point(t, trigger.end())) != wanted) continue;
        if (next == prefix.end()) return true;
        wanted = unicode_tolower(next_code_point(next, prefix.end()));
    }
    return false;
}

// One load: a parsed value per found file, in the order found, and the reads still out.
struct completion_loader::load_completions_operation {
    struct file {
        std::string path;
        value data;  // null when unread or unparsable
        bool parsed = true;
        int32_t line = -1;
        int32_t column = -1;
        const char* message = nullptr;
    };

    // Called by reload and by the second callback of each read. The counter is a plain integer
    // without a lock, so these calls must not run at the same time.
    void count_down() {
        if (--pending == 0 && loader) loader->finish(*this);
    }

    completion_loader* loader = nullptr;  // null once the loader is gone
    // Starts at 1 for reload itself, so reads that complete early cannot finish the load while
    // others are still being issued.
    int32_t pending = 1;
    std::vector<file> files;  // sized before the first read: never resized while reads run
};

completion_loader::completion_loader(package_resources* resources) : arena_(16384), resources_(resources) {
    arena_.set_block_sizes(16384, 65536);
    resources_->add_coalesced_listener(this, {"*.quillet-completions"}, [this] { reload(); });
    reload();
}

completion_loader::~completion_loader() {
    resources_->remove_and_delete_listeners(this);
    // Outstanding callbacks share ownership of the operation and may still run; with no loader
    // set, the last one ends without calling finish.
    if (loading_) loading_->loader = nullptr;
}

void completion_loader::reload() {
    if (loading_) {
        // However many changes arrive during a load, they lead to a single further one.
        reload_queued_ = true;
        return;
    }
    auto op = std::make_shared<load_completions_operation>();
    op->loader = this;
    loading_ = op;
    std::vector<file_info> found;
    arena paths(4096);
    resources_->find_resources("*.quillet-completions", found, paths);
    op->files.resize(found.size());
    // The paths are copied into strings because the local arena goes away before the reads are
    // done.
    for (size_t i = 0; i < found.size(); ++i) op->files[i].path = found[i].path.str();
    for (size_t i = 0; i < found.size(); ++i) {
        ++op->pending;
        // The parse runs on the io side and only touches its own file's record.
        resources_->read_resource_async(
            op->files[i].path, completion_file_limit,
            [op, i](const inline_buffer* data) {
                load_completions_operation::file& f = op->files[i];
                // A file that could not be read keeps parsed true and null data, so it logs
                // nothing here and finish skips it.
                if (data) f.parsed = parse_json(data->view(), f.data, &f.line, &f.column, &f.message);
            },
            [op, i] {
                const load_completions_operation::file& f = op->files[i];
                if (!f.parsed) {
                    load_error error;
                    error.action = "parse file";
                    error.message = f.message ? f.message : "";
                    error.add_location(f.path, f.line, f.column);
                    log_record("load_completions_operation::read_callback::main_file_read", __FILE__, __LINE__).stream()
                        << "Error loading completion: " << error.text();
                }
                op->count_down();
            });
    }
    // Gives up reload's own count. If no files were found, this takes pending from 1 to 0 and
    // finishes at once, which empties the entries.
    op->count_down();
}

void completion_loader::finish(load_completions_operation& op) {
    // Entries and arena are emptied together, since the entries' texts lie in the arena.
    entries_.clear();
    arena_.clear();
    for (const load_completions_operation::file& f : op.files) {
        const value::array_t* completions = nullptr;
        if (!f.data.get_array("completions", completions)) continue;
        // Files with the same scope share one list; a missing or non-string scope falls under the
        // empty key, which query applies everywhere.
        std::vector<entry>& list = entries_[string_member(f.data, "scope")];
        for (const value& element : *completions) {
            std::string trigger, contents;
            if (element.is_object()) {
                trigger = string_member(element, "trigger");
                contents = string_member(element, "contents");
            } else if (element.is_string()) {
                trigger = element.as_string();
            } else {
                continue;
            }
            if (trigger.empty()) continue;
            entry e;
            e.trigger = arena_copy(arena_, trigger);
            if (!contents.empty()) e.contents = arena_copy(arena_, contents);
            list.push_back(e);
        }
    }
    op.loader = nullptr;
    // reload would only queue itself again while loading_ is set, so it is emptied first. The
    // local pointer keeps op alive until this function returns.
    std::shared_ptr<load_completions_operation> done = std::move(loading_);
    if (reload_queued_) {
        reload_queued_ = false;
        reload();
    }
}

// Appends to out without clearing it or removing duplicates: a trigger listed under two matching
// selectors comes out twice.
void completion_loader::query(substring prefix, substring scope, std::vector<entry>& out) const {
    for (const auto& [selector, list] : entries_) {
        if (!selector.empty() && !selector_matches(selector, scope)) continue;
        for (const entry& e : list)
            if (completion_prefix_matches(prefix, e.trigger)) out.push_back(e);
    }
}
