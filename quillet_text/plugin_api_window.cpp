// Windows, sheets and groups: files, focus, indexes, layout, the side bar, projects and symbols.
#include "quillet_text/plugin_api.h"

bool plugin_api::window_family_replies(uint32_t) { return false; }

bool plugin_api::run_window_family(uint32_t, byte_reader&, byte_writer*) { return false; }
