// The main window's demo: an edit_window over a scratch copy of the repository's packages (the
// Default package with its scheme, the default theme and the C grammar), one
// group whose tab header shows a text sheet per file given, loaded from disk, the first one
// selected. With --screenshot PATH it waits until the sheets have loaded and the window is
// painted, saves the screen under the window as a PNG and ends.
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/menu_item.h"
#include "core/ui_post.h"
#include "demo_text_services.h"
#include "demo_window.h"
#include "px/backend.h"
#include "px/platform.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_handler.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/sheet_tabs.h"
#include "quillet_text/window_groups.h"
#include "quillet_text/window_layout.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/resource_protocol.h"
#include "ui/settings_loader.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

#ifndef WINDOW_DEMO_PACKAGES_DIR
#error "WINDOW_DEMO_PACKAGES_DIR names the repository's packages folder"
#endif

namespace fs = std::filesystem;

namespace {

using demo_window::poll_interval_ms;
using demo_window::scanned_callback;
// Counts polls rather than milliseconds: poll() saves once settled_ exceeds this, so ten ready
// polls pass and the eleventh takes the picture.
constexpr int32_t settle_polls = 10;
constexpr double window_width = 1000, window_height = 640;

// The syntax registry's menus are not shown here.
struct no_menus : menu_registry {
    void set_menu(const char*, px_menu_item* root, arena* texts) override {
        delete root;
        delete texts;
    }
};

using demo_view_services = demo_window::scheme_view_services;

// Owns the window and the services under it, while the resource loader and the file system belong
// to main and must outlive it. Control runs from start() through the theme's callback to
// open_window(), and from there to poll() when a screenshot was asked for.
class demo : public demo_window::demo_handler {
public:
    demo(resource_loader* resources, default_file_system* files, std::vector<std::string> paths, std::string screenshot)
        : demo_handler(true), resources_(resources), files_(files), paths_(std::move(paths)),
          screenshot_(std::move(screenshot)) {}

    // A folder for the side bar and a bottom panel to show.
    std::string folder;
    bool show_panel = false;

    // Runs once the mounts have been scanned, since the settings and the theme are read through
    // the resource loader. The order follows the dependencies: the environment takes the settings
    // chain, and the view services take the environment's styler manager. The theme comes last
    // because its callback opens the window, which uses everything made before it.
    void start() {
        chain_ = std::make_unique<settings_loader>(resources_, nullptr);
        environment_ = std::make_unique<TextEnvironment>(resources_, chain_.get(), &menus_, nullptr);
        view_services_ = std::make_unique<demo_view_services>(environment_->stylerManager());
        start_file_loading();
        theme_ = new theme;
        theme_->load("Default.quillet-theme", resources_, nullptr, &demo::theme_loaded, this);
    }

    // The window and its sheets go before the services they were made with.
    void release() {
        sheets_.clear();
        edit_ = nullptr;
        theme_ = nullptr;
        view_services_.reset();
        environment_.reset();
        chain_.reset();
    }

private:
    static void theme_loaded(void* data, theme*) { static_cast<demo*>(data)->open_window(); }

    // Reached from the theme's callback, so theme_ is loaded by the time it is set on the window.
    // The raw pointers put into the services stay owned by this object, which is why release()
    // drops the edit window before them.
    void open_window() {
        edit_window_services s;
        s.window_id = 1;
        s.file_system = files_;
        s.resources = resources_;
        s.settings_chain = chain_.get();
        s.environment = environment_.get();
        s.shared_settings = chain_->load_settings("Preferences.quillet-settings");
        s.factory = &factory_;
        s.canvas = &canvas_;
        s.view_services = view_services_.get();
        edit_window_parts parts;
        add_side_bar_parts(parts);
        add_window_groups(parts, window_groups_hooks{});
        add_window_layout_parts(parts);
        edit_ = SP<edit_window>(new edit_window(std::move(s), std::move(parts)));
        // Set before the sheets are added, so that the controls made for them come into a window
        // that already has its theme.
        control::set_theme(edit_.get(), theme_);

        // One batch: the tab strips make their tabs when it ends.
        edit_->sheets()->begin_update();
        for (const std::string& path : paths_) {
            SP<text_sheet> sheet(new text_sheet(edit_->sheet_services()));
            // Only starts the load as far as this loop is concerned: the sheet is added straight
            // away and ready() later asks is_loading() until the text has arrived.
            sheet->load_file(path, 0);
            edit_->sheets()->add_sheet(sheet, 0, true, -1);
            sheets_.push_back(sheet);
        }
        // Selected after the loop, so the first file ends up in front whatever adding the later
        // ones did to the selection. It stays inside the batch, before end_update().
        if (!sheets_.empty()) edit_->sheets()->select_sheet(0, sheets_.front().get(), false);
        edit_->sheets()->end_update();

        window_ = factory_.create_window(window_width, window_height, "Quillet Text", 0, edit_.get());
        // There is no window whose closing could end the event loop here, so the loop is told to
        // quit. Main then returns the exit code set above that call.
        if (!window_) {
            std::fprintf(stderr, "window_demo: cannot create the window\n");
            exit_code_ = 1;
            px_quit();
            return;
        }
        window_->set_handler(this);
        if (!folder.empty()) edit_->add_folder(folder, true);
        // The panel has to be created before it can be shown, and it is shown under its full name:
        // "exec" becomes "output.exec".
        if (show_panel) {
            create_output_panel(*edit_, "exec", false);
            edit_->show_panel("output.exec", value());
        }
        edit_->update_title();
        window_->show();
        // Without a screenshot path no poll is ever posted, and the window stays until it is
        // closed.
        if (!screenshot_.empty()) px_post_function([this] { poll(); }, poll_interval_ms);
    }

    // The sheets have loaded and the tabs have slid in.
    bool ready() const {
        for (const SP<text_sheet>& s : sheets_)
            if (s->is_loading()) return false;
        auto* header = dynamic_cast<sheet_tab_header_control*>(edit_->pane(0)->tab_header());
        // A pane with another kind of header has no tab animation to wait for, so loaded sheets
        // are enough.
        if (!header) return true;
        // A tab still sliding has an animation on "position.y"; one such tab is enough to hold the
        // picture back.
        for (control* tab = header->strip()->first_child; tab; tab = tab->next_sibling)
            if (control::find_animation(tab, "position.y")) return false;
        return true;
    }

    // Each call handles one tick and posts the next itself, so returning without posting is what
    // ends the polling. That happens when the window is gone, when the wait has timed out and
    // after the save.
    void poll() {
        if (!window_ || !window_->platform_window()) return;
        if (wait_.timed_out("window_demo", "the window was not ready in time")) {
            exit_code_ = 1;
            window_->destroy();
            return;
        }
        GdkWindow* gdk = demo_window::gdk_window_of(window_);
        // The order matters: settled_ is raised only when the window is viewable and ready,
        // because the conditions before it cut the test short. It is not set back by an unready
        // poll, so the ready polls need not follow one another.
        if (gdk && gdk_window_is_viewable(gdk) && ready() && ++settled_ > settle_polls) {
            save(gdk);
            window_->destroy();
            return;
        }
        px_post_function([this] { poll(); }, poll_interval_ms);
    }

    // A failed save only sets the exit code; poll() destroys the window afterwards in both cases,
    // so the program still ends.
    void save(GdkWindow* gdk) {
        const int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
        if (!demo_window::save_png(gdk, screenshot_, "window_demo", true)) {
            exit_code_ = 1;
        } else {
            std::printf("window_demo: saved %s (%dx%d); title \"%s\"; %zu tabs in group 0\n", screenshot_.c_str(),
                        width, height, edit_->title_text().c_str(), edit_->sheets()->sheets_by_recency(0).size());
            for (const SP<text_sheet>& s : sheets_) {
                // A sheet may have no view, and the setting may be absent or not a string. Each of
                // these prints "(no syntax)" instead of being dereferenced.
                const value* syntax = s->view() ? s->view()->viewSettings()->get("syntax") : nullptr;
                std::printf("window_demo: %s: %s\n", s->name().c_str(),
                            syntax && syntax->is_string() ? syntax->as_string().c_str() : "(no syntax)");
            }
        }
        std::fflush(stdout);
    }

    resource_loader* resources_;
    default_file_system* files_;
    std::vector<std::string> paths_;
    std::string screenshot_;
    std::unique_ptr<settings_loader> chain_;
    no_menus menus_;
    std::unique_ptr<TextEnvironment> environment_;
    std::unique_ptr<demo_view_services> view_services_;
    px_canvas canvas_;
    SP<theme> theme_;
    default_window_factory factory_;
    SP<edit_window> edit_;
    std::vector<SP<text_sheet>> sheets_;
    demo_window::screenshot_wait wait_;
    int32_t settled_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot, folder;
    bool show_panel = false;
    std::vector<std::string> paths;
    // An option that needs a value is recognised only when one follows. A trailing "--screenshot"
    // therefore falls through to the test for a leading '-', which empties the list and leads to
    // the usage text.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            std::error_code error;
            // Made absolute while the current folder is still the one the user typed the path in.
            // If that fails, the argument is used as given.
            const fs::path p = fs::absolute(argv[++i], error);
            folder = error ? std::string(argv[i]) : p.string();
        } else if (std::strcmp(argv[i], "--panel") == 0) {
            show_panel = true;
        } else if (argv[i][0] == '-') {
            // An empty list stands for bad arguments as well as for no files, so files named
            // before the unknown option are dropped too and the test after the loop handles both.
            paths.clear();
            break;
        } else {
            std::error_code error;
            const fs::path p = fs::absolute(argv[i], error);
            paths.push_back(error ? std::string(argv[i]) : p.string());
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: window_demo [--screenshot PATH] [--folder DIR] [--panel] FILE [FILE...]\n");
        return 2;
    }
    if (!demo_window::start_platform("window_demo")) return 1;
    // Declared outside the inner block, so the scratch copy is still there while the objects that
    // read from it are destroyed.
    demo_window::scratch_folder scratch("window_demo");
    const std::string packages = scratch.with_packages(WINDOW_DEMO_PACKAGES_DIR);
    if (packages.empty()) return 1;
    int32_t exit_code = 0;
    {
        // Destruction runs backwards through this block: the demo first, then the loader it points
        // at, then the file system the loader uses.
        default_file_system files(px_ui_work_queue(), 2);
        resource_loader resources(".quillet-package", &files, compare_package_names);
        url_registry::register_protocol(new resource_protocol(&resources));
        demo d(&resources, &files, paths, screenshot);
        // Set before the mounts, because the scan's callback leads to open_window(), which reads
        // both fields.
        d.folder = folder;
        d.show_panel = show_panel;
        // The callback holds the demo by reference, which is sound because the demo outlives the
        // event loop run below.
        resources.set_mounts({{"Packages/", packages}, {"Cache/", scratch.path() + "/Cache"}},
                             new scanned_callback([&] { d.start(); }));
        px_run();
        exit_code = d.exit_code();
        d.release();
        // The registered protocol points at the loader, so the registry is emptied before the
        // block ends and the loader goes.
        url_registry::clear();
    }
    return exit_code;
}
