// Paths, dialogs, the clipboard, resources, syntax tools and application commands; popups and the input panel.
#include "quillet_text/plugin_api.h"

bool plugin_api::application_family_replies(uint32_t) { return false; }

bool plugin_api::run_application_family(uint32_t, byte_reader&, byte_writer*) { return false; }
