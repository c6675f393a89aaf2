// Paths, dialogs, the clipboard, resources, syntax tools and application commands; popups and the input panel.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

#include "core/arena.h"
#include "core/command.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/path.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "px/clipboard.h"
#include "px/dialogs.h"
#include "px/menu.h"
#include "px/platform.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/input_panel.h"
#include "quillet_text/plugin_api.h"
#include "quillet_text/plugin_callbacks.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/plugin_ui_adapters.h"
#include "ui/minihtml_control.h"
#include "ui/resource_loader.h"
#include "ui/scroll_area.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/syntax_test.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/macros.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_control_popup.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// Carries out plugin requests that concern the application as a whole, plus a view's HTML popup
// and a window's input panel. A request arrives as an opcode and a byte stream;
// run_application_family reads the arguments in wire order, does the work and writes the reply,
// while application_family_replies tells from a table whether a reply is due. Views and windows
// travel as integer ids that are looked up on each request, and a request whose target is gone
// still gets its full reply. Plugin callables travel as 64-bit ids and are wrapped into
// std::function objects, which the popup or panel then holds. The HTML popup class joins an HTML
// control to a scroll area and keeps their sizes in step.
enum : uint32_t {
    op_set_timeout = 4,
    op_executable_path = 5,
    op_packages_path = 6,
    op_installed_packages_path = 7,
    op_cache_path = 8,
    op_message_dialog = 11,
    op_ok_cancel_dialog = 12,
    op_yes_no_cancel_dialog = 13,
    op_run_application_command = 14,
    op_set_clipboard = 15,
    op_get_clipboard = 16,
    op_score_selector = 22,
    op_load_resource_bytes = 24,
    op_find_resources = 25,
    op_get_macro = 29,
    op_run_syntax_test = 30,
    op_measure_syntax_load = 31,
    op_incompatible_syntax_patterns = 32,
    op_view_show_popup = 137,
    op_view_update_popup = 138,
    op_view_is_popup_visible = 139,
    op_view_hide_popup = 140,
    op_window_show_input_panel = 178,
};

// Must agree with the switch in run_application_family: an opcode listed here writes to `out` on
// every path through its case. Setting a timeout and setting the clipboard are absent because
// their cases leave `out` untouched. A new operation that answers needs an entry here as well as a
// case.
constexpr uint32_t replying_ops[] = {
    op_executable_path,
    op_packages_path,
    op_installed_packages_path,
    op_cache_path,
    op_message_dialog,
    op_ok_cancel_dialog,
    op_yes_no_cancel_dialog,
    op_run_application_command,
    op_get_clipboard,
    op_score_selector,
    op_load_resource_bytes,
    op_find_resources,
    op_get_macro,
    op_run_syntax_test,
    op_measure_syntax_load,
    op_incompatible_syntax_patterns,
    op_view_show_popup,
    op_view_update_popup,
    op_view_is_popup_visible,
    op_view_hide_popup,
    op_window_show_input_panel,
};

// Popup flag: the popup leaves a shown completion list open and gets the body margin.
constexpr int32_t popup_keeps_auto_complete = 2;

// A plugin's HTML next to the text: an HTML control in a scroll area of at most the given size.
class plugin_html_popup : public text_control_popup_window {
public:
    // The HTML control is made first because the scroll area is built around it. Only the area
    // becomes a direct child of the popup; the HTML is reached through it, so layout() places the
    // area and resize_content() sizes the HTML.
    plugin_html_popup(window_factory* factory, SP<TextBufferView> view, int64_t location)
        : text_control_popup_window(factory, std::move(view), location), html_(new html_control) {
        area_ = new scroll_area_control(html_.get(), html_.get());
        control::add_child(this, area_.get());
    }

    html_control* html() const { return html_.get(); }
    const std::string& style() const { return style_; }

    // Lays the HTML out for the width and keeps the area within the size.
    void fill(const std::string& html, const std::string& style, vec2 most) {
        // Style and size limit are remembered because update() and refresh() take neither: they
        // lay out again with what fill() left here. So fill() has to run before either of them.
        style_ = style;
        html_->set_html(html, style);
        most_ = most;
        area_->set_max_size(most);
        resize_content();
    }
    void update(const std::string& html) {
        html_->set_html(html, style_);
        resize_content();
    }
    // Laid out again for content that came later.
    void refresh() {
        // resize_content() gives the HTML control the same frame as before, so the changed content
        // has to be announced by this mark for layout_if_needed to act on it.
        control::set_needs_layout(html_.get());
        resize_content();
    }

    ::size_hints size_hints() override {
        ::size_hints h = area_->size_hints();
        // The area's hints leave out the popup's own margin, so it is added to all three sizes;
        // layout() takes the same margin off again. With margins of 4 left and 6 right, a
        // preferred width of 200 becomes 210, and layout() then places the area from 4 to 204,
        // which is 200 wide again. Changing one of the two without the other makes the area too
        // small or too large.
        const rect m = content_margin();
        const double dx = m.left + m.right, dy = m.top + m.bottom;
        h.min = {h.min.x + dx, h.min.y + dy};
        h.max = {h.max.x + dx, h.max.y + dy};
        h.preferred = {h.preferred.x + dx, h.preferred.y + dy};
        return h;
    }
    void layout() override {
        popup_window::layout();
        const rect m = content_margin();
        control::set_frame(area_.get(), {m.left, m.top, frame.width() - m.right, frame.height() - m.bottom});
    }
    // A child whose wishes change marks the popup itself for layout, since the area's frame is
    // derived from the popup's frame and margin.
    void child_size_hints_changed(control*) override { control::set_needs_layout(this); }

private:
    // Works from the inside out: the HTML gets the largest allowed frame and is laid out at once,
    // so that its content is measured for that width before the area and then the popup are
    // marked. Those two are only marked here and are laid out later.
    void resize_content() {
        control::set_frame(html_.get(), {0, 0, most_.x, most_.y});
        control::layout_if_needed(html_.get());
        control::set_needs_layout(area_.get());
        control::set_needs_layout(this);
    }

    SP<html_control> html_;
    SP<scroll_area_control> area_;
    std::string style_;
    vec2 most_;
};

// The window whose controls hold the view's control; null outside an editor window.
edit_window* editor_window_of(control* c) {
    // Climbs to the topmost control and tests just that one. A null control falls through the
    // loop, and dynamic_cast of null gives null, so the caller needs a single check on the result.
    control* root = c;
    while (root && root->parent) root = root->parent;
    return dynamic_cast<edit_window*>(root);
}

std::function<void()> plain_callable(uint64_t id) {
    // Id 0 stands for "no callable" and gives an empty std::function, which the receiver can test.
    // Otherwise the object_ref sits behind a shared pointer, so copies of the function share one
    // reference to the plugin's object instead of each making its own.
    if (!id) return {};
    return plain_plugin_callback{SP<object_ref>(new object_ref(id))};
}

std::function<void(const std::u32string&)> text_callable(uint64_t id) {
    if (!id) return {};
    return wide_string_plugin_callback{SP<object_ref>(new object_ref(id))};
}

// "\r\n" and lone "\r" become "\n".
std::string with_line_feeds(const std::string& text) {
    // A "\r" is dropped when "\n" follows, as that "\n" is copied on the next turn, and is
    // replaced by "\n" otherwise, also at the end of the text. "a\r\nb\rc" becomes "a\nb\nc".
    std::u32string wide = utf8_to_utf32(text), out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] != U'\r') out += wide[i];
        else if (i + 1 >= wide.size() || wide[i + 1] != U'\n') out += U'\n';
    }
    return utf32_to_utf8(out);
}

// The result points into `caption`, so the string has to outlive the dialog call. The callers
// below pass named locals for that reason. An empty caption becomes null, which leaves the button
// text to the dialog.
const char* caption_or_default(const std::string& caption) { return caption.empty() ? nullptr : caption.c_str(); }

}  // namespace

bool plugin_api::application_family_replies(uint32_t opcode) {
    return std::find(std::begin(replying_ops), std::end(replying_ops), opcode) != std::end(replying_ops);
}

// Returns false just for an opcode that has no case here, and then nothing has been read from
// `in`. True means that the request was consumed, not that it had an effect: a missing view,
// window or resource is told through the reply.
bool plugin_api::run_application_family(uint32_t opcode, byte_reader& in, byte_writer* out) {
    plugin_loader* loader = context_.loader;
    // Gives null both for an unknown view and when there is no plugin loader, so each case has one
    // condition to test.
    auto text_control_of = [&](int32_t view) { return loader ? loader->views().lookup(view) : nullptr; };
    switch (opcode) {
    case op_set_timeout: {
        const uint64_t id = read_word64(in);
        // A negative delay is raised to 0 when posting, so -5 acts like 0. An id of 0 posts
        // nothing.
        const int32_t delay = read_i32(in);
        // Sent once, then released: the plugin's callable is done with.
        if (id) px_post_function(one_shot_plugin_callback{id}, std::max(delay, 0));
        return true;
    }
    case op_executable_path: write_str(*out, to_native_path(substring(get_executable_path()))); return true;
    case op_packages_path: write_str(*out, to_native_path(substring(get_packages_path()))); return true;
    case op_installed_packages_path:
        // substring refers to the joined temporary string, which lives until the end of the whole
        // statement. Splitting this line would need a named string to hold it.
        write_str(*out, to_native_path(substring(get_data_path() + "/Installed Packages")));
        return true;
    case op_cache_path: write_str(*out, to_native_path(substring(get_cache_path()))); return true;
    case op_message_dialog:
        px_show_message(nullptr, read_str(in).c_str());
        write_i32(*out, 0);
        return true;
    case op_ok_cancel_dialog: {
        // Declarators are initialized from left to right, so the strings are read in the order in
        // which they were sent. Reading them inside the argument list of the dialog call would not
        // guarantee that order.
        std::string text = read_str(in), ok = read_str(in);
        write_byte(*out, px_show_ok_cancel_dialog(nullptr, text.c_str(), nullptr, caption_or_default(ok)));
        return true;
    }
    case op_yes_no_cancel_dialog: {
        std::string text = read_str(in), yes = read_str(in), no = read_str(in);
        write_i32(*out, px_show_yes_no_cancel_dialog(nullptr, text.c_str(), nullptr, caption_or_default(yes),
                                                     caption_or_default(no)));
        return true;
    }
    case op_run_application_command: {
        std::string name = read_str(in);
        value args = read_wire_value(in);
        // The reply is fixed at 0 before the command runs, so it says nothing about the outcome.
        // The command is handed over as text: name and arguments are formatted together for the
        // menu delegate, and without a delegate nothing runs.
        write_i32(*out, 0);
        if (px_menu_delegate* d = px_get_menu_delegate()) {
            inline_buffer text;
            d->run(format_command(substring(name), args, text).str().c_str(), nullptr);
        }
        return true;
    }
    case op_set_clipboard: px_copy_to_clipboard(px_clipboard_system, read_str(in), nullptr, {}); return true;
    case op_get_clipboard: {
        // A limit of 0 or less means no limit. The comparison uses the UTF-8 byte count before
        // line ends are converted: "a\r\nb" counts as 4 bytes although 3 are sent, so with a limit
        // of 3 the reply is empty.
        const int64_t limit = static_cast<int64_t>(read_word64(in));
        std::string text;
        if (!px_copy_from_clipboard(px_clipboard_system, &text, nullptr, nullptr)) text.clear();
        // Too long for the plugin: nothing rather than a cut text.
        if (limit > 0 && static_cast<uint64_t>(text.size()) > static_cast<uint64_t>(limit)) text.clear();
        write_str(*out, with_line_feeds(text));
        return true;
    }
    case op_score_selector: {
        std::string scope = read_str(in), selector = read_str(in);
        write_word64(*out, parse_selector(selector.c_str())->matchScope(substring(scope)));
        return true;
    }
    case op_load_resource_bytes: {
        std::string name = read_str(in);
        inline_buffer bytes;
        const bool read =
            context_.resources && context_.resources->read_resource(substring(name), bytes, plugin_resource_limit);
        // The flag goes first and the bytes follow only when it is true. An empty resource that
        // was read gives true and a zero-length string, which the plugin can tell apart from a
        // failed read.
        write_byte(*out, read);
        // A vector of bytes is laid out as a string is.
        if (read) write_str(*out, bytes.str());
        return true;
    }
    case op_find_resources: {
        std::string pattern = read_str(in);
        std::vector<std::string> paths;
        if (context_.resources) {
            std::vector<file_info> found;
            // The search gets this arena for its names, so the paths are copied into strings while
            // the arena is still alive; the reply is written from those copies.
            arena names(4096);
            context_.resources->find_resources(substring(pattern), found, names);
            for (const file_info& f : found) paths.push_back(f.path.str());
        }
        write_str_vector(*out, paths);
        return true;
    }
    case op_get_macro: write_value(*out, value(value::array_t(current_macro()))); return true;
    case op_run_syntax_test: {
        std::string path = read_str(in);
        syntax_test_result result;
        inline_buffer bytes;
        TextEnvironment* text = context_.text;
        if (!context_.resources || !context_.resources->read_resource(substring(path), bytes, plugin_resource_limit)) {
            // An unreadable file is reported as one check that failed, with the reason as its
            // message, so the plugin sees a failing test rather than an empty result that looks
            // like success.
            result.checks = 1;
            result.failures = {path + ": unable to read file"};
        } else if (text) {
            result = run_syntax_test(path, substring(bytes.str()), text->syntaxLoader(), text->stylerManager());
        }
        write_i32(*out, result.checks);
        write_str_vector(*out, result.failures);
        return true;
    }
    case op_measure_syntax_load: {
        std::string file = to_internal_path(substring(read_str(in)));
        std::string syntax = read_str(in);
        double seconds = 0;
        if (TextEnvironment* text = context_.text) {
            SP<TextBuffer> b = text->createBuffer();
            // The syntax is fetched and set before the clock starts. The time therefore covers
            // loading the file into a buffer that already has its syntax, but not the getSyntax
            // call. Without a text environment the reply is 0 seconds.
            b->storage().setSyntax(text->syntaxLoader()->getSyntax(syntax));
            auto source = std::make_unique<FileBufferSource>(file, 0);
            // Read here, so that the time covers the whole load.
            source->setLoadSynchronously(true);
            const auto start = std::chrono::steady_clock::now();
            b->load(std::move(source));
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        uint64_t bits = 0;
        // The double is sent as its 64 raw bits. memcpy copies them without the undefined
        // behaviour of reading a double through an integer pointer.
        std::memcpy(&bits, &seconds, sizeof bits);
        write_word64(*out, bits);
        return true;
    }
    case op_incompatible_syntax_patterns: {
        std::string path = read_str(in);
        std::vector<incompatible_pattern> found;
        if (TextEnvironment* text = context_.text) {
            try {
                found = incompatible_syntax_patterns(*text->packageResources(), path);
            } catch (const std::exception& e) {
                // A failure leaves no partial list, so the reply below is a count of 0. The plugin
                // gets no error of its own; the message goes to the notification manager, or to
                // the log when there is none.
                found.clear();
                const std::string message = "Error loading syntax file \"" + path + "\": " + e.what();
                if (NotificationManager* n = NotificationManager::instance()) n->errorMessage(message);
                else log_message("api_incompatible_syntax_patterns", __FILE__, __LINE__, message.c_str());
            }
        }
        out->write_u32(static_cast<uint32_t>(found.size()));
        for (const incompatible_pattern& p : found) {
            write_i32(*out, p.line);
            write_i32(*out, p.column);
            write_i32(*out, p.error_line);
            write_i32(*out, p.error_column);
            write_str(*out, p.message);
        }
        return true;
    }
    case op_view_show_popup: {
        vantrel_text_control* c = text_control_of(read_i32(in));
        const int64_t location = static_cast<int64_t>(read_word64(in));
        std::string html = read_str(in);
        const int32_t flags = read_i32(in);
        const int32_t width = read_i32(in), height = read_i32(in);
        // Both callables are read before the window is looked up. The stream is thus consumed to
        // its end even when the view has gone and the case leaves early.
        std::function<void(const std::string&)> on_navigate;
        if (uint64_t id = read_word64(in)) on_navigate = string_plugin_callback{SP<object_ref>(new object_ref(id))};
        std::function<void()> on_hide = plain_callable(read_word64(in));
        write_i32(*out, 0);
        edit_window* w = c && c->view() ? editor_window_of(c) : nullptr;
        if (!w) return true;
        window_factory* factory = w->services().factory;
        if (!factory) factory = static_cast<window_factory*>(c->environment().application_context);
        SP<plugin_html_popup> popup(new plugin_html_popup(factory, c->view(), location));
        // Theme class and callbacks are set before fill() hands over the HTML, and the pending
        // images are asked about after it, since that question concerns the content just set.
        control::set_theme_class(popup.get(), "popup_control");
        popup->html()->link_handler = std::move(on_navigate);
        popup->hide_callback = std::move(on_hide);
        popup->fill(html, popup_body_style(*c->view(), flags & popup_keeps_auto_complete),
                    {px_scale_round(width), px_scale_round(height)});
        // Images still coming: the popup shows once they are there, at its final size.
        if (popup->html()->images_pending()) {
            popup->set_placement_enabled(false);
            // The handler is stored in the HTML control, which the popup owns. A counted pointer
            // in the lambda would close a cycle from popup to control to handler and back, and the
            // popup would never be freed; hence the plain pointer.
            plugin_html_popup* p = popup.get();
            popup->html()->update_handler = [p] {
                if (p->html()->images_pending()) return;
                p->refresh();
                p->set_placement_enabled(true);
            };
        }
        // Placement was switched off above, before the popup is handed over, so that a popup with
        // images on the way is not placed at an interim size. Flags of 2 or 3 contain the keep bit
        // and leave out popup_excludes_auto_complete; flags of 0 or 1 include it.
        c->show_popup(popup,
                      flags & popup_keeps_auto_complete
                          ? popup_hide_on_focus_loss | popup_hide_on_selection_change
                          : popup_hide_on_focus_loss | popup_hide_on_selection_change | popup_excludes_auto_complete);
        return true;
    }
    case op_view_update_popup: {
        vantrel_text_control* c = text_control_of(read_i32(in));
        std::string html = read_str(in);
        // The cast lets through just popups made by the show operation, so a popup of another kind
        // on the same control stays as it is. Placing comes after the update because new content
        // can change the size.
        if (auto* popup = c ? dynamic_cast<plugin_html_popup*>(c->popup()) : nullptr) {
            popup->update(html);
            c->place_popup();
        }
        write_i32(*out, 0);
        return true;
    }
    case op_view_is_popup_visible: {
        vantrel_text_control* c = text_control_of(read_i32(in));
        write_byte(*out, c && c->isPopupVisible());
        return true;
    }
    case op_view_hide_popup: {
        vantrel_text_control* c = text_control_of(read_i32(in));
        if (c) c->hide_popup();
        write_i32(*out, 0);
        return true;
    }
    case op_window_show_input_panel: {
        edit_window* w = window(read_i32(in));
        std::string caption = read_str(in), initial = read_str(in);
        // The three callables are read in separate statements because the order in which function
        // arguments are evaluated is not fixed. Read inside the show() call, done, change and
        // cancel could be swapped.
        auto on_done = text_callable(read_word64(in));
        auto on_change = text_callable(read_word64(in));
        auto on_cancel = plain_callable(read_word64(in));
        auto* panel = w ? dynamic_cast<input_panel*>(w->find_panel(substring("input"))) : nullptr;
        SP<TextBufferView> view = panel ? panel->show(caption, utf8_to_utf32(initial), std::move(on_done),
                                                      std::move(on_change), std::move(on_cancel))
                                        : SP<TextBufferView>();
        // The panel is brought up just when show() has returned a view, which also implies that
        // the window and its panel were found.
        if (view) w->show_panel(substring("input"), value());
        write_i32(*out, view_id(view ? view->owner_control : nullptr));
        return true;
    }
    default: return false;
    }
}
