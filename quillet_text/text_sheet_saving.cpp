#include "quillet_text/text_sheet_saving.h"

#include <algorithm>
#include <cstring>

#include "core/path.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "quillet_text/text_sheet.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/atomic_save.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_environment.h"

namespace {

FileBufferSource* file_source_of(TextBuffer* b) { return b ? dynamic_cast<FileBufferSource*>(b->source()) : nullptr; }

const value* view_setting(TextBufferView* view, const char* key) {
    return view && view->viewSettings() ? view->viewSettings()->get(key) : nullptr;
}

bool atomic_setting(TextBufferView* view) {
    const value* v = view_setting(view, "atomic_save");
    return v && v->is_bool() && v->as_bool();
}

std::string string_setting(TextBufferView* view, const char* key, bool& found) {
    const value* v = view_setting(view, key);
    found = v && v->is_string();
    return found ? v->as_string().str() : std::string();
}

void status(const std::string& text) {
    if (NotificationManager* m = NotificationManager::instance()) m->statusMessage(text);
}

void error(const std::string& text) {
    if (NotificationManager* m = NotificationManager::instance()) m->errorMessage(text);
}

int32_t encoding_argument(const value& args) {
    const value* v = nullptr;
    if (!args.get_member("encoding", v) || !v->is_string()) return 0;
    return encoding_index(substring(v->as_string()));
}

SyntaxManager* syntax_manager_of(text_sheet* sheet) {
    TextEnvironment* env = sheet ? sheet->environment() : nullptr;
    return env ? env->syntaxManager() : nullptr;
}

// The extension a new file gets: its syntax's first one, unless "default_extension" says.
std::string default_extension(TextBufferView* view, SyntaxManager* manager) {
    std::string out;
    bool found = false;
    const std::string syntax = string_setting(view, "syntax", found);
    if (manager && found) {
        for (const auto& [path, info] : manager->summaries()) {
            if (path == plain_text_syntax_path || path != syntax) continue;
            if (!info.extensions.empty()) out = info.extensions.front().extension;
            break;
        }
    }
    const std::string own = string_setting(view, "default_extension", found);
    if (found) out = own;
    return out;
}

}  // namespace

std::vector<px_file_filter> save_dialog_filters(const SyntaxManager& manager) {
    std::vector<px_file_filter> out;
    for (const auto& [path, info] : manager.summaries()) {
        px_file_filter f;
        for (const syntax_extension& e : info.extensions)
            if (!e.hidden) f.extensions.push_back(e.extension);
        if (f.extensions.empty()) continue;
        f.name = info.name.empty() ? path_stem(substring(path)).str() : info.name;
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const px_file_filter& a, const px_file_filter& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.extensions < b.extensions;
    });
    return out;
}

namespace {

enum class write_outcome { written, failed, refused };

write_outcome write_buffer(TextBuffer* buffer, px_window* parent, int32_t encoding, bool atomic, std::string& error) {
    int32_t code = 0;
    const uint32_t enc = encoding < 0 ? 0u : static_cast<uint32_t>(encoding);
    auto outcome = [](bool ok) { return ok ? write_outcome::written : write_outcome::failed; };
    if (buffer->write(enc, atomic ? 1 : 0, 0, error, code)) return write_outcome::written;
    if (code == save_write_protected) {
        const std::string path = buffer->source() ? to_native_path(buffer->source()->path()) : std::string();
        const std::string question = "Overwrite write-protected file\n " + path + "?";
        if (!px_show_ok_cancel_dialog(parent, question.c_str(), "File is write-protected", "Overwrite"))
            return write_outcome::refused;
        return outcome(buffer->write(enc, atomic ? 1 : 0, 1, error, code));
    }
    if (code == save_symlink && atomic) return outcome(buffer->write(enc, 0, 0, error, code));
    return write_outcome::failed;
}

// The user's refusal to overwrite was answer enough: no error follows it.
bool write_and_report(TextBuffer* buffer, px_window* parent, int32_t encoding, bool atomic, const std::string& path) {
    std::string message;
    switch (write_buffer(buffer, parent, encoding, atomic, message)) {
    case write_outcome::written: return true;
    case write_outcome::refused: return false;
    case write_outcome::failed: break;
    }
    error("Unable to save " + to_native_path(substring(path)) + "\nError: " + message);
    return false;
}

}  // namespace

bool write_with_retries(TextBuffer* buffer, px_window* parent, int32_t encoding, bool atomic, std::string& error) {
    return write_buffer(buffer, parent, encoding, atomic, error) == write_outcome::written;
}

bool save(TextBufferView* view, px_window* parent, text_sheet* sheet, int32_t encoding) {
    TextBuffer* buffer = view ? view->buffer() : nullptr;
    if (!buffer || buffer->isLoading()) return false;
    // A source without a path (unsaved text restored from a session) names no file either.
    if (!buffer->source() || buffer->source()->path().empty()) return prompt_save_as(view, parent, sheet, encoding);
    const std::string path = buffer->source()->path();
    if (!write_and_report(buffer, parent, encoding, atomic_setting(view), path)) return false;
    std::string text = "Saved " + to_native_path(substring(path));
    if (buffer->encoding() != 0)
        text += " (" + std::string(encoding_name(static_cast<int32_t>(buffer->encoding()))) + ")";
    status(text);
    if (sheet && sheet->get_handler()) sheet->get_handler()->on_saved(sheet);
    return true;
}

bool prompt_save_as(TextBufferView* view, px_window* parent, text_sheet* sheet, int32_t encoding) {
    TextBuffer* buffer = view ? view->buffer() : nullptr;
    if (!buffer || buffer->isLoading()) return false;
    FileBufferSource* old_source = file_source_of(buffer);
    const bool has_file = old_source && !old_source->path().empty();
    std::string proposed = buffer->name();
    if (proposed.empty() && has_file) proposed = old_source->name();
    SyntaxManager* manager = syntax_manager_of(sheet);
    const std::string extension =
        has_file ? path_extension(substring(old_source->path())).str() : default_extension(view, manager);
    const std::vector<px_file_filter> filters = manager ? save_dialog_filters(*manager) : std::vector<px_file_filter>{};
    bool found = false;
    std::string start = get_default_dir();
    const std::string own_dir = string_setting(view, "default_dir", found);
    if (found) start = to_internal_path(substring(own_dir));

    std::string chosen;
    if (!px_show_save_dialog(parent, filters, start.c_str(), proposed.c_str(), extension.c_str(), chosen) ||
        chosen.empty() || buffer->isLoading())
        return false;
    const std::string path = to_internal_path(substring(chosen));
    buffer->setSource(std::make_unique<FileBufferSource>(path, 0));
    if (manager && view->viewSettings()) {
        const std::string syntax = manager->findSyntaxForFileName(substring(path));
        if (!syntax.empty()) {
            if (view->owner_control) view->owner_control->load_view_settings(*view->viewSettings(), syntax);
            else if (sheet) sheet->rebuild_settings_chain(*view->viewSettings(), syntax);
        }
    }
    if (settings* s = view->viewSettings().get()) {
        s->erase("default_dir");
        s->notify_observers();
    }

    if (!write_and_report(buffer, parent, encoding, atomic_setting(view), path)) return false;
    if (FileBufferSource* source = file_source_of(buffer)) {
        source->prioritize();
        set_default_directory(path_dirname(substring(path)));
    }
    if (sheet && sheet->get_handler()) {
        sheet->get_handler()->on_name_changed(sheet);
        sheet->get_handler()->on_saved(sheet);
    }
    return true;
}

void save_command::run(const value& args) {
    if (!text_) return;
    save(text_->view().get(), control::px_window(text_), sheet_, encoding_argument(args));
}

const char* prompt_save_as_command::description(const value&, inline_buffer& buf) {
    static const char caption[] = "Save As";
    buf.resize(sizeof caption);
    std::memcpy(buf.data(), caption, sizeof caption);
    buf.resize(sizeof caption - 1);
    return buf.data();
}

void prompt_save_as_command::run(const value& args) {
    if (!text_) return;
    prompt_save_as(text_->view().get(), control::px_window(text_), sheet_, encoding_argument(args));
}
