#include "quillet_text/plugin_handler.h"

plugin_loader* global_plugin_loader() { return nullptr; }
