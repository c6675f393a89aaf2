// The text control's demo window: a few dozen lines of C++ in a real buffer, lexed by the C
// grammar, coloured by the Default package's scheme and painted by the text control, with line
// numbers in the gutter and one word selected. With --minimap the text is longer, the control
// sits in a scroll area scrolled part way down, and the minimap stands right of it. With
// --complete PREFIX it types the prefix on a new line in push and opens the auto-complete list
// there. With --screenshot PATH it waits for the first paint (and the list's), saves the screen
// under the window as a PNG and ends. With --script the window takes the Default package's key
// and mouse bindings and, once painted, prints "ready" and its X window id and answers command
// lines on standard input (see run_command), so that a driver can send it real input through
// the X server and read back the buffer and its selection.
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "command_channel.h"
#include "core/file.h"
#include "core/json.h"
#include "core/platform_name.h"
#include "core/settings.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "demo_text_services.h"
#include "demo_window.h"
#include "px/backend.h"
#include "px/platform.h"
#include "px/texture.h"
#include "ui/key_binding.h"
#include "ui/mouse_binding.h"
#include "ui/scroll_area.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/syntax/package_resources.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/auto_complete.h"
#include "vantrel/ui/auto_complete_window.h"
#include "vantrel/ui/minimap.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_view_services.h"
#include "vantrel/ui/vantrel_text_control.h"

#ifndef TEXT_DEMO_PACKAGES_DIR
#error "TEXT_DEMO_PACKAGES_DIR names the repository's packages folder"
#endif

namespace fs = std::filesystem;

namespace {

using demo_window::gdk_window_of;
using demo_window::poll_interval_ms;
constexpr double window_width = 720, window_height = 560;
// With the minimap: copies of the text, and the line the view scrolls to.
constexpr int32_t minimap_copies = 4;
constexpr int32_t minimap_top_line = 60;

const char* const source_text = R"(// A small ring buffer of fixed capacity.
#include <array>
#include <cstddef>
#include <optional>

namespace demo {

template <class T, std::size_t N>
class ring_buffer {
public:
    // False when the buffer is full.
    bool push(const T& value) {
        if (count_ == N) return false;
        items_[(first_ + count_) % N] = value;
        ++count_;
        return true;
    }

    std::optional<T> pop() {
        if (count_ == 0) return std::nullopt;
        T value = items_[first_];
        first_ = (first_ + 1) % N;
        --count_;
        return value;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::array<T, N> items_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace demo

int main() {
    demo::ring_buffer<int, 4> ring;
    for (int i = 0; i < 6; ++i) ring.push(i * 10);  /* the last two are refused */
    int sum = 0;
    while (auto v = ring.pop()) sum += *v;
    return sum == 60 ? 0 : 1;
}
)";

// The few theme rules the auto-complete list needs to be seen: the repository ships no theme file.
const char* const list_theme = R"([
    {"class": "popup_control", "layer0.tint": [250, 250, 244], "layer0.opacity": 1.0,
     "content_margin": [1, 1]},
    {"class": "table_row", "attributes": ["selected"], "layer0.tint": [198, 216, 242], "layer0.opacity": 1.0},
    {"class": "auto_complete_label", "fg": [50, 50, 50], "match_fg": [0, 0, 0], "selected_fg": [20, 20, 20],
     "selected_match_fg": [0, 0, 0]},
])";

// A package tree in one folder: reads and stats only, no change notices.
class folder_packages : public package_resources {
public:
    explicit folder_packages(std::string root) : files_(std::move(root)) {}
    bool read_resource(substring path, inline_buffer& out, uint64_t limit) override {
        return files_.read_resource(path, out, limit);
    }
    bool stat_resource(substring path, file_info& out) override { return files_.stat_resource(path, out); }
    bool write_resource(substring, substring, uint32_t) override { return false; }
    bool create_dir(substring, bool) override { return false; }
    void find_resources(substring, std::vector<file_info>&, arena&) override {}
    int32_t compare_names(substring a, substring b) override { return a.str().compare(b.str()); }
    void add_listener(void*, change_listener*) override {}
    void remove_listener(void*) override {}
    void add_coalesced_listener(void*, std::vector<std::string>, std::function<void()>) override {}
    void remove_and_delete_listeners(void*) override {}

private:
    folder_resources files_;
};

// The style from the view's settings, the scheme's styler from the manager.
using demo_services = demo_window::scheme_view_services;

SP<Syntax> load_syntax(folder_packages& packages, const std::string& path) {
    ResolvedDefinition definition;
    load_syntax_definition(packages, path, syntax_scope_map(), definition, nullptr, false);
    LinkArena links;
    SP<Syntax> syntax(new Syntax(path, "C", nullptr));
    syntax->lexer = compile_lexer(load_quillet_lexer_contexts(definition, links), "", nullptr);
    return syntax;
}

class demo : public demo_window::demo_handler {
public:
    demo(std::string screenshot, bool minimap, std::string prefix, bool script)
        : demo_handler(true), screenshot_(std::move(screenshot)), with_minimap_(minimap), prefix_(std::move(prefix)),
          script_(script) {}

    bool open(const std::string& packages_root) {
        packages_ = std::make_unique<folder_packages>(packages_root);
        stylers_ = std::make_unique<StylerManager>(packages_.get());
        services_ = std::make_unique<demo_services>(stylers_.get());
        SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        buffer->setWordSeparators(kDefaultWordSeparators);
        buffer->storage().setSyntax(load_syntax(*packages_, "Packages/C/C.quillet-syntax"));
        std::string text;
        for (int32_t i = 0; i < (with_minimap_ ? minimap_copies : 1); ++i) text += source_text;
        buffer->insertCharacters(0, std::u32string(text.begin(), text.end()), true);
        buffer->clearUndo();
        // Typing merges into one undo group only within a time window; a driver's keys arrive as
        // fast as a loaded machine lets them, so scripted runs group by what was typed alone.
        if (script_) buffer->setClock([]() -> int64_t { return 0; });
        text_control_environment environment;
        environment.application_context = &factory_;  // the auto-complete popup's windows
        control_ = new vantrel_text_control(buffer, environment, &canvas_, services_.get());
        SP<theme> look(new theme);
        value rules;
        if (parse_json(list_theme, rules)) {
            look->pending = 1;  // the "file", counted down by the parse
            theme::load_from_value(look.get(), rules, nullptr);
            control::set_theme(control_.get(), look);
        }
        value::object_t view_settings{
            {"font_face", value("DejaVu Sans Mono")},
            {"font_size", value(11)},
            {"line_numbers", value(true)},
            {"word_wrap", value(false)},
            {"line_padding_top", value(1)},
            {"line_padding_bottom", value(1)},
            {"color_scheme", value("Packages/Default/Default.tmTheme")},
        };
        // A list opening on a pause in typing would take the driver's Return.
        if (script_) view_settings["auto_complete"] = value(false);
        control_->view()->setSettings(SP<settings>(new settings(value(std::move(view_settings)))));
        // "ring_buffer" on its first line selected, so that the selection colour shows.
        const int64_t word = int64_t(text.find("ring_buffer"));
        RegionSet& sel = control_->view()->mutableSel();
        sel.clear();
        sel.add(Region(word, word + 11));

        if (with_minimap_) {
            if (!open_with_minimap()) return false;
        } else {
            window_ = factory_.create_window(window_width, window_height, "Text control", 0, control_.get());
            if (!window_) return false;
            control::set_frame(control_.get(), rect{0, 0, window_width, window_height});
            const rect all{0, 0, window_width, window_height};
            control_->viewport_changed(all, all);
        }
        window_->set_handler(this);
        if (script_ && !load_bindings(packages_root)) return false;
        window_->show();
        if (!prefix_.empty()) px_post_function([this] { complete(); }, poll_interval_ms);
        if (!screenshot_.empty() || script_) px_post_function([this] { poll(); }, poll_interval_ms);
        return true;
    }

    void release() {
        commands_ = nullptr;
        minimap_ = nullptr;
        area_ = nullptr;
        root_ = nullptr;
        control_ = nullptr;
        if (white_) px_release_texture(white_);
        white_ = 0;
    }

private:
    // The text control in a scroll area on the left, the minimap at its preferred width on the
    // right, the view scrolled down so that the box sits part way down the minimap.
    bool open_with_minimap() {
        root_ = SP<control>(new control);
        area_ = SP<scroll_area_control>(new scroll_area_control(control_.get(), control_.get()));
        minimap_ =
            SP<vantrel_minimap_control>(new vantrel_minimap_control(control_->view(), &canvas_, services_.get()));
        control::add_child(root_.get(), area_.get());
        control::add_child(root_.get(), minimap_.get());
        control::set_frame(root_.get(), rect{0, 0, window_width, window_height});
        control_->viewport_changed(rect{0, 0, window_width, window_height}, rect{0, 0, window_width, window_height});
        const double width = minimap_->size_hints().preferred.x;
        control::set_frame(area_.get(), rect{0, 0, window_width - width, window_height});
        control::set_frame(minimap_.get(), rect{window_width - width, 0, window_width, window_height});
        window_ = factory_.create_window(window_width, window_height, "Text control", 0, root_.get());
        if (!window_) return false;
        control::layout_if_needed(area_.get());
        control::layout_if_needed(minimap_.get());
        TextBufferView* view = control_->view().get();
        view->setViewportPosition(vec2{0.0, double(minimap_top_line) * view->lineHeight()}, false);
        control::layout_if_needed(area_.get());
        minimap_->sync();
        return true;
    }

    // Types the prefix on a new line after "++count_;" in push and opens the list for it, as the
    // delayed check after typing would.
    void complete() {
        const std::u32string text = control_->buffer()->allText();
        const std::u32string line = U"++count_;";
        const size_t at = text.find(line);
        if (at == std::u32string::npos) return;
        // The line break and indentation go in directly: typing takes no control characters.
        const int64_t caret = int64_t(at + line.size());
        const std::u32string indent = U"\n        ";
        TextBuffer* buffer = control_->buffer();
        buffer->beginEdit("insert");
        buffer->insertCharacters(caret, indent, true);
        buffer->endEdit();
        RegionSet& sel = control_->view()->mutableSel();
        sel.clear();
        sel.add(Region(caret + int64_t(indent.size()), caret + int64_t(indent.size())));
        control::focus(control_.get());
        for (unsigned char c : prefix_) type(char32_t(c));
        control_->show_auto_complete(auto_complete_handler::disable_auto_insert_flag);
        // The theme's tint needs a texture to fill with, and the demo loads no theme textures.
        if (auto_complete_window* popup = control_->auto_complete()->popup()) {
            if (!white_) white_ = solid_white_texture();
            popup->layer(0).set_texture(white_);
            control::invalidate(popup);
        }
        if (!control_->isAutoCompleteVisible())
            std::fprintf(stderr, "text_demo: nothing completes %s\n", prefix_.c_str());
    }

    static int32_t solid_white_texture() {
        const int32_t id = px_texture_create(4, 4, false);
        px_pixel_record p = px_texture_pixels(id, px_texture_1x);
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) p.pixels[y * p.stride + x] = 0xFFFFFFFFu;
        px_texture_pixels_changed(id);
        return id;
    }

    void type(char32_t c) {
        px_event e{};
        e.type = px_event_character;
        e.window = window_->platform_window();
        e.character.code_point = int32_t(c);
        control_->on_key(e);
    }

    // The list's window when one is open.
    GdkWindow* completion_window() const {
        auto_complete_window* popup = control_->auto_complete() ? control_->auto_complete()->popup() : nullptr;
        return popup && popup->is_shown() ? gdk_window_of(popup->popup_window_impl()) : nullptr;
    }

    void poll() {
        if (!window_ || !window_->platform_window()) return;
        GdkWindow* gdk = gdk_window_of(window_);
        if (wait_.timed_out("text_demo", "the window was not painted in time")) {
            exit_code_ = 1;
            window_->destroy();
            return;
        }
        // Some polls after the windows are mapped, for their first paints to reach the X server.
        const bool list_ready = prefix_.empty() || (completion_window() && gdk_window_is_viewable(completion_window()));
        if (gdk && gdk_window_is_viewable(gdk) && list_ready && ++settled_ > 10) {
            if (script_) {
                commands_ = std::make_unique<command_channel>([this](const std::string& line) { run_command(line); });
                reply("ready " + std::to_string(x_window_id(gdk)));
                return;
            }
            save(gdk);
            window_->destroy();
            return;
        }
        px_post_function([this] { poll(); }, poll_interval_ms);
    }

    // The key and mouse bindings of the copied Default package, as the editor's window has them.
    bool load_bindings(const std::string& packages_root) {
        const std::string folder = packages_root + "/Packages/Default/";
        value keys, mice;
        std::string text;
        const std::string variant = folder + "Default (" + platform_name::name() + ")";
        if (!read_file((variant + ".quillet-keymap").c_str(), text) || !parse_json(text, keys) ||
            !read_file((variant + ".quillet-mousemap").c_str(), text) || !parse_json(text, mice)) {
            std::fprintf(stderr, "text_demo: cannot read the Default package's key and mouse bindings\n");
            return false;
        }
        load_binding_map_from_value(keys, key_bindings_);
        mouse_bindings_.load_from_value(mice);
        window_->set_binding_source(&key_bindings_);
        window_->set_mouse_bindings(&mouse_bindings_);
        return true;
    }

    static bool inside(const rect& r, vec2 p) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }

    void reply(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    static std::string quoted(const std::u32string& text) {
        inline_buffer out;
        write_json(value(utf32_to_utf8(text)), out);
        return out.str();
    }

    // One command line, one reply line:
    //   locate "TEXT"      at OFFSET X Y: the first occurrence of TEXT (a JSON string), the point
    //                      in the window at its start, halfway down its line; it must be in view
    //   selection          selection A:B[,A:B...]
    //   selected           selected "TEXT": the selected text, regions joined by line breaks
    //   text A B           text "TEXT": the buffer's text from A to B
    //   caret              caret OFFSET ROW COLUMN of the last region's caret
    //   line ROW           line "TEXT" without its line break
    //   screenshot PATH    saved PATH
    //   quit               bye, and the window closes
    // Anything else gets "error" and a reason.
    void run_command(const std::string& line) {
        if (!window_) return;
        TextBufferView* view = control_->view().get();
        TextBuffer* buffer = control_->buffer();
        const size_t blank = line.find(' ');
        const std::string name = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (name == "locate") {
            value wanted;
            if (!parse_json(rest, wanted) || !wanted.is_string() || wanted.as_string().empty())
                return reply("error locate takes a JSON string");
            const size_t at = buffer->allText().find(utf8_to_utf32(substring(wanted.as_string())));
            if (at == std::u32string::npos) return reply("error not found");
            const int64_t offset = int64_t(at);
            const rect area = control_->text_area_in_window();
            const vec2 layout = view->unscaleByZoom(view->textToLayout(offset));
            const vec2 point{area.left + layout.x, area.top + layout.y + std::floor(view->lineHeight() / 2)};
            if (!inside(control::visible_rect_in_window(control_.get()), point))
                return reply("error the text is out of view");
            // The press lands where the control's own hit test puts this offset, or not at all.
            if (view->textAtPoint(vec2{point.x - area.left, point.y - area.top}) != offset)
                return reply("error the point does not hit the text");
            return reply("at " + std::to_string(offset) + " " + std::to_string(int64_t(std::lround(point.x))) + " " +
                         std::to_string(int64_t(std::lround(point.y))));
        }
        if (name == "selection" || name == "selected") {
            std::string regions;
            std::u32string selected;
            for (const Region& r : view->sel()) {
                if (!regions.empty()) regions += ",";
                regions += std::to_string(r.a) + ":" + std::to_string(r.b);
                if (!selected.empty()) selected += U'\n';
                selected += buffer->substr(r);
            }
            return reply(name == "selection" ? "selection " + regions : "selected " + quoted(selected));
        }
        if (name == "text") {
            long long a = -1, b = -1;
            if (std::sscanf(rest.c_str(), "%lld %lld", &a, &b) != 2 || a < 0 || b < a || b > buffer->size())
                return reply("error text takes two offsets in the buffer");
            return reply("text " + quoted(buffer->substr(Region(a, b))));
        }
        if (name == "caret") {
            if (view->sel().empty()) return reply("error no selection");
            const int64_t caret = view->sel()[view->sel().size() - 1].b;
            const std::u32string before = buffer->substr(Region(0, caret));
            const size_t row = size_t(std::count(before.begin(), before.end(), U'\n'));
            const size_t line_start = before.rfind(U'\n');
            const size_t column = line_start == std::u32string::npos ? before.size() : before.size() - line_start - 1;
            return reply("caret " + std::to_string(caret) + " " + std::to_string(row) + " " + std::to_string(column));
        }
        if (name == "line") {
            long long row = -1;
            if (std::sscanf(rest.c_str(), "%lld", &row) != 1 || row < 0) return reply("error line takes a row");
            const std::u32string all = buffer->allText();
            size_t start = 0;
            for (long long i = 0; i < row; ++i) {
                start = all.find(U'\n', start);
                if (start == std::u32string::npos) return reply("error no such line");
                ++start;
            }
            const size_t end = all.find(U'\n', start);
            return reply("line " + quoted(all.substr(start, end == std::u32string::npos ? end : end - start)));
        }
        if (name == "screenshot") {
            if (rest.empty()) return reply("error screenshot takes a path");
            GdkWindow* gdk = gdk_window_of(window_);
            if (!gdk) return reply("error the window is gone");
            screenshot_ = rest;
            return reply(save(gdk) ? "saved " + rest : "error cannot save " + rest);
        }
        if (name == "quit") {
            reply("bye");
            window_->destroy();
            return;
        }
        reply("error unknown command " + name);
    }

    // The screen under the main window, so that the list's own window shows on it.
    bool save(GdkWindow* gdk) {
        const int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
        const bool saved = demo_window::save_png(gdk, screenshot_, "text_demo", true);
        if (!saved) {
            exit_code_ = 1;
        } else if (!script_) {
            std::printf("text_demo: saved %s (%dx%d), gutter %.0f px\n", screenshot_.c_str(), width, height,
                        control_->view()->gutterWidth());
            if (minimap_)
                std::printf("text_demo: minimap %.0f px wide, zoom %.1f, scrolled %.0f, box %.0f..%.0f\n",
                            minimap_->frame.width(), minimap_->zoom(), minimap_->mini_view()->displayedPosition().y,
                            minimap_->main_viewport_rect(vec2{0, 0}).top,
                            minimap_->main_viewport_rect(vec2{0, 0}).bottom);
        }
        return saved;
    }

    std::string screenshot_;
    bool with_minimap_;
    std::string prefix_;
    bool script_;
    binding_map key_bindings_;
    pointer_binding_map mouse_bindings_;
    std::unique_ptr<command_channel> commands_;
    std::unique_ptr<folder_packages> packages_;
    std::unique_ptr<StylerManager> stylers_;
    std::unique_ptr<demo_services> services_;
    px_canvas canvas_;
    SP<vantrel_text_control> control_;
    SP<control> root_;
    SP<scroll_area_control> area_;
    SP<vantrel_minimap_control> minimap_;
    default_window_factory factory_;
    demo_window::screenshot_wait wait_;
    int32_t settled_ = 0;
    int32_t white_ = 0;  // the list's background texture
};

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot, prefix;
    bool minimap = false, script = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minimap") == 0) {
            minimap = true;
        } else if (std::strcmp(argv[i], "--script") == 0) {
            script = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--complete") == 0 && i + 1 < argc && argv[i + 1][0]) {
            prefix = argv[++i];
        } else {
            std::fprintf(stderr, "usage: text_demo [--minimap] [--complete PREFIX] [--screenshot PATH] [--script]\n");
            return 2;
        }
    }
    if (!demo_window::start_platform("text_demo")) return 1;
    demo_window::scratch_folder scratch("text_demo");
    if (scratch.path().empty()) {
        std::fprintf(stderr, "text_demo: cannot make a temporary folder\n");
        return 1;
    }
    std::error_code error;
    fs::create_directories(scratch.path() + "/Packages/C", error);
    fs::copy(TEXT_DEMO_PACKAGES_DIR "/Default", scratch.path() + "/Packages/Default", fs::copy_options::recursive,
             error);
    fs::copy_file(TEXT_DEMO_GRAMMAR, scratch.path() + "/Packages/C/C.quillet-syntax", error);
    if (error) {
        std::fprintf(stderr, "text_demo: cannot copy the packages: %s\n", error.message().c_str());
        return 1;
    }
    int32_t exit_code = 0;
    {
        demo d(screenshot, minimap, prefix, script);
        if (!d.open(scratch.path())) {
            std::fprintf(stderr, "text_demo: cannot create the window\n");
            return 1;
        }
        px_run();
        exit_code = d.exit_code();
        d.release();
    }
    return exit_code;
}
