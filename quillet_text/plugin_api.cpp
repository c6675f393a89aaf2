#include "quillet_text/plugin_api.h"

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/utf.h"
#include "quillet_text/plugin_callbacks.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/plugin_popup_menu.h"
#include "quillet_text/value_variables.h"
#include "ui/resource_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

enum : uint32_t {
    op_log_message = 3,
    op_status_message = 9,
    op_error_message = 10,
    op_load_resource = 23,
    op_expand_variables = 28,
    op_view_begin_edit = 58,
    op_view_end_edit = 59,
    op_view_insert = 91,
    op_view_show_popup_menu = 136,
    op_set_application_commands = 192,
};

}  // namespace

void plugin_api::host_ready() {
    if (context_.loader) context_.loader->on_plugin_host_ready();
}

void plugin_api::plugins_loaded() {
    if (context_.loader) context_.loader->reset_commands();
}

void plugin_api::set_indexing_logging(bool on) {
    if (context_.set_indexing_logging) context_.set_indexing_logging(on);
}

bool plugin_api::has_result(uint32_t opcode) {
    return opcode == op_load_resource || opcode == op_expand_variables || opcode == op_view_end_edit ||
           opcode == op_view_insert || opcode == op_view_show_popup_menu;
}

void plugin_api::run_operation(uint32_t opcode, byte_reader& in, byte_writer* out) {
    plugin_loader* loader = context_.loader;
    // The buffer of a registered view, when the token belongs to a running plugin text command.
    auto editable_buffer = [&](int32_t view, int32_t token) -> TextBuffer* {
        if (!loader || !loader->is_edit_token_active(token)) return nullptr;
        vantrel_text_control* c = loader->views().lookup(view);
        return c && c->view() ? c->view()->buffer() : nullptr;
    };
    switch (opcode) {
    case op_log_message: log_raw_message(read_str(in).c_str()); return;
    case op_status_message:
        if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(read_str(in));
        return;
    case op_error_message:
        if (NotificationManager* n = NotificationManager::instance()) n->errorMessage(read_str(in));
        return;
    case op_load_resource: {
        std::string name = read_str(in);
        inline_buffer bytes;
        bool read = context_.resources && context_.resources->read_resource(name, bytes, plugin_resource_limit);
        write_byte(*out, read);
        if (read) write_str(*out, bytes.str());
        return;
    }
    case op_expand_variables: {
        value v = read_wire_value(in);
        expand_value_variables(read_string_map(in), v);
        write_value(*out, v);
        return;
    }
    case op_view_begin_edit: {
        int32_t view = read_i32(in), token = read_i32(in);
        std::string name = read_str(in);
        value args = read_wire_value(in);
        if (TextBuffer* b = editable_buffer(view, token)) {
            inline_buffer text;
            b->beginEdit(format_command(name, args, text));
        }
        return;
    }
    case op_view_end_edit: {
        int32_t view = read_i32(in), token = read_i32(in);
        if (TextBuffer* b = editable_buffer(view, token)) b->endEdit();
        write_i32(*out, 0);
        return;
    }
    case op_view_insert: {
        int32_t view = read_i32(in), token = read_i32(in);
        int64_t point = static_cast<int64_t>(read_word64(in));
        std::string text = read_str(in);
        int64_t inserted = 0;
        if (TextBuffer* b = editable_buffer(view, token)) {
            point = std::clamp<int64_t>(point, 0, b->size());
            b->beginEdit("insert");
            inserted = b->insertCharacters(point, utf8_to_utf32(text));
            b->endEdit();
        }
        write_word64(*out, static_cast<uint64_t>(inserted));
        return;
    }
    case op_view_show_popup_menu: {
        int32_t view = read_i32(in);
        std::vector<std::string> items = read_str_vector(in);
        uint64_t callback = read_word64(in);
        read_i32(in);
        read_i32(in);
        std::function<void(int32_t)> on_done = integer_plugin_callback{SP<object_ref>(new object_ref(callback))};
        vantrel_text_control* c = loader ? loader->views().lookup(view) : nullptr;
        show_plugin_popup_menu(c, items, std::move(on_done));
        write_i32(*out, 0);
        return;
    }
    case op_set_application_commands:
        if (loader) loader->set_application_commands(read_word64_vector(in));
        return;
    default: return;
    }
}
