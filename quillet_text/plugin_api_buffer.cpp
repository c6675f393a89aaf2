// Views and buffers: state, commands, scopes, layout, syntax, symbols and completions.
#include "quillet_text/plugin_api.h"

bool plugin_api::buffer_family_replies(uint32_t) { return false; }

bool plugin_api::run_buffer_family(uint32_t, byte_reader&, byte_writer*) { return false; }
