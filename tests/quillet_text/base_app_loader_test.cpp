/*
 * Starts a base_app_loader subclass over a temporary directory tree and checks what it mounts,
 * merges, ignores and reloads. A test puts files and paths in place first, then start() builds the
 * loader and pumps the UI loop until loading is over. Changes after that are announced by hand,
 * through on_resource_modified or global_settings_changed, and their results are mostly awaited
 * with run_until because reloads finish on the loop. The clock, the folder watch switch and
 * several settings switches are process-wide, so they have to be put back before the next test.
 */
#include "quillet_text/base_app_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../ui/zip_builder.h"
#include "core/clock.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/io/url_registry.h"
#include "core/log.h"
#include "px/texture.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/animation_settings.h"
#include "ui/catalogue.h"
#include "ui/error_reporter.h"
#include "ui/resource_volume.h"
#include "vantrel/text/encodings.h"

namespace {

// Keeps messages in order, so a test can wait for an error to arrive as well as assert that none
// did.
struct recorded_errors : error_reporter {
    void error_message(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Stands for the application's loader: records which steps ran, in order.
class test_loader : public base_app_loader {
public:
    using base_app_loader::base_app_loader;
    void read_state_files() override { steps.push_back("state"); }
    void archive_packages_found(const std::vector<std::string>& paths) override {
        steps.push_back("archives");
        // Replaced on each scan, so archives holds the latest list while scans counts them all.
        archives = paths;
        ++scans;
    }
    void resources_scanned() override { steps.push_back("scanned"); }
    void global_settings_loaded() override { steps.push_back("settings"); }
    void ready() override { steps.push_back("ready"); }
    // Counted apart from steps. The first load of the key bindings does not come through here: the
    // keymap test still sees 0 after start().
    void key_bindings_reloaded() override { ++key_reloads; }

    std::vector<std::string> steps;
    std::vector<std::string> archives;
    int scans = 0;
    int key_reloads = 0;
};

class BaseAppLoader : public ::testing::Test {
protected:
    std::string app() const { return dir / "app"; }
    // This path is not handed to the loader. It gets executable_folder only and finds the Packages
    // folder beneath it.
    std::string shipped() const { return dir / "app/Packages"; }
    std::string data() const { return dir / "data"; }
    std::string folders() const { return dir / "data/Packages"; }
    std::string cache() const { return dir / "cache"; }

    void SetUp() override {
        for (const std::string& d : {shipped(), data() + "/Installed Packages", folders(), cache()})
            std::filesystem::create_directories(d);
        // The tests tell the loader of changes themselves; a folder watch would rescan behind them.
        watch_folders = false;
        paths.io_worker_count = 2;
        paths.executable = app() + "/quillet_text";
        paths.executable_folder = app();
        paths.data = data();
        paths.packages = folders();
        paths.cache = cache();
    }
    void TearDown() override {
        finish();
        // The test clock and watch_folders outlive the fixture, so both are restored for tests
        // that run later in the same process.
        clear_test_time();
        watch_folders = true;
    }
    // Lets folder rescans started by the test's writes finish before the file system stops.
    void finish() {
        // Null when the test never called start() or has already called finish() itself, which
        // makes a second call do nothing.
        if (loader) {
            // A failed assertion returns from finish() only. The loader is then left for the
            // fixture's destructor.
            ASSERT_TRUE(loop.run_until([&] {
                for (const resource_mount& m : loader->resources().mounts()) {
                    // The cast gives null for volumes that are not catalogue folders, and those
                    // have no rescan to wait for here.
                    auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get());
                    if (folder && folder->folder_catalogue()->busy()) return false;
                }
                return true;
            }));
        }
        if (loader) {
            // Empties the loop while the loader still exists, so that nothing queued for it runs
            // after the reset.
            ASSERT_TRUE(loop.drain());
        }
        loader.reset();
    }

    void file(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        support::temp_dir::write(path, bytes);
    }
    // The loader is built from paths as they are now, so a test changes paths before this call. A
    // successful init() only begins the loading; the wait for loading() completes it. To start
    // again within one test, call finish() first, because the assignment would otherwise destroy
    // the old loader without waiting for its rescans.
    void start() {
        loader = std::make_unique<test_loader>(paths, &errors);
        ASSERT_TRUE(loader->init());
        ASSERT_TRUE(loop.run_until([&] { return !loader->loading(); }));
    }
    std::string read(const std::string& path) {
        inline_buffer out;
        // A missing resource gives a marker text instead of an empty string, so it cannot be
        // mistaken for an empty file.
        return loader->resources().read_resource(path, out) ? out.str() : "<none>";
    }
    // Looks in the listing instead of opening the file. Only *.txt is searched, so a path with
    // another extension would give false even if it were mounted.
    bool listed(const std::string& path) {
        std::vector<file_info> out;
        arena text(4096);
        loader->resources().find_resources("*.txt", out, text);
        for (const file_info& f : out)
            if (f.path == substring(path)) return true;
        return false;
    }
    // Joins the commands in binding order, so one comparison checks both which bindings exist and
    // which comes first.
    std::string commands() {
        std::string out;
        for (const key_binding& b : loader->key_bindings().bindings()) out += std::string(b.command) + ";";
        return out;
    }

    // Members are destroyed from the bottom up: the loader goes first, while the error list it
    // points to, the loop and the directory still exist.
    support::temp_dir dir;
    test_ui_loop loop;
    loader_paths paths;
    recorded_errors errors;
    std::unique_ptr<test_loader> loader;
};

TEST_F(BaseAppLoader, RefusesAnIncompleteRecord) {
    for (int field = 0; field < 5; ++field) {
        // Each round starts from the complete record, so exactly one field is missing and the
        // printed index names it.
        loader_paths p = paths;
        if (field == 0) p.io_worker_count = 0;
        if (field == 1) p.executable.clear();
        if (field == 2) p.data.clear();
        if (field == 3) p.packages.clear();
        if (field == 4) p.cache.clear();
        test_loader l(p, &errors);
        EXPECT_FALSE(l.init()) << field;
        // The refusal comes before any hook runs, even the reading of the state files.
        EXPECT_TRUE(l.steps.empty());
    }
}

TEST_F(BaseAppLoader, MountsPackagesAndReachesReadyAfterEveryLoad) {
    // The archive and the loose folder below are both named Foo and both hold a.txt, while
    // only.txt and the keymap exist in the archive alone.
    ASSERT_TRUE(write_zip(shipped() + "/Foo.quillet-package",
                          {{"a.txt", "archive"},
                           {"only.txt", "zip only"},
                           {"Default.quillet-keymap", R"([{"keys": ["ctrl+a"], "command": "from_archive"}])"}}));
    file(folders() + "/Foo/a.txt", "folder");
    file(folders() + "/Default/Default.quillet-keymap", R"([{"keys": ["ctrl+b"], "command": "from_default"}])");
    file(folders() + "/Default/Preferences.quillet-settings", R"({"theme": "Mine.quillet-theme"})");
    file(folders() + "/Default/Mine.quillet-theme", "[]");
    start();
    EXPECT_EQ(loader->steps, (std::vector<std::string>{"state", "archives", "scanned", "settings", "ready"}));
    EXPECT_EQ(loader->archives, std::vector<std::string>{shipped() + "/Foo.quillet-package"});
    // The loose folder of a package beats its archive; what only the archive has stays.
    EXPECT_EQ(read("Packages/Foo/a.txt"), "folder");
    EXPECT_EQ(read("Packages/Foo/only.txt"), "zip only");
    // The two keymaps share a file name but belong to different packages, so neither hides the
    // other and their bindings are joined.
    EXPECT_EQ(commands(), "from_archive;from_default;");
    EXPECT_EQ(loader->theme_name(), "Mine.quillet-theme");
    ASSERT_TRUE(loader->current_theme());
    EXPECT_EQ(loader->outstanding_loads(), 0);
    inline_buffer via_url;
    // Reads through the process-wide registry instead of the loader object, and must see the same
    // precedence of folder over archive.
    EXPECT_TRUE(url_registry::read("res://Packages/Foo/a.txt", via_url, 100));
    EXPECT_EQ(via_url.str(), "folder");
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(BaseAppLoader, CachedIgnoredPackagesLeaveTheTreeAndSettingsReplaceThem) {
    ASSERT_TRUE(write_zip(shipped() + "/Foo.quillet-package", {{"a.txt", "archive"}}));
    file(folders() + "/Foo/a.txt", "folder");
    file(folders() + "/Bar/b.txt", "bar");
    // The cached list applies to the first scan, before settings are read. Here it names Foo, the
    // preferences then name Bar, so Foo has to come back, Bar has to go and the cache has to be
    // rewritten.
    file(cache() + "/Default/Ignored Packages.cache", R"(["Foo"])");
    // "User", "Default" and empty names are never ignored.
    file(folders() + "/User/Preferences.quillet-settings", R"({"ignored_packages": ["Bar", "user", "DEFAULT", ""]})");
    start();
    // The reserved names are matched without regard to case: "user" and "DEFAULT" are dropped as
    // well as the empty string, leaving Bar.
    EXPECT_EQ(loader->ignored_packages(), std::vector<std::string>{"Bar"});
    // The settings change the list after the first scan, so the tree is corrected by a later
    // rescan that start() does not wait for.
    ASSERT_TRUE(loop.run_until([&] { return listed("Packages/Foo/a.txt") && !listed("Packages/Bar/b.txt"); }));
    EXPECT_EQ(support::temp_dir::read(cache() + "/Default/Ignored Packages.cache"), R"(["Bar"])");
    // The cache folder is mounted too: its rescan after the write must end before the loader goes.
    ASSERT_TRUE(loop.run_until([&] {
        std::vector<file_info> out;
        arena text(4096);
        loader->resources().find_resources("*.cache", out, text);
        return out.size() == 1;
    }));
    // Written through a temporary file: nothing is left beside the cache.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(cache() + "/Default")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

TEST_F(BaseAppLoader, AnUnreadableIgnoredCacheKeepsTheDefaultList) {
    // No preferences file is written in this test, so nothing replaces the default list after the
    // cache fails to parse.
    paths.default_ignored_packages = {"Vintage"};
    file(cache() + "/Default/Ignored Packages.cache", "[not json");
    file(folders() + "/Vintage/v.txt", "v");
    start();
    EXPECT_EQ(loader->ignored_packages(), std::vector<std::string>{"Vintage"});
    EXPECT_FALSE(listed("Packages/Vintage/v.txt"));
}

TEST_F(BaseAppLoader, AKeymapWithAnErrorKeepsTheOldBindings) {
    const std::string keymap = folders() + "/Default/Default.quillet-keymap";
    file(keymap, R"([{"keys": ["ctrl+b"], "command": "first"}])");
    start();
    ASSERT_EQ(commands(), "first;");

    // The object and the array are left unclosed, so the whole file fails to parse.
    file(keymap, R"([{"keys": ["ctrl+b"], "command": "broken")");
    // The change is named by its resource path, not its path on disk, and end_changes() closes the
    // batch of changes.
    loader->on_resource_modified("Packages/Default/Default.quillet-keymap");
    loader->end_changes();
    // Waiting for the error shows that the reload has been tried; before that, unchanged bindings
    // would prove nothing.
    ASSERT_TRUE(loop.run_until([&] { return !errors.messages.empty(); }));
    EXPECT_EQ(commands(), "first;");
    EXPECT_EQ(loader->key_reloads, 0);

    file(keymap, R"([{"keys": ["ctrl+b"], "command": "second"}])");
    loader->on_resource_modified("Packages/Default/Default.quillet-keymap");
    loader->end_changes();
    ASSERT_TRUE(loop.run_until([&] { return loader->key_reloads == 1; }));
    EXPECT_EQ(commands(), "second;");
}

TEST_F(BaseAppLoader, LoadsTheShippedPackagesWithoutAnError) {
    paths.packages = std::string(SOURCE_ROOT) + "/packages";
    // Has to match the ignored_packages list in the shipped preferences, or the last check of this
    // test fails.
    paths.default_ignored_packages = {"Dudived"};
    start();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    EXPECT_GT(loader->key_bindings().bindings().size(), 50u);
    EXPECT_FALSE(loader->mouse_bindings().bindings().empty());
    EXPECT_GE(loader->main_menu().main_menu().children.size(), 5u);
    ASSERT_TRUE(loader->global_settings());
    const value* clear = loader->global_settings()->get("clear_selection");
    ASSERT_TRUE(clear);
    EXPECT_EQ(*clear, value(false));
    EXPECT_EQ(loader->theme_name(), "Default.quillet-theme");
    EXPECT_TRUE(loader->current_theme());
    // The shipped preferences name the default list, so the first start rewrites no cache.
    EXPECT_EQ(loader->ignored_packages(), paths.default_ignored_packages);
}

TEST_F(BaseAppLoader, GlobalSettingsSetTheProcessWideSwitches) {
    start();
    struct row {
        const char* key;
        bool by_default;
        std::function<bool()> read;
    };
    const row rows[] = {{"animation_enabled", true, row_animations_enabled},
                        {"tree_animation_enabled", true, tree_animations_enabled},
                        {"enable_hexadecimal_encoding", true, hexadecimal_detection},
                        {"ignore_inodes", false, [] { return ignore_inodes; }}};
    for (const row& r : rows) {
        ASSERT_EQ(r.read(), r.by_default) << r.key;
        loader->global_settings()->set(r.key, value(!r.by_default));
        // Setting a value does not move the switch by itself; this call applies it.
        loader->global_settings_changed();
        EXPECT_EQ(r.read(), !r.by_default) << r.key;
        // A value of another type leaves the switch as it is.
        loader->global_settings()->set(r.key, value("true"));
        loader->global_settings_changed();
        // The switch is away from its default here, so falling back to the default would be
        // noticed too. For animation_enabled it is false, and reading the text "true" as a boolean
        // would turn it on.
        EXPECT_EQ(r.read(), !r.by_default) << r.key;
        // Puts the process-wide switch back, since later tests rely on the default.
        loader->global_settings()->set(r.key, value(r.by_default));
        loader->global_settings_changed();
        EXPECT_EQ(r.read(), r.by_default) << r.key;
    }
}

TEST_F(BaseAppLoader, AnIncompatibleBracketPackageIsIgnoredForTheRestOfTheRun) {
    file(folders() + "/BracketHighlighter/bh_search.py", "");
    file(folders() + "/BracketHighlighter/b.txt", "b");
    struct : log_listener {
        void log(const log_location&, const char* text) override {
            // The lock allows messages to arrive from several threads at once.
            std::lock_guard<std::mutex> hold(lock);
            lines.push_back(text);
        }
        std::mutex lock;
        std::vector<std::string> lines;
    } log;
    add_log_listener(&log);
    start();
    // The listener is a local object, so it must be removed before it goes out of scope. After
    // this, lines is read without the lock.
    remove_log_listener(&log);
    EXPECT_EQ(loader->ignored_packages(), std::vector<std::string>{"BracketHighlighter"});
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "ignoring incompatible BracketHighlighter package, please update to a newer version of "
                        "BracketHighlighter"),
              log.lines.end());
    ASSERT_TRUE(loop.run_until([&] { return !listed("Packages/BracketHighlighter/b.txt"); }));
    // Left out of the tree, the package is still remembered as incompatible.
    loader->global_settings()->set("ignored_packages", value(value::array_t{value("Other")}));
    loader->global_settings_changed();
    // The list from the settings comes first and the remembered package is appended to it.
    EXPECT_EQ(loader->ignored_packages(), (std::vector<std::string>{"Other", "BracketHighlighter"}));
}

TEST_F(BaseAppLoader, ABracketPackageWithTheCompatibilityFlagOrAlreadyIgnoredIsLeftAsItIs) {
    struct row {
        const char* name;
        bool flag;
        const char* preferences;
        std::vector<std::string> ignored;
    };
    const row rows[] = {
        {"flagged", true, R"({"ignored_packages": []})", {}},
        {"already ignored", false, R"({"ignored_packages": ["BracketHighlighter", "X"]})", {"BracketHighlighter", "X"}},
    };
    for (const row& r : rows) {
        // A new directory for each row, so the flag file of the first row is not found by the
        // second.
        support::temp_dir fresh;
        paths.packages = fresh / "Packages";
        file(paths.packages + "/BracketHighlighter/bh_search.py", "");
        if (r.flag) file(paths.packages + "/BracketHighlighter/.compat_flag_3067", "");
        file(paths.packages + "/User/Preferences.quillet-settings", r.preferences);
        start();
        EXPECT_EQ(loader->ignored_packages(), r.ignored) << r.name;
        // The loader must be gone before fresh deletes the folder it has mounted.
        finish();
    }
}

TEST_F(BaseAppLoader, AChangedImageIsReadAgainIntoItsTexture) {
    const std::string image = folders() + "/Foo/mark.png";
    // The two pictures differ in width, 2 and then 3, so the size alone tells which one the
    // texture holds.
    file(image, support::png_of(2, 1, [](int32_t, int32_t) { return 0xFF0000FFu; }));
    start();
    bool loaded = false;
    const int32_t id = px_load_texture(
        "res://Packages/Foo/mark.png", [](int32_t, void* flag) { *static_cast<bool*>(flag) = true; }, &loaded);
    ASSERT_TRUE(loop.run_until([&] { return loaded; }));
    EXPECT_EQ(px_texture_size(id).x, 2);

    file(image, support::png_of(3, 1, [](int32_t, int32_t) { return 0xFF00FF00u; }));
    loader->on_resource_modified("Packages/Foo/mark.png");
    // Both reads end before the loader goes: the 2x picture is made only once both are back.
    EXPECT_TRUE(loop.run_until(
        [&] { return px_texture_size(id).x == 3 && px_texture_pixels(id, px_texture_2x).pixels != nullptr; }));
    px_release_texture(id);
}

TEST_F(BaseAppLoader, QuickIgnoredPackageChangesStopRescanningAfterTen) {
    start();
    // The clock stands still from here, so all changes until the next setting happen at the same
    // moment. It is set after start(), whose own scan is left out through scans_before.
    set_test_time_us(int64_t(1000) * 1000 * 1000 * 1000);
    const int scans_before = loader->scans;
    auto change = [&](int i) {
        // Each index gives a different package name, so every call is a real change of the list.
        value::array_t list{value("P" + std::to_string(i))};
        loader->global_settings()->set("ignored_packages", value(std::move(list)));
        loader->global_settings_changed();
    };
    for (int i = 0; i < 12; ++i) change(i);
    EXPECT_TRUE(errors.messages.empty());
    // Changes 0 to 11 rescan once each. The count is checked without running the loop, so the scan
    // hook is called within global_settings_changed().
    EXPECT_EQ(loader->scans - scans_before, 12);
    change(12);
    ASSERT_EQ(errors.messages.size(), 1u);
    // A search fixed at position 0 tests for a prefix, leaving the rest of the message free.
    EXPECT_EQ(errors.messages[0].rfind("It appears a package is trying to ignore itself", 0), 0u);
    // The thirteenth change reports the error and does not scan.
    EXPECT_EQ(loader->scans - scans_before, 12);
    // A change two seconds later is a fresh start.
    set_test_time_us((int64_t(1000) * 1000 * 1000 + 2000) * 1000);
    change(13);
    // The new time is 2000 ms past the frozen one, and scanning resumes: 12 + 1 = 13, with no
    // second error.
    EXPECT_EQ(loader->scans - scans_before, 13);
    EXPECT_EQ(errors.messages.size(), 1u);
}

}  // namespace
