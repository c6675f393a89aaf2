/*
 * Reads the command files asynchronously, parses each into its own result slot and rebuilds the
 * sorted command list once the last read has ended. reload creates a load_operation, and every
 * read counts as one holder of it. When the count runs out, apply swaps the old entries and their
 * text arena for the new content. Loader and operation point at each other: pending_ keeps a
 * second load from starting beside the first, and owner is cleared when the loader goes, so a late
 * load is dropped.
 */
#include "quillet_text/command_loader.h"

#include <algorithm>
#include <string>

#include "core/command.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/io/async_file_system.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "ui/resource_loader.h"

// A load in flight. Each read holds it; whoever ends the count applies (while the loader still
// owns it) and deletes it.
struct command_loader::load_operation {
    struct result {
        std::string path;
        value parsed;
        bool read = false;
        bool parsed_ok = false;
        int32_t line = 0, column = 0;
        std::string message;
    };

    command_loader* owner = nullptr;
    // Starts at one for reload itself, so a read that ends early cannot finish the operation while
    // others are still being started. Two files take it to 3, and it falls to 0 after both reads
    // and reload's own count_down.
    int32_t outstanding = 1;
    std::vector<result> results;

    static void count_down(load_operation* op) {
        if (--op->outstanding > 0) return;
        if (command_loader* owner = op->owner) owner->apply(*op);
        delete op;
    }
};

namespace {

class command_file_read : public read_file_callback {
public:
    command_file_read(command_loader::load_operation* op, size_t index) : op_(op), index_(index) {}
    // Parses into this object's own fields and leaves the shared operation alone; file_read moves
    // the outcome over. Null data leaves read_ false, which file_read logs as an unreadable file.
    void async_file_read(substring, const char* data, uint64_t size) override {
        if (!data) return;
        read_ = true;
        const char* message = "";
        ok_ = parse_json(substring(data, data + size), parsed_, &line_, &column_, &message);
        if (!ok_) message_ = message ? message : "";
    }
    void file_read(substring, const char*, uint64_t) override {
        command_loader::load_operation::result& r = op_->results[index_];
        r.read = read_;
        r.parsed_ok = ok_;
        r.line = line_;
        r.column = column_;
        r.message = message_;
        if (ok_) r.parsed = std::move(parsed_);
        if (!read_) {
            LOG << "Unable to read commands: " << r.path;
        } else if (!ok_) {
            load_error e;
            e.action = "parse file";
            e.message = r.message;
            e.add_location(r.path, r.line, r.column);
            LOG << "Error loading commands: " << e.text();
        }
        // Must stay the last use of op_ and r, because this call may delete the operation.
        command_loader::load_operation::count_down(op_);
    }

private:
    command_loader::load_operation* op_;
    size_t index_;
    value parsed_;
    bool read_ = false, ok_ = false;
    int32_t line_ = 0, column_ = 0;
    std::string message_;
};

}  // namespace

command_loader::command_loader(resource_loader* resources) : texts_(16384), resources_(resources) {
    texts_.set_block_sizes(16384, 65536);
    // Registered before the first load, so that a change arriving while that load reads asks for
    // another one.
    resources_->add_coalesced_listener(this, "*.quillet-commands", [this] { reload(); });
    reload();
}

command_loader::~command_loader() {
    resources_->remove_and_delete_listeners(this);
    entries_.clear();
    texts_.clear();
    // The reads still hold the operation, so it is detached here and not deleted; the last
    // count_down frees it.
    if (pending_) pending_->owner = nullptr;
}

void command_loader::reload() {
    // A change while reading would be missed by the reads already under way: load once more after.
    if (pending_) {
        reload_after_load_ = true;
        return;
    }
    auto* op = new load_operation;
    op->owner = this;
    pending_ = op;
    std::vector<file_info> found;
    arena names(4096);
    resources_->find_resources("*.quillet-commands", found, names);
    // Sized once before any read starts: the reads are given views of these path strings and an
    // index into this vector.
    op->results.resize(found.size());
    for (size_t i = 0; i < found.size(); ++i) op->results[i].path = found[i].path.str();
    for (size_t i = 0; i < found.size(); ++i) {
        ++op->outstanding;
        resources_->read_resource_async(substring(op->results[i].path), new command_file_read(op, i), read_limit);
    }
    // Gives up reload's own count. With no files found this takes it from 1 to 0, and apply leaves
    // an empty list at once.
    load_operation::count_down(op);
}

void command_loader::apply(load_operation& op) {
    // Cleared first, or the reload at the end would see a load in flight and start nothing.
    pending_ = nullptr;
    entries_.clear();
    texts_.clear();
    inline_buffer text;
    for (const load_operation::result& r : op.results) {
        // A file that failed, or whose top level is not an array, adds nothing; the other files
        // still count.
        if (!r.parsed_ok || !r.parsed.is_array()) continue;
        for (const value& element : r.parsed.as_array()) {
            if (!element.is_object()) continue;
            const value *caption = nullptr, *name = nullptr, *args = nullptr;
            if (!element.get_member("caption", caption) || !caption->is_string()) continue;
            if (!element.get_member("command", name) || !name->is_string()) continue;
            static const value none;
            if (!element.get_member("args", args)) args = &none;
            entry e;
            e.caption = substring(caption->as_string()).copy(texts_);
            // The buffer is reused for the next element, so the text is copied into the arena that
            // lives as long as the entries.
            e.command = format_command(substring(name->as_string()), *args, text).copy(texts_);
            entries_.push_back(std::move(e));
        }
    }
    // Byte order, a shorter caption first on a common prefix; equal captions keep package order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
        const size_t n = std::min(a.caption.size(), b.caption.size());
        for (size_t i = 0; i < n; ++i) {
            // Unsigned, so that bytes of 0x80 and up sort after ASCII; as a signed char 0xC3 would
            // be -61 and come before 'A'.
            const unsigned char x = (unsigned char)a.caption.begin()[i], y = (unsigned char)b.caption.begin()[i];
            if (x != y) return x < y;
        }
        return a.caption.size() < b.caption.size();
    });
    if (reload_after_load_) {
        // Lowered before the new load starts, so that a change during that load can raise it
        // again.
        reload_after_load_ = false;
        reload();
    }
}
