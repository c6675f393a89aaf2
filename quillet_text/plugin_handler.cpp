/*
 * Turns a text control's events into blocking calls to plugin_host. An event's path is the same
 * throughout: look up a view id in the loader, write the arguments, wait for the reply, and decode
 * it where an answer is wanted. A missing bridge or a failed call gives a neutral answer: an empty
 * rewrite, false, or no completions. The loader must still be the current one whenever it is used,
 * since it can be destroyed before its handlers.
 */
#include "quillet_text/plugin_handler.h"

#include "core/inline_buffer.h"
#include "quillet_text/plugin_bridge.h"
#include "quillet_text/plugin_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

bool call_plugins(uint32_t opcode, const byte_writer& args, inline_buffer& reply) {
    plugin_bridge* bridge = plugin_bridge::current();
    return bridge && bridge->call(opcode, args, reply);
}

}  // namespace

plugin_loader* global_plugin_loader() { return plugin_loader::current(); }

plugin_handler::plugin_handler(plugin_loader* loader, vantrel_text_control* control)
    : loader_(loader), control_(control) {
    // Besides giving the control an id, registration drops the control's command map.
    if (loader_) loader_->register_view(control_);
}

plugin_handler::~plugin_handler() {
    // The loader may have gone first at shutdown; only the current one is told.
    if (loader_ && loader_ == plugin_loader::current()) loader_->unregister_view(control_);
}

int32_t plugin_handler::view_id(vantrel_text_control* c) const {
    // The loader is compared before it is used, so one that has been destroyed is not followed.
    // Both pointers can be null and thus equal, hence the second test. The result is then 0, which
    // stands for no view.
    return loader_ == plugin_loader::current() && loader_ ? loader_->views().id_of(c) : 0;
}

// Controls that share a buffer report the same id here, whichever of them raised the event. The
// result is 0 without a view, a buffer or a registered first view.
int32_t plugin_handler::first_view_id(vantrel_text_control* c) const {
    TextBuffer* buffer = c && c->view() ? c->view()->buffer() : nullptr;
    if (!buffer || buffer->views().empty()) return 0;
    return view_id(buffer->views().front()->owner_control);
}

// The reply is dropped, but the call still waits for it, so plugins have handled the event before
// the control goes on.
void plugin_handler::send_id(uint32_t opcode, int32_t id) {
    byte_writer args;
    write_i32(args, id);
    inline_buffer reply;
    call_plugins(opcode, args, reply);
}

void plugin_handler::add_commands(vantrel_text_control* c, std::vector<command*>& commands) {
    if (loader_ && loader_ == plugin_loader::current()) loader_->add_view_commands(c, commands);
}

void plugin_handler::buffer_modified(vantrel_text_control* c) { send_id(api_cb_buffer_modified, first_view_id(c)); }
void plugin_handler::undo_group_closed(vantrel_text_control* c) {
    send_id(api_cb_buffer_undo_recorded, first_view_id(c));
}
void plugin_handler::buffer_loaded(vantrel_text_control* c) { send_id(api_cb_buffer_loaded, first_view_id(c)); }
void plugin_handler::buffer_about_to_save(vantrel_text_control* c) {
    send_id(api_cb_buffer_pre_save, first_view_id(c));
}
void plugin_handler::buffer_saved(vantrel_text_control* c) { send_id(api_cb_buffer_post_save, first_view_id(c)); }
// Focus belongs to one control, so this sends its own id and not that of the buffer's first view.
void plugin_handler::focus_gained(vantrel_text_control* c) { send_id(api_cb_view_focus_gained, view_id(c)); }
void plugin_handler::focus_lost(vantrel_text_control* c) { send_id(api_cb_view_focus_lost, view_id(c)); }

std::pair<std::string, value> plugin_handler::rewrite_command(vantrel_text_control* c, substring name,
                                                              const value& args) {
    int32_t id = view_id(c);
    // A control without an id is not asked about; the empty pair is the same answer as for a
    // failed call.
    if (id == 0) return {};
    byte_writer out;
    write_i32(out, id);
    write_str(out, name.str());
    write_value(out, args);
    inline_buffer reply;
    if (!call_plugins(api_cb_text_command_pending, out, reply)) return {};
    byte_reader r(reply.data(), reply.data() + reply.size());
    // Name and arguments are read in separate statements because the reader moves forward: the
    // name comes first in the reply.
    std::string new_name = read_str(r);
    value new_args = read_wire_value(r);
    return {std::move(new_name), std::move(new_args)};
}

void plugin_handler::command_ran(vantrel_text_control* c, substring name, const value& args) {
    int32_t id = view_id(c);
    if (id == 0) return;
    byte_writer out;
    write_i32(out, id);
    write_str(out, name.str());
    write_value(out, args);
    inline_buffer reply;
    call_plugins(api_cb_text_command_done, out, reply);
}

bool plugin_handler::query_context(vantrel_text_control* c, const binding_context_entry& query) {
    byte_writer out;
    // Unlike the command events, this one is sent even when the id is 0.
    write_i32(out, view_id(c));
    write_str(out, query.key.str());
    write_i32(out, query.op);
    write_value(out, query.operand);
    write_byte(out, query.match_all);
    inline_buffer reply;
    if (!call_plugins(api_cb_context_query, out, reply)) return false;
    byte_reader r(reply.data(), reply.data() + reply.size());
    return read_byte(r);
}

int32_t plugin_handler::query_completions(vantrel_text_control* c, const std::string& prefix,
                                          const std::vector<int64_t>& carets, std::vector<handler_completion>& out) {
    byte_writer args;
    write_i32(args, view_id(c));
    write_str(args, prefix);
    args.write_u32(static_cast<uint32_t>(carets.size()));
    for (int64_t p : carets) write_word64(args, static_cast<uint64_t>(p));
    inline_buffer reply;
    // On failure out keeps what it held, and the returned number is 0.
    if (!call_plugins(api_cb_completions_query, args, reply)) return 0;
    byte_reader r(reply.data(), reply.data() + reply.size());
    uint32_t count = 0;
    r.read_u32(count);
    // The count comes from the reply, so it is bounded against the reader before it sizes the
    // reserve and the loop.
    count = bounded_count(r, count, 12);
    out.reserve(out.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        // Initializers in one declaration run left to right, so the strings are taken in wire
        // order.
        std::string first = read_str(r), second = read_str(r), third = read_str(r);
        // An empty third string means the entry has two parts: ("a", "b", "") is stored as {"a",
        // "", "b"}, while ("a", "b", "c") is stored unchanged.
        if (!third.empty()) out.push_back({std::move(first), std::move(second), std::move(third)});
        else out.push_back({std::move(first), std::string(), std::move(second)});
    }
    // This number follows the entries on the wire, so it can be read only after the loop.
    return read_i32(r);
}
