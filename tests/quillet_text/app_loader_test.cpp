/*
 * Runs app_loader through real start-ups over a temporary folder tree and checks what it does and
 * in which order. The recording window list and extensions append short strings to one shared
 * event list, so a whole start-up can be compared as text. The fixture writes a small Default
 * package, starts the loader on the test's UI loop and waits until loading ends; stopping waits
 * for the folder scans before the loader goes. Tests of delayed work freeze the clock before the
 * start and then move it by hand, because the due times count from the start.
 */
#include "quillet_text/app_loader.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "core/log_message_router.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/command_line_options.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/catalogue.h"
#include "ui/error_reporter.h"
#include "ui/resource_volume.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_environment.h"

namespace {

using event_list = std::vector<std::string>;

// Lets an event spell a value as JSON text, so that expectations can be written as plain strings;
// a null value reads as null, as in "load_session null null".
std::string json_text(const value& v) {
    inline_buffer out;
    write_json(v, out);
    return out.str();
}

// Records what the loader asks of the window list.
class recording_window_list : public app_window_list {
public:
    // The list is borrowed from the fixture, which declares it before the loader and so destroys
    // it after.
    explicit recording_window_list(event_list* events) : events_(events) {}
    void command_line_received(size_t size, const char* bytes, std::function<void()>) override {
        command_line_options o;
        // Bytes that do not deserialise and a command line without files both record "hand-over
        // ?"; the check on files also keeps front() off an empty list.
        events_->push_back(deserialise_command_line(bytes, size, o) && !o.files.empty() ? "hand-over " + o.files.front()
                                                                                        : "hand-over ?");
    }
    void set_theme(const SP<theme>&) override { events_->push_back("theme"); }
    // False when both values are null. That answer leads to the new_window event in the test
    // without sessions; with a session the expected list holds no such event.
    bool load_session(const value& auto_save, const value& session) override {
        events_->push_back("load_session " + json_text(auto_save) + " " + json_text(session));
        return !session.is_null() || !auto_save.is_null();
    }
    void new_window() override { events_->push_back("new_window"); }
    void apply_command_line(const command_line_options& o) override {
        events_->push_back("command_line " + (o.commands.empty() ? std::string() : o.commands.front()));
    }

private:
    event_list* events_;
};

// Stands for the later parts: records each call, in order.
class recording_extensions : public app_extensions {
public:
    // The same list the window list writes to, so calls on the two objects appear in one common
    // order.
    explicit recording_extensions(event_list* events) : events_(events) {}
    void create_loaders(resource_loader&) override { events_->push_back("loaders"); }
    void destroy_loaders() override {}
    void archive_packages_found(const std::vector<std::string>& paths) override {
        events_->push_back("archives " + std::to_string(paths.size()));
    }
    std::unique_ptr<app_window_list> create_window_list(const window_list_services& s) override {
        // What the window list gets is in by now.
        events_->push_back(s.text && s.session_settings && s.current_theme && s.key_bindings->bindings().size() == 1
                               ? "window_list"
                               : "window_list incomplete");
        return std::make_unique<recording_window_list>(events_);
    }
    // The null result means that these tests run without a menu delegate.
    std::unique_ptr<px_menu_delegate> create_menu_delegate(app_window_list&, binding_map&) override {
        events_->push_back("menu_delegate");
        return nullptr;
    }
    void set_update_check(bool on) override { events_->push_back(on ? "update_check on" : "update_check off"); }
    void start_update_check(app_window_list&) override { events_->push_back("start_update_check"); }
    void start_plugin_host(app_window_list&, settings_loader&, resource_loader&, TextEnvironment&) override {
        events_->push_back("plugin_host");
    }

private:
    event_list* events_;
};

// Keeps the messages instead of showing them, so that a test can count them and search their
// wording.
struct recorded_errors : error_reporter {
    void error_message(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// The mutex lets a line arrive on one thread while a test searches on another.
struct captured_log : log_listener {
    void log(const log_location&, const char* text) override {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back(text);
    }
    // The index of the first line that begins with the prefix, or -1.
    int find(const std::string& prefix) {
        std::lock_guard<std::mutex> hold(lock);
        // rfind at position 0 tries a match at the start of the line and nowhere else. Lines are
        // kept in the order they came, so comparing two results compares when the lines were
        // logged.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return int(i);
        return -1;
    }
    std::mutex lock;
    std::vector<std::string> lines;
};

class AppLoader : public ::testing::Test {
protected:
    std::string packages() const { return dir / "data/Packages"; }
    std::string cache() const { return dir / "cache"; }
    // Handed to the loader beside the paths; the session files of the tests lie here.
    std::string state() const { return dir / "data/Local"; }

    void SetUp() override {
        for (const std::string& d :
             {dir / "app/Packages", dir / "data/Installed Packages", packages(), cache(), state()})
            std::filesystem::create_directories(d);
        // Must be off before a loader is made, so that a change in the tree is noticed when a test
        // asks for a rescan and not at some moment of its own.
        watch_folders = false;
        paths.io_worker_count = 2;
        paths.executable = dir / "app/quillet_text";
        paths.executable_folder = dir / "app";
        paths.data = dir / "data";
        paths.packages = packages();
        paths.cache = cache();
        file(packages() + "/Default/Default.quillet-keymap", R"([{"keys": ["ctrl+b"], "command": "bold"}])");
        // The theme named here is the file written next, and update_check false is what makes
        // "update_check off" appear among the events.
        file(packages() + "/Default/Preferences.quillet-settings",
             R"({"theme": "Mine.quillet-theme", "update_check": false})");
        file(packages() + "/Default/Mine.quillet-theme", "[]");
        // The one colour scheme of the tree; the menu test counts on a single entry before it adds
        // another.
        file(packages() + "/Default/Monokai.tmTheme", "<plist/>");
        add_log_listener(&log);
    }
    // The loader goes first, while the listener can still hear it and the settings it started
    // under still hold. The listener points into this fixture, and the test clock, the app folders
    // and folder watching are shared by the process, so what is left set here would reach the next
    // test.
    void TearDown() override {
        stop();
        remove_log_listener(&log);
        clear_test_time();
        set_app_folders(app_folders{});
        watch_folders = true;
    }
    // The loader goes once its folder scans are over.
    void stop() {
        // A second call, as TearDown makes after a test has stopped or reset the loader itself,
        // finds none and goes on to drain the loop.
        if (loader) {
            ASSERT_TRUE(loop.run_until([&] {
                for (const resource_mount& m : loader->resources().mounts()) {
                    // The cast gives null for a volume of another kind, which is passed over; one
                    // busy folder is enough to keep the loop running.
                    auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get());
                    if (folder && folder->folder_catalogue()->busy()) return false;
                }
                return true;
            }));
        }
        loader.reset();
        // Drained after the loader's end, so that what it left queued does not meet a later start
        // on the same loop.
        loop.drain();
    }

    // Makes the parent folders too, so a test can name a file in a package that does not exist
    // yet.
    void file(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        support::temp_dir::write(path, bytes);
    }
    // The options and the pending command lines are passed by address, so a test fills them before
    // this call. On return loading is over and the events of the ready step are recorded, but
    // items queued for later may not have run.
    void start() {
        loader = std::make_unique<app_loader>(paths, state(), &options, &pending, &router,
                                              std::make_unique<recording_extensions>(&events), &errors);
        ASSERT_TRUE(loader->init());
        ASSERT_TRUE(loop.run_until([&] { return !loader->loading(); }));
    }
    // Moves the frozen clock on and runs what fell due.
    void advance(int64_t ms) {
        // The clock counts microseconds and keeps its sum: advance(199), advance(1) and
        // advance(300) end 500 ms after the start. The test has to freeze the clock at clock_us
        // before start() for such sums to hold.
        clock_us += ms * 1000;
        set_test_time_us(clock_us);
        run_due_items(*loop.queue());
    }
    size_t menu_size(const char* name) {
        // A menu that does not exist counts as 0, the same as an empty one, so a test can poll the
        // size before the menu is made.
        const px_menu_item* m = loader->main_menu().find_menu(name);
        return m ? m->children.size() : 0;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    loader_paths paths;
    command_line_options options;
    std::vector<pending_command_line> pending;
    log_message_router router;
    recorded_errors errors;
    captured_log log;
    event_list events;
    // Begins at the real time, so that freezing the clock does not throw it far from times taken
    // earlier.
    int64_t clock_us = now_ms() * 1000;
    // Declared last and so destroyed first, ahead of the loop, options, router and recorders it
    // was given pointers to.
    std::unique_ptr<app_loader> loader;
};

TEST_F(AppLoader, RunsTheStepsAndTheReadyStepInOrder) {
    file(state() + "/Session.quillet_session", R"({"windows": [1]})");
    // Cut off inside the array, so parsing fails and the auto-save reaches load_session as null,
    // while the session beside it is passed on whole.
    file(state() + "/Auto Save Session.quillet_session", R"({"windows": [)");
    // Two cache folders that start-up has to remove, then one it has to leave alone.
    file(cache() + "/_Index/a/b", "x");
    file(cache() + "/_Update/u", "x");
    file(cache() + "/Keep/k", "x");
    // What a killed session write left: its writer is gone.
    const pid_t writer = fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test process.
    if (writer == 0) _exit(0);
    // Until it is waited for, a dead child still holds its process id; after this the id names no
    // running writer.
    waitpid(writer, nullptr, 0);
    char temporary[64];
    // The writer's id goes into the name in hexadecimal: id 4660 gives "/.1234x0.tmp". The leading
    // slash lets the text be appended to the state folder.
    std::snprintf(temporary, sizeof temporary, "/.%x0.tmp", unsigned(writer));
    file(state() + temporary, "half a session");
    options.commands = {"show_panel"};
    command_line_options later;
    later.files = {"/x/late.txt"};
    std::string bytes;
    serialise_command_line(later, bytes);
    // Queued in serialised form before the start; it has to come out as the last event, after the
    // program's own command line.
    pending.push_back({bytes, nullptr});

    // A frozen clock: the deferred starts run only as the test moves it.
    set_test_time_us(clock_us);
    start();
    const event_list expected = {
        "archives 0",
        "loaders",
        "update_check off",  // the global settings, as they load
        "window_list",
        "menu_delegate",
        "update_check off",
        // A session that does not parse counts as missing (and is kept aside).
        "load_session null {\"windows\": [1]}",
        "command_line show_panel",
        "start_update_check",
        "hand-over /x/late.txt",
    };
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(pending.empty());
    // Start-up has made the window list the application's event handler.
    EXPECT_EQ(px_get_application_event_handler(), loader->windows());
    // Both values were given to load_session, and the loader keeps neither afterwards.
    EXPECT_TRUE(loader->session().is_null());
    EXPECT_TRUE(loader->auto_save_session().is_null());
    EXPECT_EQ(loader->combined_key_bindings().bindings().size(), 1u);
    // The unreadable auto-save is told of once start-up is through.
    EXPECT_TRUE(errors.messages.empty());
    run_due_items(*loop.queue());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("Auto Save Session.quillet_session.unreadable-1"), std::string::npos);

    EXPECT_GE(log.find("error parsing session: "), 0);
    const int restore = log.find("pre session restore time: ");
    EXPECT_GE(restore, 0);
    // A line that was not logged gives -1, so being greater than restore also requires that the
    // startup line exists.
    EXPECT_GT(log.find("startup time: "), restore);

    EXPECT_FALSE(std::filesystem::exists(cache() + "/_Index"));
    EXPECT_FALSE(std::filesystem::exists(cache() + "/_Update"));
    EXPECT_TRUE(std::filesystem::exists(cache() + "/Keep/k"));
    EXPECT_FALSE(std::filesystem::exists(state() + temporary));

    // The plugin host 200 ms after the ready step, the snippets at 500 ms.
    events.clear();
    // One millisecond short of the plugin host's time; the next step reaches 200 ms exactly.
    advance(199);
    EXPECT_TRUE(events.empty());
    advance(1);
    EXPECT_EQ(events, event_list{"plugin_host"});
    // Reaches 500 ms. Loading the snippets makes no call on the extensions, so the list stays as
    // it was.
    advance(300);
    EXPECT_EQ(events, event_list{"plugin_host"});
}

TEST_F(AppLoader, ASessionLargerThanSixteenMebibytesIsRead) {
    // 20 << 20 is 20971520 bytes, above the 16777216 of sixteen mebibytes.
    const std::string text(20u << 20, 'x');
    file(state() + "/Session.quillet_session", "{\"windows\": [], \"kept\": \"" + text + "\"}");
    start();
    // The file has windows first, but kept leads in the written text. A prefix is enough to tell
    // that the session arrived, and comparing through a flag keeps a failure from printing the
    // whole string.
    const std::string expected_start = "load_session null {\"kept\": \"xxx";
    bool restored = false;
    for (const std::string& e : events) restored = restored || e.rfind(expected_start, 0) == 0;
    EXPECT_TRUE(restored);
    EXPECT_TRUE(errors.messages.empty());
    // Still under its own name, so it was not taken for unreadable and moved aside.
    EXPECT_TRUE(std::filesystem::exists(state() + "/Session.quillet_session"));
}

TEST_F(AppLoader, AnUnreadableSessionIsMovedAsideAndTheUserToldWhere) {
    struct case_ {
        const char* name;
        std::string bytes;  // empty: a sparse file over the size limit
        const char* reason;
    };
    // The first case fails in the parser and so is reported with a line. The next two are valid
    // JSON of the wrong shape, which gets past the parser and is refused for holding no session.
    const case_ cases[] = {
        {"not JSON", R"({"windows": [)", "at line 1"},
        {"not a session", "42", "it holds no session"},
        {"windows not an array", R"({"windows": {"a": 1}})", "it holds no session"},
        {"too large", "", "it is larger than 1073741824 bytes"},
    };
    const std::string session = state() + "/Session.quillet_session";
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left its .unreadable-1 and .unreadable-2 here; with those in place the
        // name expected below would already be taken.
        std::filesystem::remove_all(state());
        std::filesystem::create_directories(state());
        // A file kept by an earlier start keeps its name.
        file(session + ".unreadable-1", "earlier");
        if (c.bytes.empty()) {
            file(session, "");
            // Growing the file to 1073741825 bytes, one over the limit, writes no data where the
            // file system supports holes.
            std::filesystem::resize_file(session, session_size_limit + 1);
        } else {
            file(session, c.bytes);
        }
        events.clear();
        errors.messages.clear();
        start();
        EXPECT_NE(std::find(events.begin(), events.end(), "load_session null null"), events.end());
        EXPECT_FALSE(std::filesystem::exists(session));
        EXPECT_EQ(support::temp_dir::read(session + ".unreadable-1"), "earlier");
        ASSERT_TRUE(std::filesystem::exists(session + ".unreadable-2"));
        // Sizes are compared rather than contents, so the large file is not read back; an equal
        // size shows that it was not cut short.
        EXPECT_EQ(std::filesystem::file_size(session + ".unreadable-2"),
                  c.bytes.empty() ? session_size_limit + 1 : c.bytes.size());
        // The report can come after loading has ended, so the loop runs until it is there.
        ASSERT_TRUE(loop.run_until([&] { return !errors.messages.empty(); }));
        ASSERT_EQ(errors.messages.size(), 1u);
        EXPECT_NE(errors.messages[0].find(c.reason), std::string::npos) << errors.messages[0];
        EXPECT_NE(errors.messages[0].find(session + ".unreadable-2"), std::string::npos) << errors.messages[0];
        // The next case empties the state folder, which must not happen under a loader that is
        // still at work.
        stop();
    }
}

TEST_F(AppLoader, WithoutSessionsOpensANewWindowAndWarnsOfOldPackages) {
    file(packages() + "/Default/comment.py", std::string(8826, '#'));
    app_folders development;
    development.development = true;
    // Set before the start, because the loader's choice not to check for updates depends on it;
    // TearDown puts an empty set back.
    set_app_folders(development);
    start();
    EXPECT_NE(std::find(events.begin(), events.end(), "load_session null null"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "new_window"), events.end());
    // No update check from a development layout.
    EXPECT_EQ(std::find(events.begin(), events.end(), "start_update_check"), events.end());
    // Unlike the report of an unreadable session, this message is already there when loading ends,
    // with no further turn of the loop.
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].rfind("It appears core Quillet Text 3 packages are being overriden", 0), 0u);
}

// The editor's entry makes the loader with no reporter of its own: a settings file that does not
// parse still reaches the user, once, through the process's notification manager, with the file,
// line and column.
TEST_F(AppLoader, ASettingsFileThatDoesNotParseIsShownThroughTheNotificationManager) {
    file(packages() + "/User/Preferences.quillet-settings", "{\n\t\"font_size\": 12,,\n}\n");
    std::vector<px_dialog_request> shown;
    px_set_dialog_hook([&](const px_dialog_request& r) {
        shown.push_back(r);
        return px_dialog_answer{};
    });
    // The hook is shared by the process and refers to the local list. Clearing it in a destructor
    // covers a failed ASSERT as well, and being declared after the list, this object goes before
    // it.
    struct hook_reset {
        ~hook_reset() { px_set_dialog_hook(nullptr); }
    } reset;
    loader = std::make_unique<app_loader>(paths, state(), &options, &pending, &router,
                                          std::make_unique<recording_extensions>(&events));
    ASSERT_TRUE(loader->init());
    // The dialog may come after loading is over, so both are waited for.
    ASSERT_TRUE(loop.run_until([&] { return !loader->loading() && !shown.empty(); }));
    // Gives a repeated report the chance to arrive before the count is checked.
    run_due_items(*loop.queue());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, px_dialog_error);
    const std::string& text = shown[0].text;
    EXPECT_EQ(text.rfind("Error trying to parse settings: ", 0), 0u) << text;
    const std::string place = "Packages/User/Preferences.quillet-settings:2:";
    const size_t at = text.find(place);
    ASSERT_NE(at, std::string::npos) << text;
    // The column follows the line, and nothing else.
    const std::string column = text.substr(at + place.size());
    EXPECT_FALSE(column.empty());
    // An empty string would pass this search too, hence the separate check above.
    EXPECT_EQ(column.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(AppLoader, MakesTheMeasuringCanvasAndTheNotificationManagerForItsLifetime) {
    // Nothing may be left from an earlier test, or the checks after start() would not show that
    // this loader made them.
    ASSERT_EQ(measuring_canvas(), nullptr);
    ASSERT_FALSE(NotificationManager::exists());
    start();
    ASSERT_NE(measuring_canvas(), nullptr);
    ASSERT_TRUE(NotificationManager::exists());
    // The editor's manager shows errors; the text engine's reports reach it.
    EXPECT_FALSE(NotificationManager::instance()->headless());
    EXPECT_EQ(current_notification_target(), NotificationManager::instance());
    // Reset here instead of through stop(), so that the end of the loader's lifetime can be
    // observed within the test.
    loader.reset();
    EXPECT_EQ(measuring_canvas(), nullptr);
    EXPECT_FALSE(NotificationManager::exists());
}

TEST_F(AppLoader, GeneratedMenusFollowAddedFiles) {
    start();
    ASSERT_EQ(menu_size("color_schemes"), 1u);
    const px_menu_item& item = loader->main_menu().find_menu("color_schemes")->children[0];
    // Copied out, because item refers into a list that is rebuilt further down.
    const std::string command = item.command;
    EXPECT_EQ(command.rfind("set_user_setting ", 0), 0u) << command;
    // The parts are looked for one by one, so the order of the arguments in the command does not
    // matter.
    for (const char* part : {"\"file\"", "\"Preferences.quillet-settings\"", "\"setting\"", "\"color_scheme\"",
                             "Packages/Default/Monokai.tmTheme"})
        EXPECT_NE(command.find(part), std::string::npos) << part << " in " << command;
    EXPECT_EQ(menu_size("macros"), 0u);

    file(packages() + "/User/Night.tmTheme", "<plist/>");
    file(packages() + "/User/Mine.quillet-macro", "[]");
    // The packages folder's rescan tells the tree of the added files; the lists are rebuilt when its
    // batch of changes ends.
    for (const resource_mount& m : loader->resources().mounts())
        if (auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get()))
            folder->folder_catalogue()->rescan_all(nullptr);
    ASSERT_TRUE(loop.run_until([&] { return menu_size("color_schemes") == 2; }));
    // Needs no wait of its own: the macro list is rebuilt at the end of the same batch as the
    // colour schemes.
    EXPECT_EQ(menu_size("macros"), 1u);
}

TEST_F(AppLoader, TheSnippetsOfThePackagesBecomeTheMainMenusSnippetList) {
    file(packages() + "/User/Greet.quillet-snippet",
         "<snippet><content>Hello</content><tabTrigger>hi</tabTrigger><description>Greeting</description></snippet>");
    // With the clock frozen, a slow start cannot reach the snippets' due time before the check
    // that they are not there yet.
    set_test_time_us(clock_us);
    start();
    EXPECT_EQ(loader->main_menu().find_menu("snippets"), nullptr) << "the snippets load after start-up";
    advance(500);
    // Advancing makes the load due, but its result may need more turns of the loop.
    ASSERT_TRUE(loop.run_until([&] { return loader->main_menu().find_menu("snippets") != nullptr; }));
    // Grouped by package.
    const px_menu_item* menu = loader->main_menu().find_menu("snippets");
    ASSERT_EQ(menu->children.size(), 1u);
    const px_menu_item& package = menu->children[0];
    EXPECT_STREQ(package.caption, "User");
    ASSERT_EQ(package.children.size(), 1u);
    // The caption is the snippet's description, not its file name or tab trigger.
    EXPECT_STREQ(package.children[0].caption, "Greeting");
    const std::string command = package.children[0].command;
    EXPECT_EQ(command.rfind("insert_snippet ", 0), 0u) << command;
    EXPECT_NE(command.find("Packages/User/Greet.quillet-snippet"), std::string::npos) << command;
}

}  // namespace
