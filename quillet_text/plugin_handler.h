// The handler through which plugins hear a text control's view events and steer it: command
// lists, rewrites and run notices, buffer and focus events, context keys and completions.
#pragma once

#include "vantrel/ui/vantrel_text_control.h"

class plugin_loader;

// The process's plugin loader; null while there is none.
plugin_loader* global_plugin_loader();

class plugin_handler : public vantrel_text_control::handler {
public:
    // Registers the control's view with the loader (when there is one).
    plugin_handler(plugin_loader* loader, vantrel_text_control* control);
    ~plugin_handler() override;

    plugin_loader* loader() const { return loader_; }
    vantrel_text_control* control() const { return control_; }

    void add_commands(vantrel_text_control* c, std::vector<command*>& commands) override;
    void buffer_modified(vantrel_text_control* c) override;
    void undo_group_closed(vantrel_text_control* c) override;
    void buffer_loaded(vantrel_text_control* c) override;
    void buffer_about_to_save(vantrel_text_control* c) override;
    void buffer_saved(vantrel_text_control* c) override;
    void focus_gained(vantrel_text_control* c) override;
    void focus_lost(vantrel_text_control* c) override;
    std::pair<std::string, value> rewrite_command(vantrel_text_control* c, substring name, const value& args) override;
    void command_ran(vantrel_text_control* c, substring name, const value& args) override;
    bool query_context(vantrel_text_control* c, const binding_context_entry& query) override;
    int32_t query_completions(vantrel_text_control* c, const std::string& prefix, const std::vector<int64_t>& carets,
                              std::vector<handler_completion>& out) override;

private:
    int32_t view_id(vantrel_text_control* c) const;
    // The id of the first view of the control's buffer.
    int32_t first_view_id(vantrel_text_control* c) const;
    void send_id(uint32_t opcode, int32_t id);

    plugin_loader* loader_;
    vantrel_text_control* control_;
};
