// The operations plugin_host may ask the editor for, as the bridge's request handler: the console
// log and messages, resources, variable expansion, the edits of a running plugin text command and the application
// commands. Every call comes on the UI thread.
#pragma once

#include <cstdint>
#include <functional>

#include "quillet_text/plugin_bridge.h"

class plugin_loader;
class resource_loader;

struct plugin_api_context {
    plugin_loader* loader = nullptr;
    resource_loader* resources = nullptr;
    // The indexing switch of the window list ("log_indexing" of the session).
    std::function<void(bool)> set_indexing_logging;
};

class plugin_api : public api_request_handler {
public:
    void set_context(plugin_api_context context) { context_ = std::move(context); }
    const plugin_api_context& context() const { return context_; }

    void host_ready() override;
    void plugins_loaded() override;
    void set_indexing_logging(bool on) override;
    bool has_result(uint32_t opcode) override;
    void run_operation(uint32_t opcode, byte_reader& args, byte_writer* result) override;

private:
    plugin_api_context context_;
};

// Resources read for plugins stop at 16 MiB.
constexpr uint64_t plugin_resource_limit = 16u << 20;
