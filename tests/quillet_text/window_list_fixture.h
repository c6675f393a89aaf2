// A window list on the headless back end over the shared package tree, with two text files, a
// folder and a state folder in the temporary folder, and its errors collected.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "px/headless/headless.h"
#include "quillet_text/app_view_services.h"
#include "quillet_text/app_window_parts.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/window_list.h"
#include "tests/quillet_text/app_fixture.h"
#include "ui/window_factory.h"
#include "vantrel/ui/px_canvas.h"

namespace app_fixture {

class WindowListFixture : public PackageTreeTest {
protected:
    // Extra folders are made before the packages are scanned.
    explicit WindowListFixture(std::initializer_list<const char*> extra_folders = {}) {
        support::temp_dir::write(dir / "a.txt", "alpha\n");
        support::temp_dir::write(dir / "b.txt", "beta\n");
        std::filesystem::create_directories(dir / "Packages/Default");
        for (const char* f : extra_folders) std::filesystem::create_directories(dir / f);
        std::filesystem::create_directories(dir / "State");
        std::filesystem::create_directories(dir / "folder");
        EXPECT_TRUE(load_packages());
        px_headless_install();
        factory = std::make_unique<default_window_factory>();
        view_services = std::make_unique<app_view_services>(env->stylerManager(), &canvas);
        hooks.canvas = &canvas;
        hooks.view_services = view_services.get();
        start_file_loading();
        hooks.show_error = [this](const std::string& text) { errors.push_back(text); };
    }
    ~WindowListFixture() override {
        close_list();
        px_headless_uninstall();
        factory.reset();
    }

    // The file loads finish before the environment they lex with goes, then the list closes.
    // A fixture whose hooks reach its own members calls this in its destructor.
    void close_list() {
        ui.run_until([this] {
            if (list)
                for (const SP<edit_window>& w : list->windows())
                    for (const SP<sheet>& s : w->sheets()->all_sheets_with_transients())
                        if (s->is_loading()) return false;
            return true;
        });
        std::vector<weak_ref<folder_list>> folders;
        if (list)
            for (const SP<edit_window>& w : list->windows()) folders.emplace_back(w->folders());
        list.reset();
        // A folder list that a running scan still holds goes when its scan ends; the auto-save
        // step stays queued for 30 s.
        ui.run_until([&] {
            for (const weak_ref<folder_list>& f : folders)
                if (f.get()) return false;
            return true;
        });
    }

    // The program's own hooks, over the fixture's canvas, views and error list.
    void use_program_hooks(const std::shared_ptr<window_list*>& alive) {
        window_list_hooks own = app_window_list_hooks(alive);
        own.canvas = hooks.canvas;
        own.view_services = hooks.view_services;
        own.show_error = std::move(hooks.show_error);
        hooks = std::move(own);
    }

    window_list& make() {
        list = std::make_unique<window_list>(services(), state(), hooks);
        return *list;
    }
    // What a list is made with; a fixture that makes its own adds to it.
    window_list_services services() {
        window_list_services s;
        s.windows = factory.get();
        s.files = &files;
        s.resources = loader.get();
        s.settings_files = chain.get();
        s.text = env.get();
        s.global_settings = global;
        s.session_settings = session;
        return s;
    }
    std::string state() const { return dir / "State"; }

    std::unique_ptr<default_window_factory> factory;
    px_canvas canvas;
    std::unique_ptr<app_view_services> view_services;
    SP<settings> global{new settings};
    SP<settings> session{new settings};
    window_list_hooks hooks;
    std::vector<std::string> errors;
    std::unique_ptr<window_list> list;
};

}  // namespace app_fixture
