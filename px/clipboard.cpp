// The clipboard calls: which kinds exist and what a failed paste leaves are the layer's, the
// clipboard itself is the installed back end's.
#include "px/clipboard.h"

#include "core/log.h"
#include "px/backend.h"

namespace {

bool known_kind(int32_t kind) { return kind == px_clipboard_system || kind == px_clipboard_selection; }

void clear_buffers(std::string* text, std::string* private_bytes) {
    if (text) text->clear();
    if (private_bytes) private_bytes->clear();
}

}  // namespace

void px_copy_to_clipboard(int32_t kind, std::string_view text, const char* private_format,
                          std::string_view private_bytes) {
    px_backend* b = px_current_backend();
    if (b && known_kind(kind)) b->copy_to_clipboard(kind, text, private_format, private_bytes);
}

bool px_copy_from_clipboard(int32_t kind, std::string* text, const char* private_format, std::string* private_bytes) {
    if (!known_kind(kind)) return false;
    clear_buffers(text, private_bytes);
    px_backend* b = px_current_backend();
    if (b && b->copy_from_clipboard(kind, text, private_format, private_bytes)) return true;
    // Nothing half read is handed on.
    clear_buffers(text, private_bytes);
    LOG << "Unable to open clipboard";
    return false;
}

void px_set_primary_selection(px_selection_callback* callback) {
    px_backend* b = px_current_backend();
    if (b && callback) b->set_primary_selection(callback);
}
