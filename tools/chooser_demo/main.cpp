// The "Switch Project" chooser over a main window of the window list, the default theme loaded
// from a scratch copy of the repository's packages, listing a few project files. --query TEXT
// types a query first. With --screenshot PATH it saves the whole screen once the chooser has
// been painted for a few polls, cancels it and ends; without it the chooser runs until closed.
// --quick-panel shows the same list in the main window's quick panel instead of the popup.
#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/arena.h"
#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/menu_item.h"
#include "core/settings.h"
#include "core/ui_post.h"
#include "demo_window.h"
#include "px/platform.h"
#include "quillet_text/app_view_services.h"
#include "quillet_text/chooser_window.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/filter_window.h"
#include "quillet_text/grid_layout.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/window_list.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/resource_protocol.h"
#include "ui/settings_loader.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_environment.h"

#ifndef CHOOSER_DEMO_PACKAGES_DIR
#error "CHOOSER_DEMO_PACKAGES_DIR names the repository's packages folder"
#endif

namespace fs = std::filesystem;

namespace {

using demo_window::poll_interval_ms;
using demo_window::scanned_callback;
constexpr int32_t settle_polls = 10;

const std::vector<std::string> project_files = {
    "/home/ann/projects/orchard/orchard.quillet-project",
    "/home/ann/projects/lantern/lantern.quillet-project",
    "/home/ann/work/harbour-tools/harbour-tools.quillet-project",
    "/home/ann/work/quarry",
    "/srv/shared/almanac/almanac.quillet-project",
};

struct no_menus : menu_registry {
    void set_menu(const char*, px_menu_item* root, arena* texts) override {
        delete root;
        delete texts;
    }
};

window_impl* chooser() {
    for (window_impl* w : window_impl::all_windows())
        if (dynamic_cast<filter_window*>(w->root())) return w;
    return nullptr;
}

bool viewable(window_impl* w) {
    GdkWindow* gdk = demo_window::gdk_window_of(w);
    return gdk && gdk_window_is_viewable(gdk);
}

class demo {
public:
    demo(resource_loader* resources, default_file_system* files, std::string state_folder, std::string query,
         std::string screenshot, bool quick_panel)
        : resources_(resources), files_(files), state_folder_(std::move(state_folder)), query_(std::move(query)),
          screenshot_(std::move(screenshot)), quick_panel_(quick_panel) {}

    void start() {
        chain_ = std::make_unique<settings_loader>(resources_, nullptr);
        environment_ = std::make_unique<TextEnvironment>(resources_, chain_.get(), &menus_, nullptr);
        view_services_ = std::make_unique<app_view_services>(environment_->stylerManager(), &canvas_);
        start_file_loading();
        theme_ = new theme;
        theme_->load("Default.quillet-theme", resources_, nullptr, &demo::theme_loaded, this);
    }

    int32_t exit_code() const { return exit_code_; }
    void release() {
        list_.reset();
        theme_ = nullptr;
        view_services_.reset();
        environment_.reset();
        chain_.reset();
    }

private:
    static void theme_loaded(void* data, theme*) { static_cast<demo*>(data)->open_window(); }

    void open_window() {
        window_list_services s;
        s.windows = &factory_;
        s.files = files_;
        s.resources = resources_;
        s.settings_files = chain_.get();
        s.text = environment_.get();
        s.global_settings = chain_->load_settings("Preferences.quillet-settings");
        s.session_settings = new settings;
        s.current_theme = theme_;
        s.state_folder = state_folder_;
        window_list_hooks hooks;
        hooks.canvas = &canvas_;
        hooks.view_services = view_services_.get();
        // Its panes have a quick panel, as the application's windows do.
        hooks.make_parts = [](edit_window_services&) {
            edit_window_parts parts;
            parts.set_layout = [](edit_window& w, const grid_layout& layout) {
                w.layout_cells() = layout;
                w.sheets()->set_group_count(int32_t(layout.cells.size()));
                while (w.pane_count() < layout.cells.size()) w.add_pane();
            };
            parts.fill_pane_services = [](edit_window&, pane_services& s) {
                s.make_quick_panel = [] { return SP<overlay_control>(new quick_panel_overlay); };
            };
            return parts;
        };
        hooks.show_error = [](const std::string& text) { std::fprintf(stderr, "chooser_demo: %s\n", text.c_str()); };
        list_ = std::make_unique<window_list>(s, state_folder_, std::move(hooks));
        list_->new_window();
        if (list_->windows().empty()) {
            std::fprintf(stderr, "chooser_demo: cannot create the window\n");
            exit_code_ = 1;
            px_quit();
            return;
        }
        px_post_function([this] { wait_for_owner(); }, poll_interval_ms);
    }

    window_impl* owner() const {
        return list_->windows().empty() ? nullptr : list_->platform_window_of(list_->windows().back().get());
    }

    void wait_for_owner() {
        if (wait_.timed_out("chooser_demo", "the window did not show in time")) return quit_failed();
        if (!viewable(owner()) || ++settled_ <= settle_polls) {
            px_post_function([this] { wait_for_owner(); }, poll_interval_ms);
            return;
        }
        settled_ = 0;
        if (quick_panel_) return open_quick_panel();
        if (!screenshot_.empty() || !query_.empty()) px_post_function([this] { poll(); }, poll_interval_ms);
        const int32_t chosen =
            run_chooser_window(owner()->platform_window(), *list_, state_, -1, "Switch Project", project_files);
        std::printf("chooser_demo: the chooser answered %d%s%s; remembered %.0fx%.0f\n", chosen, chosen >= 0 ? " " : "",
                    chosen >= 0 ? project_files[size_t(chosen)].c_str() : "", state_.width, state_.height);
        std::fflush(stdout);
        px_quit();
    }

    // The main window's pane shows the list as its quick panel, the window made big enough for it.
    void open_quick_panel() {
        edit_window* w = list_->windows().back().get();
        pane_container_control* pane = w->pane(0);
        auto* panel = pane ? static_cast<quick_panel_overlay*>(pane->find_overlay("quick_panel")) : nullptr;
        if (!panel) return fail("the window has no quick panel");
        px_set_window_size(owner()->platform_window(), 900, 600);
        auto storage = std::make_unique<arena>(4096);
        std::vector<fuzzy_candidate> items;
        for (const std::string& f : project_files)
            items.push_back(fuzzy_prepare_candidate(substring(f), *storage, true));
        SP<quick_panel_source> source(
            new quick_panel_source(std::move(items), {}, false, "quick_panel", std::move(storage)));
        filter_input_settings input;
        input.buffer = environment_->createBuffer();
        input.environment = environment_->services();
        input.view_settings = new settings();
        for (const char* name : {"Base File.quillet-settings", "Preferences.quillet-settings",
                                 "Widget.quillet-settings", "Widget - Theme.quillet-settings"})
            input.view_settings->add_parent(chain_->load_settings(name));
        input.canvas = &canvas_;
        input.services = view_services_.get();
        panel->show(nullptr, source, nullptr, input, 0, false, 0, [this](int32_t item) {
            std::printf("chooser_demo: the quick panel answered %d\n", item);
            std::fflush(stdout);
            px_quit();
        });
        pane->show_overlay("quick_panel", value());
        if (!query_.empty()) panel->window()->set_text(substring(query_));
        if (screenshot_.empty()) return;
        px_post_function([this, panel] { poll_quick_panel(panel); }, poll_interval_ms);
    }

    void poll_quick_panel(quick_panel_overlay* panel) {
        if (wait_.timed_out("chooser_demo", "the quick panel did not show in time")) return quit_failed();
        if (++settled_ <= settle_polls) {
            px_post_function([this, panel] { poll_quick_panel(panel); }, poll_interval_ms);
            return;
        }
        save(owner(), panel->window());
        panel->window()->cancel();
    }

    // Inside the chooser's loop.
    void poll() {
        window_impl* w = chooser();
        if (wait_.timed_out("chooser_demo", "the chooser did not show in time")) {
            if (w) w->root()->try_run_command("cancel", value());
            return quit_failed();
        }
        if (w && !typed_) {
            typed_ = true;
            if (!query_.empty()) static_cast<filter_window*>(w->root())->set_text(substring(query_));
        }
        if (screenshot_.empty()) return;
        if (!w || !viewable(w) || ++settled_ <= settle_polls) {
            px_post_function([this] { poll(); }, poll_interval_ms);
            return;
        }
        save(w, static_cast<filter_window*>(w->root()));
        w->root()->try_run_command("cancel", value());
    }

    void save(window_impl* w, filter_window* list) {
        GdkWindow* root = gdk_get_default_root_window();
        const int width = gdk_window_get_width(root), height = gdk_window_get_height(root);
        if (!demo_window::save_png(root, screenshot_, "chooser_demo", false)) {
            exit_code_ = 1;
        } else {
            const vec2 size = px_window_client_size(w->platform_window());
            std::printf("chooser_demo: saved %s (%dx%d); window %.0fx%.0f, %d rows for \"%s\"\n", screenshot_.c_str(),
                        width, height, size.x, size.y, list->source()->row_count(), query_.c_str());
        }
        std::fflush(stdout);
    }

    void fail(const char* why) {
        std::fprintf(stderr, "chooser_demo: %s\n", why);
        quit_failed();
    }
    void quit_failed() {
        exit_code_ = 1;
        px_quit();
    }

    resource_loader* resources_;
    default_file_system* files_;
    std::string state_folder_;
    std::string query_;
    std::string screenshot_;
    std::unique_ptr<settings_loader> chain_;
    no_menus menus_;
    std::unique_ptr<TextEnvironment> environment_;
    px_canvas canvas_;
    std::unique_ptr<app_view_services> view_services_;
    SP<theme> theme_;
    default_window_factory factory_;
    std::unique_ptr<window_list> list_;
    filter_window_state state_;
    bool quick_panel_ = false;
    bool typed_ = false;
    demo_window::screenshot_wait wait_;
    int32_t settled_ = 0, exit_code_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot, query;
    bool quick_panel = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--query") == 0 && i + 1 < argc) {
            query = argv[++i];
        } else if (std::strcmp(argv[i], "--quick-panel") == 0) {
            quick_panel = true;
        } else {
            std::fprintf(stderr, "usage: chooser_demo [--screenshot PATH] [--query TEXT] [--quick-panel]\n");
            return 2;
        }
    }
    if (!demo_window::start_platform("chooser_demo")) return 1;
    demo_window::scratch_folder scratch("chooser_demo");
    const std::string packages = scratch.with_packages(CHOOSER_DEMO_PACKAGES_DIR);
    if (packages.empty()) return 1;
    int32_t exit_code = 0;
    {
        default_file_system files(px_ui_work_queue(), 2);
        resource_loader resources(".quillet-package", &files, compare_package_names);
        url_registry::register_protocol(new resource_protocol(&resources));
        demo d(&resources, &files, scratch.path() + "/State", query, screenshot, quick_panel);
        resources.set_mounts({{"Packages/", packages}, {"Cache/", scratch.path() + "/Cache"}},
                             new scanned_callback([&] { d.start(); }));
        px_run();
        exit_code = d.exit_code();
        d.release();
        url_registry::clear();
    }
    return exit_code;
}
