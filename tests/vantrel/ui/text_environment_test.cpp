// The text environment over a real resource loader and settings loader on a temporary package
// tree: services made in order and loaded from the packages, buffers made from them, word lists
// flushed to the preferences' user file, and the process-wide canvas and notification manager.
#include "vantrel/ui/text_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/io/default_file_system.h"
#include "core/json.h"
#include "core/menu_item.h"
#include "core/value.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/px_canvas.h"

namespace {

// Sets a bool that belongs to the caller, which has to stay alive until the scan has reported.
struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

// Takes ownership of the menu and its texts as a registry does, frees both at once and keeps just
// the name, so that a test can check which menus were set and how often.
struct recording_menus : menu_registry {
    void set_menu(const char* name, px_menu_item* root, arena* texts) override {
        names.push_back(name);
        delete root;
        delete texts;
    }
    std::vector<std::string> names;
};

// The file extension is what the lookup by extension finds, and the scope is the one that the
// completions file names.
const char* const demo_syntax = "%YAML 1.2\n"
                                "---\n"
                                "name: Demo\n"
                                "file_extensions: [demo]\n"
                                "scope: source.demo\n"
                                "contexts:\n"
                                "  main:\n"
                                "    - match: 'x'\n"
                                "      scope: keyword.demo\n";

// Builds a small package tree on disk, scans it, and only then makes the settings loader over it.
// Tests create the TextEnvironment themselves, so that it is destroyed before the loaders it
// points to.
class TextEnvironmentTest : public ::testing::Test {
protected:
    TextEnvironmentTest() {
        // A process-wide switch: the destructor turns it back on for the tests that follow.
        watch_folders = false;
        // The files have to be there before set_mounts starts the scan that finds them.
        write("Packages/Demo/Demo.quillet-syntax", demo_syntax);
        write("Packages/Demo/demo.quillet-completions", R"({"scope": "source.demo", "completions": ["demo_word"]})");
        write("Packages/User/Preferences.quillet-settings", R"({"font_size": 12})");
        // Nothing is written below Cache, so its folder is made by hand; write() makes the folders
        // of the others.
        std::filesystem::create_directories(dir / "Cache");
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}, {"Cache/", dir / "Cache"}}, new scanned_flag(&done));
        // The scan reports through the UI loop, so the loop must run until the flag is set. The
        // local flag outlives the callback because of this wait.
        EXPECT_TRUE(ui.run_until([&] { return done; }));
        settings = std::make_unique<settings_loader>(loader.get(), nullptr);
    }
    ~TextEnvironmentTest() override {
        // The settings loader was given the resource loader, so it goes first.
        settings.reset();
        loader.reset();
        watch_folders = true;
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }

    // Reads the file from disk each time, so a test sees what was really flushed and not what is
    // held in memory.
    value preferences_file() const {
        value v;
        EXPECT_TRUE(parse_json(support::temp_dir::read(dir / "Packages/User/Preferences.quillet-settings"), v));
        return v;
    }

    // Members are destroyed in reverse order: the file system goes before the UI loop whose queue
    // it was given, and the folder goes last.
    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<settings_loader> settings;
    recording_menus menus;
    // Only its address matters; it stands for the application's context.
    int extra = 0;
};

TEST_F(TextEnvironmentTest, ServicesAreMadeInOrderFromThePackages) {
    {
        // The inner block ends the environment's life while the loader is still there, which the
        // batch after it needs.
        TextEnvironment env(loader.get(), settings.get(), &menus, &extra);
        // The registry has read the packages when the syntax loader that follows it is made, so
        // a syntax resolves at once; the menus reached the registry only.
        const std::string demo = env.syntaxManager()->findSyntaxForExtension("demo");
        EXPECT_EQ(demo, "Packages/Demo/Demo.quillet-syntax");
        EXPECT_TRUE(env.syntaxLoader()->getSyntax(demo));
        EXPECT_EQ(menus.names, std::vector<std::string>{"file_types"});

        // Completions load in the background, and a query made before they are in could miss the
        // word.
        ASSERT_TRUE(ui.run_until([&] { return !env.completions()->loading(); }));
        std::vector<completion_loader::entry> found;
        // "dw" is no prefix of "demo_word"; it matches because its letters occur there in that
        // order.
        env.completions()->query("dw", "source.demo", found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].trigger.str(), "demo_word");
        // Snippets wait for the application's own call to load.
        EXPECT_EQ(env.snippetManager()->size(), 0u);

        SP<TextBuffer> buffer = env.createBuffer();
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->syntaxLoader(), env.syntaxLoader());
        EXPECT_EQ(buffer->stylerManager(), env.stylerManager());

        const text_control_environment s = env.services();
        EXPECT_EQ(s.resources, loader.get());
        EXPECT_EQ(s.settings_loader, settings.get());
        EXPECT_EQ(s.auto_complete_context, nullptr);
        // The field called syntax_manager holds the syntax loader, not what syntaxManager()
        // returns.
        EXPECT_EQ(s.syntax_manager, env.syntaxLoader());
        EXPECT_EQ(s.snippet_manager, env.snippetManager());
        EXPECT_EQ(s.meta_info_manager, env.metaInfoManager());
        EXPECT_EQ(s.completions, env.completions());
        EXPECT_EQ(s.application_context, &extra);
        // The buffer uses the environment's loader and styler, so it is released, and the queued
        // work run, before they are destroyed.
        buffer.reset();
        ASSERT_TRUE(ui.drain());
    }
    // Every service has left the loader: a batch after the environment is gone reaches none.
    loader->begin_changes();
    loader->resource_modified("Packages/Demo/Demo.quillet-syntax");
    loader->resource_modified("Packages/Demo/demo.quillet-completions");
    loader->end_changes();
    // Runs whatever the batch has queued, so that a late call to a destroyed service would happen
    // inside this test.
    ASSERT_TRUE(ui.drain());
}

TEST_F(TextEnvironmentTest, WordListsAreFlushedToThePreferences) {
    TextEnvironment env(loader.get(), settings.get(), &menus, nullptr);
    SpellCheckerManager* spelling = env.spellCheckerManager();
    // Before the application is ready nothing is written.
    spelling->addWord(std::u32string(U"early"));
    const value* none = nullptr;
    // get_member answers false for a missing key, so the word has not reached the file.
    EXPECT_FALSE(preferences_file().get_member("added_words", none));

    env.connectPreferences();
    // The preferences' lists replace what was kept in memory.
    EXPECT_TRUE(spelling->addedWords().empty());
    spelling->addWord(std::u32string(U"quillix"));
    spelling->ignoreWord(std::u32string(U"zzorp"));
    // Read without running the loop in between: adding or ignoring a word writes the file before
    // the call returns.
    value saved = preferences_file();
    const value* added = nullptr;
    const value* ignored = nullptr;
    const value* size = nullptr;
    ASSERT_TRUE(saved.get_member("added_words", added));
    ASSERT_TRUE(saved.get_member("ignored_words", ignored));
    EXPECT_EQ(*added, value(value::array_t{value("quillix")}));
    EXPECT_EQ(*ignored, value(value::array_t{value("zzorp")}));
    // The flush changes its own keys and keeps the other settings of the user's file.
    ASSERT_TRUE(saved.get_member("font_size", size));
    EXPECT_EQ(*size, value(12));

    // Connecting again replaces the callback: one write per change, still to the same file.
    env.connectPreferences();
    // Connecting again reads the lists back from the preferences, so the word saved earlier is
    // still there and the next one is added after it.
    EXPECT_EQ(spelling->addedWords(), std::vector<std::string>{"quillix"});
    spelling->addWord(std::u32string(U"second"));
    saved = preferences_file();
    ASSERT_TRUE(saved.get_member("added_words", added));
    EXPECT_EQ(*added, value(value::array_t{value("quillix"), value("second")}));
    ASSERT_TRUE(ui.drain());
}

// Needs no packages, but does need a process in which no measuring canvas exists yet. Each object
// is destroyed again, so that later tests start without one.
TEST(TextEnvironmentGlobals, MeasuringCanvasAndNotificationManager) {
    EXPECT_EQ(measuring_canvas(), nullptr);
    px_canvas* canvas = create_measuring_canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(measuring_canvas(), canvas);
    // The canvas has no render context and both scales are 1, so it can measure text without a
    // window.
    EXPECT_EQ(canvas->render_context(), nullptr);
    EXPECT_EQ(canvas->scale(), 1.0);
    EXPECT_EQ(canvas->draw_scale(), 1.0f);
    // Destroying also clears the global pointer; the local one dangles from here on.
    destroy_measuring_canvas();
    EXPECT_EQ(measuring_canvas(), nullptr);

    NotificationManager* manager = create_notification_manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(NotificationManager::instance(), manager);
    EXPECT_FALSE(manager->headless());
    NotificationManager::destroyInstance();
}

}  // namespace
