/*
 * Reads the release notes in the background and shows them in a scrolling HTML window.
 * show_changelog starts the read with a notes_read callback, which passes the text, or the lack of
 * it, to show_changelog_result; that lays out the HTML, makes the window and shows it.
 * changelog_due is a separate test that compares the version kept in a session with the running
 * build. Escape and the close commands both end in changelog_window::close.
 */
#include "quillet_text/changelog_window.h"

#include <charconv>
#include <cstring>

#include "core/io/async_file_system.h"
#include "core/log.h"
#include "core/value.h"
#include "px/event.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/window_close_commands.h"
#include "ui/minihtml_control.h"
#include "ui/scroll_area.h"
#include "ui/scroll_bar.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// The width the area's vertical bar takes from its content; none with overlay bars.
double scroll_bar_width(scroll_area_control* area) {
    if (area->overlay()) return 0;
    // A temporary bar, made only to be asked for its preferred width. It gets the area's theme
    // before the question, since the width may depend on it.
    SP<scroll_bar_control> probe(new scroll_bar_control(area, 0));
    control::set_theme(probe.get(), area->theme_);
    const double width = probe->size_hints().preferred.x;
    probe->forget_target();
    return width;
}

// Carries what the window needs across the read. The theme is held by a counted pointer and so
// stays alive until then; the factory and the bindings are only borrowed.
class notes_read : public read_file_callback {
public:
    notes_read(window_factory& factory, SP<theme> theme, binding_map* bindings)
        : factory_(factory), theme_(std::move(theme)), bindings_(bindings) {}
    void async_file_read(substring, const char*, uint64_t) override {}
    void file_read(substring path, const char* data, uint64_t size) override {
        std::optional<std::string> text;
        // Null data leaves text unset, which is reported as a failed read. An empty file with
        // non-null data gives an empty text and still opens a window.
        if (data) text.emplace(data, size);
        show_changelog_result(text, path.str(), factory_, theme_, bindings_);
    }

private:
    window_factory& factory_;
    SP<theme> theme_;
    binding_map* bindings_;
};

}  // namespace

bool changelog_window::on_key(const px_event& event) {
    if (event.type != px_event_key || event.key.key_code != px_key_escape) return false;
    if (event.key.pressed) close();
    return true;
}

void changelog_window::add_commands(std::vector<command*>& commands) {
    add_window_close_commands(commands, [this] { close(); });
}

void changelog_window::close() {
    // Does nothing when window_ is null or is not a window_impl, as the cast then gives null.
    if (auto* w = dynamic_cast<window_impl*>(window_)) w->destroy();
}

std::string release_notes_path() {
    if (is_development_layout()) return get_packages_path() + "/../quillet_text/release_notes.html";
    return get_executable_folder() + "/changelog.txt";
}

bool changelog_due(const value& session) {
    const value* last = nullptr;
    // A missing or non-integer version, or 0, means not due, whatever the running build is.
    if (!session.get_member("last_version", last) || !last->is_int() || last->as_int() == 0) return false;
    const char* build = get_build_number();
    int64_t current = 0;
    // Reads the leading digits of the build number; if there are none, or they overflow, the
    // changelog is not due. With a last version of 4100, build "4200" answers true and build
    // "4100" false.
    const auto parsed = std::from_chars(build, build + std::strlen(build), current);
    return parsed.ec == std::errc() && last->as_int() < current;
}

void show_changelog(async_file_system& files, window_factory& factory, const SP<theme>& theme, binding_map* bindings,
                    const std::string& path) {
    files.read_file_async(substring(path), new notes_read(factory, theme, bindings), changelog_read_limit, 0);
}

window_impl* show_changelog_result(const std::optional<std::string>& text, const std::string& path,
                                   window_factory& factory, const SP<theme>& theme, binding_map* bindings) {
    if (!text) {
        LOG << "changelog: unable to read " << path;
        return nullptr;
    }
    SP<html_control> html(new html_control());
    html->link_handler = [](const std::string& link) { open_changelog_link(link); };
    html->set_html(*text, "");
    SP<scroll_area_control> area(new scroll_area_control(html.get(), html.get()));
    SP<changelog_window> content(new changelog_window());
    control::set_theme(content.get(), theme);
    control::add_child(content.get(), area.get());

    const double width = px_scale_round(changelog_width), height = px_scale_round(changelog_height);
    // The HTML is laid out before the window exists, at the width it will have there, so that its
    // lines wrap as they will be shown. With a 15 wide bar and a scaled width of 800, the content
    // gets 785; with overlay bars it gets the full 800.
    control::set_frame(html.get(), {0, 0, width - scroll_bar_width(area.get()), height});
    control::layout_if_needed(html.get());
    // Must follow the layout, as the content's size for that width is not settled before it.
    area->content_hints_changed();

    window_impl* w = factory.create_window(width, height, "Changelog", px_window_no_menu_centred, content.get());
    if (!w) return nullptr;
    release_when_destroyed(w);
    w->set_binding_source(bindings);
    w->show();
    return w;
}

bool open_changelog_link(const std::string& link) { return px_shell_open(link.c_str()); }
