// Text, regions and selections: points and lines, words and classes, finding, folding and regions.
#include "quillet_text/plugin_api.h"

bool plugin_api::text_family_replies(uint32_t) { return false; }

bool plugin_api::run_text_family(uint32_t, byte_reader&, byte_writer*) { return false; }
