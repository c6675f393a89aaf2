// The application tests' common ground: a real package tree in a temporary folder, read by a
// resource loader on the test's UI loop, with the settings chain and the text environment over it.
// A fixture writes its package files, calls load_packages(), and adds only what it needs beyond.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace app_fixture {

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

struct no_menus : menu_registry {
    void set_menu(const char*, px_menu_item* root, arena* texts) override {
        delete root;
        delete texts;
    }
};

// One font of the canvas for every style, tabs of a fixed width unless told otherwise, and work
// run at once.
class plain_view_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings&, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        for (UnicodeFont*& f : style.layout.fonts) f = font;
        if (tab_width) style.layout.tab_width = *tab_width;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }

    std::optional<float> tab_width = 40.0f;
};

// The package tree and what reads it; usable beside another test base. Folder watching is off
// while it lives, so that no watch outlives the temporary folder.
class package_tree {
protected:
    package_tree() { watch_folders = false; }
    ~package_tree() {
        unload_packages();
        watch_folders = true;
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }

    // Mounts Packages/ and Cache/ of the folder, waits for the scan, and builds the settings
    // chain and the text environment; false when the scan did not finish.
    bool load_packages() {
        std::filesystem::create_directories(dir / "Cache");
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}, {"Cache/", dir / "Cache"}}, new scanned_flag(&done));
        bool scanned = ui.run_until([&] { return done; });
        chain = std::make_unique<settings_loader>(loader.get(), nullptr);
        env = std::make_unique<TextEnvironment>(loader.get(), chain.get(), &menus, nullptr);
        return scanned;
    }

    // The environment goes before the chain, the chain before the loader it reads.
    void unload_packages() {
        env.reset();
        chain.reset();
        loader.reset();
    }

    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<settings_loader> chain;
    no_menus menus;
    std::unique_ptr<TextEnvironment> env;
};

class PackageTreeTest : public ::testing::Test, public package_tree {};

}  // namespace app_fixture
