/*
 * Builds layered settings from the package files that share a name, keeps them up to date and
 * writes the user's layer back. build() makes one layer per file, with the previous layer as its
 * parent, and makes sure a layer under Packages/User exists. Layers are cached by path in layers_,
 * so repeated loads share objects and a changed file is read again into the same layer. Reads
 * record in settings_parse_state which paths could not be read or parsed, and
 * flush_mutable_settings() consults that record before replacing a file.
 */
#include "ui/settings_loader.h"

#include <memory>
#include <set>

#include "core/arena.h"
#include "core/file.h"
#include "core/io/async_file_system.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "ui/error_reporter.h"
#include "ui/resource_loader.h"

namespace {

const char user_prefix[] = "Packages/User/";
const char settings_suffix[] = ".quillet-settings";

// A null message becomes an empty string, since a std::string must not be assigned from a null
// pointer.
std::string parse_error_text(substring path, const char* message, int32_t line, int32_t column) {
    load_error error;
    error.action = "parse settings";
    error.message = message ? message : "";
    error.add_location(path.str(), line, column);
    return error.text();
}

}  // namespace

bool is_settings_file_name(substring name) {
    substring suffix(settings_suffix);
    // The suffix alone is not a name: something must stand before it.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) return false;
    // With separators and zero characters refused, user_prefix + name stays a single file directly
    // inside the User package.
    return !name.find_char('/') && !name.find_char('\\') && !name.find_char('\0');
}

// The paths whose last read did not parse or failed; shared with the reads still in flight.
struct settings_parse_state {
    std::map<std::string, std::string> unparsed;  // path -> the error text
    std::set<std::string> unreadable;
    resource_loader* loader = nullptr;  // cleared when the settings loader goes
};

namespace {

// A file that exists but cannot be read (too large, an I/O error) gives an empty layer like an
// empty file, but is kept from being written over until a later read of it succeeds. A file
// that is gone is no failure.
void note_read(settings_parse_state& state, const std::string& path, bool read) {
    if (read) {
        state.unreadable.erase(path);
        return;
    }
    file_info info;
    // When stat fails the file counts as gone. The same path is taken once the settings loader has
    // been destroyed, as there is no loader left to ask.
    if (!state.loader || !state.loader->stat_resource(path, info)) {
        state.unreadable.erase(path);
        return;
    }
    state.unreadable.insert(path);
    LOG << "Unable to read settings file: " << path;
}

}  // namespace

// Counts the reads of one asynchronous load and delivers the top layer after the last. It owns the
// callback and deletes itself, so it must not be touched after a count_down() that may be the
// final one.
class settings_loader::load_operation {
public:
    explicit load_operation(load_settings_callback* callback) : callback(callback) {}
    ~load_operation() { delete callback; }

    void count_down() {
        if (--pending > 0) return;
        SP<settings> result = std::move(top);
        callback->settings_loaded(result);
        delete this;
    }

    load_settings_callback* callback;
    // Starts at 1 for the code that starts the reads. With two files the count rises to 3, and the
    // caller's own count_down() plus two finished reads bring it to 0, so the result cannot go out
    // before top is set.
    int32_t pending = 1;
    SP<settings> top;
};

class settings_loader::read_callback : public read_file_callback {
public:
    read_callback(load_operation* op, error_reporter* reporter, SP<settings> layer,
                  std::shared_ptr<settings_parse_state> state)
        : op_(op), reporter_(reporter), layer_(std::move(layer)), state_(std::move(state)) {
        value_.set_position(-1, -1);
    }

    // Off the UI thread: only its own value and the reporter.
    void async_file_read(substring path, const char* data, uint64_t size) override {
        int32_t line = -1, column = -1;
        const char* message = nullptr;
        // A failed read arrives as null data and is parsed as empty text.
        substring text = data ? substring(data, data + size) : substring();
        if (parse_json(text, value_, &line, &column, &message)) return;
        // Kept in the callback until file_read() copies it into the shared state, which this
        // function must not touch from its thread.
        error_ = parse_error_text(path, message, line, column);
        if (reporter_) reporter_->error_message(error_);
        else LOG << error_;
    }

    void file_read(substring path, const char* data, uint64_t) override {
        note_read(*state_, path.str(), data != nullptr);
        // A successful parse clears an earlier error, so a file the user has repaired can be
        // written again.
        if (error_.empty()) state_->unparsed.erase(path.str());
        else state_->unparsed[path.str()] = error_;
        // Anything but an object at the top, an array for instance, leaves the layer's values as
        // they were.
        if (value_.is_object()) layer_->set_values(value_);
        // Without an operation this is a reload of a layer already in use, so its observers are
        // told; a first load reports through the operation's callback instead.
        if (op_) op_->count_down();
        else layer_->notify_observers();
    }

private:
    load_operation* op_;
    error_reporter* reporter_;
    SP<settings> layer_;
    std::shared_ptr<settings_parse_state> state_;
    value value_;
    std::string error_;
};

settings_loader::settings_loader(resource_loader* loader, error_reporter* reporter)
    : loader_(loader), reporter_(reporter), state_(std::make_shared<settings_parse_state>()) {
    state_->loader = loader_;
    loader_->add_listener(this, this);
}

settings_loader::~settings_loader() {
    // Reads in flight share state_ and can finish after this object is gone. Clearing the pointer
    // keeps note_read() from using the loader on its behalf.
    state_->loader = nullptr;
    loader_->remove_listener(this);
}

// With an operation the reads are only started here, and the returned layers fill up later; with
// null every file is read and parsed before returning.
SP<settings> settings_loader::build(const char* name, load_operation* op) {
    std::vector<file_info> files;
    arena text(4096);
    find_package_resources(*loader_, name, false, files, text);
    SP<settings> previous;
    bool user_file = false;
    for (const file_info& f : files) {
        std::string path = f.path.str();
        SP<settings> layer(new settings);
        if (op) {
            if (previous) layer->add_parent(previous);
            // Counted before the read starts, so that a read finishing early cannot bring the
            // count to zero.
            ++op->pending;
            layers_[path] = layer;
            loader_->read_resource_async(path, new read_callback(op, reporter_, layer, state_), default_read_limit);
        } else {
            inline_buffer bytes;
            const bool read = loader_->read_resource(path, bytes, default_read_limit);
            note_read(*state_, path, read);
            substring contents = read ? bytes.view() : substring();
            value parsed;
            int32_t line = -1, column = -1;
            const char* message = nullptr;
            if (parse_json(contents, parsed, &line, &column, &message)) {
                state_->unparsed.erase(path);
            } else {
                std::string error = parse_error_text(path, message, line, column);
                state_->unparsed[path] = error;
                if (reporter_) reporter_->error_message(error);
                else LOG << error;
            }
            // After a parse error this still takes over what was parsed, if that is an object. The
            // path is marked as unparsed, so such partial values are not written back.
            if (parsed.is_object()) layer->set_values(parsed);
            if (previous) layer->add_parent(previous);
            layers_[path] = layer;
        }
        previous = layer;
        if (substring(path).starts_with(user_prefix)) user_file = true;
    }
    // No user file was found, so an empty layer goes on top to receive changes without altering a
    // package's layer. It is stored under the path the load functions look up, so the next load
    // finds it; with no files at all it is the whole result.
    if (!user_file) {
        SP<settings> top(new settings);
        if (previous) top->add_parent(previous);
        layers_[std::string(user_prefix) + name] = top;
        previous = top;
    }
    return previous;
}

SP<settings> settings_loader::load_settings(const char* name) {
    auto it = layers_.find(std::string(user_prefix) + name);
    if (it != layers_.end()) return it->second;
    return build(name, nullptr);
}

// Takes ownership of the callback. For a cached layer it runs before this function returns, so
// callers must be ready for that.
void settings_loader::load_settings_async(const char* name, load_settings_callback* callback) {
    auto it = layers_.find(std::string(user_prefix) + name);
    if (it != layers_.end()) {
        callback->settings_loaded(it->second);
        delete callback;
        return;
    }
    auto* op = new load_operation(callback);
    // top has to be set before the count_down() below, which may deliver the result and delete op
    // at once.
    op->top = build(name, op);
    op->count_down();
}

bool settings_loader::flush_mutable_settings(const char* name) {
    std::string path = std::string(user_prefix) + (name ? name : "");
    if (!name || !is_settings_file_name(name)) {
        LOG << "Unable to write settings file: " << path;
        return false;
    }
    // Loading comes before the checks because, for a name not loaded yet, it is this read that
    // records whether the file was unreadable or unparsed.
    SP<settings> top = load_settings(name);
    if (state_->unreadable.count(path)) {
        // What the file holds was never read: writing the layer would replace all of it.
        LOG << "Unable to write settings file: " << path;
        return false;
    }
    // The stored text is reported again, so the user learns which error in the file blocks saving.
    auto unparsed = state_->unparsed.find(path);
    if (unparsed != state_->unparsed.end()) {
        // Writing now would replace what the user wrote with what could be read of it.
        LOG << "Unable to write settings file: " << path;
        if (reporter_) reporter_->error_message(unparsed->second);
        else LOG << unparsed->second;
        return false;
    }
    inline_buffer text;
    write_json_pretty(top->own_values(), text);
    // A fresh development tree has no User package until its first saved file.
    loader_->create_dir(substring(user_prefix, user_prefix + sizeof(user_prefix) - 2), true);
    if (!loader_->write_resource(path, text.view(), write_atomic)) {
        LOG << "Unable to write settings file: " << path;
        return false;
    }
    return true;
}

void settings_loader::on_resource_modified(substring path) {
    auto it = layers_.find(path.str());
    // Paths that were never loaded are ignored; they are read when a load asks for them.
    if (it == layers_.end()) return;
    LOG << "reloading settings " << path;
    // Reads into the existing layer, so holders of the settings and layers that have it as a
    // parent keep a valid object.
    loader_->read_resource_async(path, new read_callback(nullptr, reporter_, it->second, state_), default_read_limit);
}

void settings_loader::on_resource_deleted(substring path) {
    auto it = layers_.find(path.str());
    if (it == layers_.end()) return;
    LOG << "reloading settings " << path;
    // With the file gone there is nothing left to protect, so both marks are dropped and a later
    // flush may create it anew.
    state_->unparsed.erase(it->first);
    state_->unreadable.erase(it->first);
    // The layer is emptied but stays in layers_ and in its chain, so a later change at this path
    // still finds it.
    it->second->set_values(value(value::object_t()));
    it->second->notify_observers();
}
