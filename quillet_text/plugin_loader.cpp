/*
 * Keeps the editor's side of the plugins: it tells plugin_host which modules to load, gives
 * windows, views, sheets and settings the ids that messages carry, and wraps plugin commands as
 * api_command objects. Once plugin_host is ready the loader sends the modules and starts listening
 * for resource changes; a changed or deleted .py file is reloaded or unloaded at once, and the
 * command objects are dropped later from the UI queue. Window commands are cached until such a
 * reset or until the window is registered or unregistered. Calls wait for a reply, notifications
 * do not.
 */
#include "quillet_text/plugin_loader.h"

#include <cstring>

#include "core/arena.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/path_pattern.h"
#include "core/ui_post.h"
#include "quillet_text/plugin_bridge.h"
#include "ui/control.h"
#include "ui/resource_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// Set by the constructor, and cleared by the destructor only if it still points to that loader, so
// an older loader going away does not unset a newer one. Handlers compare against it before using
// theirs.
plugin_loader* current_loader = nullptr;

bool call_plugins(uint32_t opcode, const byte_writer& args, inline_buffer& reply) {
    plugin_bridge* bridge = plugin_bridge::current();
    return bridge && bridge->call(opcode, args, reply);
}

void notify_plugins(uint32_t opcode, const byte_writer& args) {
    if (plugin_bridge* bridge = plugin_bridge::current()) bridge->notify(opcode, args);
}

byte_reader reader_of(const inline_buffer& b) { return byte_reader(b.data(), b.data() + b.size()); }

bool ends_with_py(substring path) {
    if (path.size() < 3) return false;
    const char* tail = path.data() + path.size() - 3;
    // Setting bit 0x20 folds ASCII letters to lower case, so "a.PY" passes too.
    return tail[0] == '.' && (tail[1] | 0x20) == 'p' && (tail[2] | 0x20) == 'y';
}

// Asks plugin_host for the commands of one window or view (callback 27 or 28) and makes one
// api_command per id it answers, in order.
void query_commands(plugin_loader* loader, uint32_t opcode, int32_t id, std::vector<command*>& out) {
    byte_writer args;
    write_i32(args, id);
    inline_buffer reply;
    if (!call_plugins(opcode, args, reply)) return;
    byte_reader r = reader_of(reply);
    // The objects are made with new and handed over as raw pointers; whoever receives the list has
    // to see to their deletion. Making each one asks plugin_host for its name, so ten ids cost
    // eleven round trips.
    for (uint64_t command_id : read_word64_vector(r)) out.push_back(new api_command(loader, command_id));
}

}  // namespace

// ---- api_command -----------------------------------------------------------------------------

api_command::api_command(plugin_loader* loader, uint64_t id) : loader_(loader), id_(id) {
    byte_writer args;
    write_word64(args, id);
    inline_buffer reply;
    // The name is fetched once, here. If the call fails it keeps its initial value, and the
    // command still exists under its id.
    if (call_plugins(api_cb_command_name, args, reply)) {
        byte_reader r = reader_of(reply);
        name_ = read_str(r);
    }
}

api_command::~api_command() {
    byte_writer args;
    write_word64(args, id_);
    // A notification is enough: the destructor does not wait, and the release goes out even while
    // the plugins are not ready.
    notify_plugins(api_note_release, args);
}

const char* api_command::description(const value& args, inline_buffer& buf) {
    byte_writer out;
    write_word64(out, id_);
    write_value(out, args);
    inline_buffer reply;
    std::string text;
    if (call_plugins(api_cb_command_description, out, reply)) {
        byte_reader r = reader_of(reply);
        text = read_str(r);
    }
    // A failed call and an empty answer both fall back to the base class's description.
    if (text.empty()) return command::description(args, buf);
    // The text is a local string, so it is copied, with its terminating zero, into the caller's
    // buffer; the returned pointer is good only as long as that buffer is.
    buf.resize(text.size() + 1);
    std::memcpy(buf.data(), text.c_str(), text.size() + 1);
    return buf.data();
}

void api_command::run(const value& args) { run_with_edit_token(loader_, id_, args); }

bool api_command::ask(uint32_t opcode, const value& args) {
    byte_writer out;
    write_word64(out, id_);
    write_value(out, args);
    inline_buffer reply;
    // Without an answer the command counts as disabled, hidden and unchecked.
    if (!call_plugins(opcode, out, reply)) return false;
    byte_reader r = reader_of(reply);
    return read_byte(r);
}

bool api_command::is_enabled(const value& args) { return ask(api_cb_command_is_enabled, args); }
bool api_command::is_visible(const value& args) { return ask(api_cb_command_is_visible, args); }
bool api_command::is_checked(const value& args) { return ask(api_cb_command_is_checked, args); }

void run_with_edit_token(plugin_loader* loader, uint64_t id, const value& args) {
    // The token is active exactly while the call runs. plugin_host's nested requests are served
    // during that wait, so they find it active; a token kept beyond the command is no longer in
    // the set. Without a loader the token is 0.
    int32_t token = loader ? loader->new_edit_token() : 0;
    byte_writer out;
    write_word64(out, id);
    write_i32(out, token);
    write_value(out, args);
    inline_buffer reply;
    call_plugins(api_cb_command_run, out, reply);
    // Reached whether or not the call succeeded, so a dead plugin_host leaves no token active.
    if (loader) loader->release_edit_token(token);
}

void clear_command_map(control* c) {
    if (!c) return;
    delete c->commands;
    // Cleared so that a second call deletes nothing.
    c->commands = nullptr;
}

// ---- module names ----------------------------------------------------------------------------

bool is_plugin_module_path(substring path) {
    size_t slashes = 0;
    for (char ch : path) slashes += ch == '/';
    // "Packages/User/a.py" has two slashes and counts as a module; "Packages/User/lib/a.py" has
    // three and does not.
    return slashes <= 2 && !glob_match("*/syntax_test_*", path);
}

// "Packages/User/a.py" loses its prefix and suffix and becomes "User.a". A path without them only
// has its slashes replaced.
std::string plugin_module_name(substring path) {
    std::string name = path.str();
    if (name.compare(0, 9, "Packages/") == 0) name.erase(0, 9);
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".py") == 0) name.resize(name.size() - 3);
    for (char& ch : name)
        if (ch == '/') ch = '.';
    return name;
}

// ---- plugin_loader ---------------------------------------------------------------------------

plugin_loader::plugin_loader(resource_loader* resources)
    : resources_(resources), alive_(std::make_shared<plugin_loader*>(this)) {
    current_loader = this;
}

plugin_loader::~plugin_loader() {
    *alive_ = nullptr;
    // The commands go while the bridge can still carry their release notifications; each
    // destructor sends one.
    application_commands_.clear();
    window_commands_.clear();
    if (listening_ && resources_) resources_->remove_listener(this);
    if (current_loader == this) current_loader = nullptr;
    for (settings* s : settings_.objects()) {
        settings_.remove(s);
        // Gives back the reference that register_settings took.
        s->release();
    }
}

plugin_loader* plugin_loader::current() { return current_loader; }

void plugin_loader::on_plugin_host_ready() {
    if (resources_) {
        arena texts(4096);
        std::vector<file_info> found;
        resources_->find_resources("*.py", found, texts);
        // These go as notifications, since a call fails until the plugins are ready.
        for (const file_info& f : found) send_module(f.path, false);
    }
    // Must come after the last module. It is sent even when there are no resources or no modules.
    notify_plugins(api_note_modules_sent, byte_writer());
    // The flag keeps a second ready message from adding the listener twice.
    if (resources_ && !listening_) {
        resources_->add_listener(this, this);
        listening_ = true;
    }
}

// Deleting the objects sends their releases first; the reset notification follows them. Window
// maps are built again at the next lookup, while the application list stays empty until
// set_application_commands is called.
void plugin_loader::reset_commands() {
    for (vantrel_text_control* c : views_.objects()) clear_command_map(c);
    window_commands_.clear();
    application_commands_.clear();
    notify_plugins(api_note_commands_reset, byte_writer());
}

void plugin_loader::on_resource_modified(substring path) {
    if (!ends_with_py(path)) return;
    send_module(path, true);
    // The reset waits in the UI queue, so no command object is deleted inside this call. The weak
    // pointer lets the posted work find out that the loader has gone. It is posted for any .py
    // path, even one that send_module passed over.
    std::weak_ptr<plugin_loader*> alive = alive_;
    px_post_function(
        [alive] {
            if (auto p = alive.lock(); p && *p) (*p)->reset_commands();
        },
        0);
}

// A new file takes the reload path too, not the load notification used at startup.
void plugin_loader::on_resource_added(substring path) { on_resource_modified(path); }

void plugin_loader::on_resource_deleted(substring path) {
    if (!ends_with_py(path)) return;
    unload_module(path);
    std::weak_ptr<plugin_loader*> alive = alive_;
    px_post_function(
        [alive] {
            if (auto p = alive.lock(); p && *p) (*p)->reset_commands();
        },
        0);
}

void plugin_loader::send_module(substring path, bool reload) {
    if (!is_plugin_module_path(path)) return;
    byte_writer args;
    write_str(args, plugin_module_name(path));
    // The first load does not wait; a reload does, so it has been answered or has failed before
    // the commands are reset.
    if (!reload) {
        notify_plugins(api_note_module_load, args);
        return;
    }
    inline_buffer reply;
    call_plugins(api_cb_module_reload, args, reply);
}

void plugin_loader::unload_module(substring path) {
    if (!is_plugin_module_path(path)) return;
    byte_writer args;
    write_str(args, plugin_module_name(path));
    inline_buffer reply;
    call_plugins(api_cb_module_unload, args, reply);
}

int32_t plugin_loader::register_window(edit_window* w) {
    window_commands_.erase(w);
    return windows_.register_object(w);
}

void plugin_loader::unregister_window(edit_window* w) {
    windows_.remove(w);
    window_commands_.erase(w);
}

int32_t plugin_loader::register_view(vantrel_text_control* c) {
    int32_t id = views_.register_object(c);
    clear_command_map(c);
    return id;
}

void plugin_loader::unregister_view(vantrel_text_control* c) {
    // The view leaves the registry first, so the search below looks only at the others.
    views_.remove(c);
    if (!c || !c->view()) return;
    settings* s = c->view()->viewSettings().get();
    if (!s || settings_.id_of(s) == 0) return;
    // Views can share one settings object; it stays registered until the last of them goes.
    for (vantrel_text_control* other : views_.objects())
        if (other->view() && other->view()->viewSettings().get() == s) return;
    settings_.remove(s);
    s->release();
}

int32_t plugin_loader::register_sheet(sheet* s) { return sheets_.register_object(s); }
void plugin_loader::unregister_sheet(sheet* s) { sheets_.remove(s); }

int32_t plugin_loader::register_settings(const SP<settings>& s) {
    if (!s) return 0;
    // A registered object keeps its id and gains no further reference: the registry holds one for
    // each object, however often it is registered.
    if (int32_t id = settings_.id_of(s.get())) return id;
    s->add_ref();
    return settings_.register_object(s.get());
}

void plugin_loader::set_application_commands(const std::vector<uint64_t>& ids) {
    // The old commands are released before the new ones ask for their names.
    application_commands_.clear();
    for (uint64_t id : ids) application_commands_.push_back(std::make_unique<api_command>(this, id));
}

command* plugin_loader::find_application_command(substring name) const {
    // With two commands of the same name, the earlier one in the list wins.
    for (const std::unique_ptr<api_command>& c : application_commands_)
        if (substring(c->name()) == name) return c.get();
    return nullptr;
}

void plugin_loader::add_window_commands(edit_window* w, std::vector<command*>& out) {
    query_commands(this, api_cb_window_commands_query, windows_.id_of(w), out);
}

// Each call makes a fresh set of command objects; nothing is cached here.
void plugin_loader::add_view_commands(vantrel_text_control* c, std::vector<command*>& out) {
    query_commands(this, api_cb_view_commands_query, views_.id_of(c), out);
}

command* plugin_loader::find_window_command(edit_window* w, substring name) {
    auto it = window_commands_.find(w);
    if (it == window_commands_.end()) {
        auto map = std::make_unique<command_map>();
        std::vector<command*> list;
        add_window_commands(w, list);
        for (command* c : list) map->add(c);
        // The map is stored even when it is empty, so a window without plugin commands is not
        // asked about again at every lookup.
        it = window_commands_.emplace(w, std::move(map)).first;
    }
    return it->second->find(name);
}

void plugin_loader::notify_view(uint32_t opcode, vantrel_text_control* view) {
    byte_writer args;
    write_i32(args, views_.id_of(view));
    inline_buffer reply;
    // The reply is not used, but waiting for it lets plugins finish with the view before the
    // caller goes on, which matters for the pre-close event.
    call_plugins(opcode, args, reply);
}

void plugin_loader::notify_sheet_pre_close(vantrel_text_control* view) { notify_view(api_cb_sheet_pre_close, view); }
void plugin_loader::notify_sheet_closed(vantrel_text_control* view) { notify_view(api_cb_sheet_closed, view); }
void plugin_loader::notify_file_created(vantrel_text_control* view) { notify_view(api_cb_file_created, view); }
void plugin_loader::notify_file_cloned(vantrel_text_control* view) { notify_view(api_cb_file_cloned, view); }

std::pair<std::string, value> plugin_loader::window_command_pending(edit_window* w, const std::string& name,
                                                                    const value& args) {
    byte_writer out;
    write_i32(out, windows_.id_of(w));
    write_str(out, name);
    write_value(out, args);
    inline_buffer reply;
    // An empty name and value tell the caller that no answer came.
    if (!call_plugins(api_cb_window_command_pending, out, reply)) return {};
    byte_reader r = reader_of(reply);
    std::string new_name = read_str(r);
    value new_args = read_wire_value(r);
    return {std::move(new_name), std::move(new_args)};
}

void plugin_loader::window_command_ran(edit_window* w, const std::string& name, const value& args) {
    byte_writer out;
    write_i32(out, windows_.id_of(w));
    write_str(out, name);
    write_value(out, args);
    inline_buffer reply;
    call_plugins(api_cb_window_command_done, out, reply);
}

int32_t plugin_loader::new_edit_token() {
    uint32_t next = last_token_ + 1;
    // 0 is never handed out, as it means no token: after 0xFFFFFFFF the sum wraps to 0 and 1 is
    // used. Tokens from 0x80000000 on are negative as int32_t, so a test for a positive number
    // would be wrong.
    if (next == 0) next = 1;
    last_token_ = next;
    int32_t token = static_cast<int32_t>(next);
    active_tokens_.insert(token);
    return token;
}

void plugin_loader::release_edit_token(int32_t token) { active_tokens_.erase(token); }
