// The handler through which plugins hear a text control's view events and steer it. Nothing is
// forwarded yet: every operation keeps the text control's default.
#pragma once

#include "vantrel/ui/vantrel_text_control.h"

class plugin_loader;

// The process's plugin loader; null while no plugins are loaded.
plugin_loader* global_plugin_loader();

class plugin_handler : public vantrel_text_control::handler {
public:
    plugin_handler(plugin_loader* loader, vantrel_text_control* control) : loader_(loader), control_(control) {}

    plugin_loader* loader() const { return loader_; }
    vantrel_text_control* control() const { return control_; }

private:
    plugin_loader* loader_;
    vantrel_text_control* control_;
};
