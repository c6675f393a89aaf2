// The build controller over a real resource loader on a temporary package tree: parsing build
// files, relevance by selector, file pattern and key file, pinning, variants and the platform's
// keys, choosing among candidates (prompt, remembered choice, last action), palette entries and
// the window state; and a build that runs through the real exec command into an output panel.
#include "quillet_text/build_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/io/default_file_system.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/path.h"
#include "core/value.h"
#include "quillet_text/exec_command.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "vantrel/ui/notification_manager.h"

namespace {

// Sets a caller's bool once the loader reports that its scan is over. It holds a bare pointer, so
// the bool must still exist when the callback comes; mount() keeps it on its stack and runs the
// loop until it is set.
struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

// A target command that keeps what it was run with.
struct recording_command : command {
    explicit recording_command(const char* name) : name_(name) {}
    const char* name() const override { return name_; }
    void run(const value& args) override { runs.push_back(args); }
    // Kept as a pointer, not copied: the name must outlive the command. The fixture passes string
    // literals.
    const char* name_;
    std::vector<value> runs;
};

// The window as the controller sees it. Commands are looked up in a plain list that a test can
// replace, and menu commands are stored instead of run, so a prompt shows up as text to parse and
// no panel opens.
struct fake_window : build_host {
    command* find_command(substring name) override {
        for (command* c : commands)
            if (name == substring(c->name())) return c;
        // An unknown name gives null; the test with the target "missing" relies on this.
        return nullptr;
    }
    void run_menu_command(substring text) override { menu_commands.push_back(text.str()); }
    std::vector<command*> commands;
    std::vector<std::string> menu_commands;
};

// Output panel that keeps the text of the latest run. begin() clears the text but leaves the
// counters running, so a test that builds several times can tell a new end from an earlier one by
// comparing ended.
struct recording_output : exec_output {
    void begin(const exec_results& r) override {
        text.clear();
        // Copied so that file_regex and base_dir can still be read after the run has ended.
        results = r;
        ++begun;
    }
    void append(substring t) override { text += t.str(); }
    void end() override { ++ended; }
    std::string text;
    exec_results results;
    int begun = 0, ended = 0;
};

// An empty object rather than a null value: the build gets a variable table in which nothing is
// defined.
const value no_variables = value(value::object_t{});

class build_controller_test : public ::testing::Test {
protected:
    // The members exist before this body runs, so their addresses can be handed out here. The
    // status handler captures this and the log listener is a member; the destructor therefore has
    // to undo both registrations.
    build_controller_test() {
        NotificationManager::setInstance(new NotificationManager(true));
        NotificationManager::instance()->setStatusHandler([this](const std::string& s) { statuses.push_back(s); });
        add_log_listener(&log);
        // "exec" is the command a build runs when its file names no target; "custom" is a second
        // one to find. Tests that run real processes replace this list.
        window.commands = {&exec, &custom};
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
    }
    // The order matters. The folder's catalogue is let go first and the queue drained while the
    // loader, the listener and the status handler are still there for work that is pending. Only
    // then are they taken down.
    ~build_controller_test() override {
        folder = nullptr;
        EXPECT_TRUE(ui.drain());
        remove_log_listener(&log);
        loader.reset();
        NotificationManager::destroyInstance();
    }

    // The path is relative to the temporary directory, and missing parent directories are made on
    // the way. Files of the package tree have to be written before mount() to be in its scan.
    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }
    // Mounts the package tree as it is now.
    void mount() {
        // Made even when a test wrote no package file, so that the mounted directory exists.
        std::filesystem::create_directories(dir / "Packages");
        bool done = false;
        // The prefix is what resource names begin with: dir/Packages/A/Make.quillet-build becomes
        // "Packages/A/Make.quillet-build", the form in which the tests name build systems.
        loader->set_mounts({{"Packages/", dir / "Packages"}}, new scanned_flag(&done));
        // A failed ASSERT leaves this function but not the test that called it; the test goes on
        // with an unfinished mount.
        ASSERT_TRUE(ui.run_until([&] { return done; }));
    }
    // Replaces the current folder with a catalogue of the named directory and waits until it has
    // been read. Files written afterwards are not in it unless the loop runs again or the folder
    // is reopened.
    void open_folder(const std::string& name) {
        std::filesystem::create_directories(dir / name);
        folder =
            new catalogue(&files, dir / name, path_filter(), path_filter(), {}, true, compare_names_nocase, nullptr, 0);
        ASSERT_TRUE(ui.run_until([&] { return !folder->busy(); }));
    }
    std::vector<build_action> relevant(const char* file_name, const char* scope = "",
                                       std::optional<std::string> variant = std::nullopt) {
        return controller.relevant_build_actions(std::nullopt, variant, file_name, scope, folder.get());
    }
    // Compares whole messages, so a change of wording fails the test. Where the text holds parts
    // that are not fixed, the tests search log.texts() themselves.
    bool logged(const std::string& text) const {
        for (const std::string& t : log.texts())
            if (t == text) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the directory declared first is removed last,
    // after the file system, loader and catalogue that read from it.
    support::temp_dir dir;
    test_ui_loop ui;
    // Takes the UI work queue, which is why the loop is declared before it.
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    SP<catalogue> folder;
    recording_command exec{"exec"};
    recording_command custom{"custom"};
    fake_window window;
    build_controller controller{nullptr, &window};
    recording_listener log;
    std::vector<std::string> statuses;
};

// The controller over the mounted loader (the fixture's own has none).
#define CONTROLLER build_controller c(loader.get(), &window)

TEST_F(build_controller_test, build_files_parse_with_comments_and_a_broken_one_is_skipped_or_reported) {
    // Besides the comment, the comma before the closing brace has to be accepted; strict JSON
    // allows neither.
    write("Packages/A/Make.quillet-build", "{ // comment\n \"shell_cmd\": \"make\", }\n");
    // Neither the array nor the object is closed.
    write("Packages/A/Broken.quillet-build", "{\n \"cmd\": [\"x\"\n");
    mount();
    CONTROLLER;
    value v;
    EXPECT_TRUE(c.parse_build_system("Packages/A/Make.quillet-build", v));
    EXPECT_EQ(v.as_object().at("shell_cmd").as_string(), "make");
    load_error error;
    EXPECT_FALSE(c.parse_build_system("Packages/A/Broken.quillet-build", v, &error));
    // v still held the parsed Make file from the call before. A failed parse must reset it to
    // null, or a caller could go on with the previous system.
    EXPECT_TRUE(v.is_null());
    ASSERT_EQ(error.locations.size(), 1u);
    EXPECT_EQ(error.locations[0].file, "Packages/A/Broken.quillet-build");
    // Just a lower bound: the error must carry a line counted from one, while the exact line for
    // an unclosed bracket is left open.
    EXPECT_GE(error.locations[0].line, 1);
    // An empty name fails as well, here without an error to fill in, so that argument is optional.
    EXPECT_FALSE(c.parse_build_system("", v));
    // Detection passes over the broken file silently; building it names the file.
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::nullopt, "x.c", "", nullptr),
              (std::vector<build_action>{{"Packages/A/Make.quillet-build", ""}}));
    c.build("Packages/A/Broken.quillet-build", "", no_variables);
    EXPECT_TRUE(exec.runs.empty());
    bool reported = false;
    // Looks for two fragments, because the rest of the message depends on the parser's own text.
    for (const std::string& t : log.texts())
        reported |=
            t.find("parse build system") != std::string::npos && t.find("Broken.quillet-build") != std::string::npos;
    EXPECT_TRUE(reported);
    // Building with no name at all gives its own message instead of a parse error.
    c.build("", "", no_variables);
    EXPECT_TRUE(logged("error: No Build System"));
    EXPECT_TRUE(exec.runs.empty());
}

TEST_F(build_controller_test, relevance_by_selector_file_pattern_and_key_file) {
    // Sets no condition whatever, so it is relevant everywhere and turns up in each list below.
    write("Packages/A/Any.quillet-build", "{\"cmd\": [\"a\"]}");
    // The pattern is in capitals and must still match main.py. The number among the patterns is
    // passed over and does not spoil the entry before it.
    write("Packages/A/Patterns.quillet-build", "{\"file_patterns\": [\"*.PY\", 3]}");
    write("Packages/A/Selector.quillet-build", "{\"selector\": \"source.python\"}");
    write("Packages/A/Keyfile.quillet-build", "{\"keyfiles\": [\"Makefile\"]}");
    // An empty pattern list must not count as "matches anything". No call here gives the scope
    // source.c, so this system stays out of every list.
    write("Packages/A/Nothing.quillet-build", "{\"selector\": \"source.c\", \"file_patterns\": []}");
    write("root/Makefile", "all:\n");
    write("root/sub/Other", "");
    mount();
    CONTROLLER;
    // Reduces the actions to file stems. folder is captured by reference, so after open_folder()
    // the same lambda asks about the new catalogue; until then it passes null and key files cannot
    // match.
    auto systems = [&](const char* file, const char* scope) {
        std::vector<std::string> out;
        for (const build_action& a : c.relevant_build_actions(std::nullopt, std::nullopt, file, scope, folder.get()))
            out.push_back(std::string(path_stem(a.build_system).str()));
        return out;
    };
    using names = std::vector<std::string>;
    EXPECT_EQ(systems("", ""), (names{"Any"}));  // patterns need a file name
    EXPECT_EQ(systems("main.py", ""), (names{"Any", "Patterns"}));
    // One scope name out of several is enough for the selector, and no file name is needed.
    EXPECT_EQ(systems("", "source.python meta.function"), (names{"Any", "Selector"}));
    open_folder("root");
    EXPECT_EQ(systems("", ""), (names{"Any", "Keyfile"}));
    // Only the first folder's catalogue counts, and only for files it lists.
    write("root/Late", "");
    // The file is on disk but was written after the catalogue was read, so it is not found. Key
    // files are looked up in the catalogue, not on disk.
    EXPECT_FALSE(folder->find_file(dir / "root/Late"));
    open_folder("root/sub");
    // The Makefile lies one level up, outside the catalogue of root/sub, so Keyfile drops out
    // again.
    EXPECT_EQ(systems("", ""), (names{"Any"}));
}

TEST_F(build_controller_test, pinning_project_systems_and_requested_variants) {
    // The third variant has no name and yields no action: the lists below hold the base, Clean and
    // Run.
    write("Packages/A/Make.quillet-build",
          "{\"selector\": \"source.c\", \"variants\": [{\"name\": \"Clean\"}, {\"name\": \"Run\"}, {\"x\": 1}]}");
    // No scope in this test matches this selector, so the system can be reached just by pinning
    // it.
    write("Packages/A/Other.quillet-build", "{\"selector\": \"source.never\"}");
    mount();
    CONTROLLER;
    c.set_project_data(*[] {
        // Static, so that the pointer returned from the lambda stays valid after it ends and for
        // as long as the controller is used.
        static value v;
        parse_json("{\"build_systems\": [{\"name\": \"Proj\", \"file_patterns\": [\"*.c\"]}, {\"cmd\": []},"
                   " {\"name\": \"Proj\", \"file_patterns\": [\"*.h\"], \"variants\": [{\"name\": \"Run\"}]}]}",
                   v);
        return &v;
    }());
    // The entry without a name is left out, while duplicates are listed as they stand, although a
    // lookup by name finds one of them.
    EXPECT_EQ(c.project_build_system_names(), (std::vector<std::string>{"Proj", "Proj"}));
    using actions = std::vector<build_action>;
    // The later "Proj" wins.
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::nullopt, "x.c", "", nullptr), actions{});
    // Fixes the order too: project systems come before packages, and each base system before its
    // variants in file order. The list is both what the prompt shows and what a remembered choice
    // is filed under, so its order matters.
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::nullopt, "x.h", "source.c", nullptr),
              (actions{{"Proj", ""},
                       {"Proj", "Run"},
                       {"Packages/A/Make.quillet-build", ""},
                       {"Packages/A/Make.quillet-build", "Clean"},
                       {"Packages/A/Make.quillet-build", "Run"}}));
    // The requested variant has three meanings: nullopt takes base and variants, a name takes the
    // systems that have it, and "" takes the base systems alone.
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::string("Clean"), "x.h", "source.c", nullptr),
              (actions{{"Packages/A/Make.quillet-build", "Clean"}}));
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::string(""), "x.h", "source.c", nullptr),
              (actions{{"Proj", ""}, {"Packages/A/Make.quillet-build", ""}}));
    // A requested system narrows the list in the same way; Make would match by its scope but is
    // left out.
    EXPECT_EQ(c.relevant_build_actions(std::string("Proj"), std::nullopt, "x.h", "source.c", nullptr),
              (actions{{"Proj", ""}, {"Proj", "Run"}}));
    // A pinned system is the only candidate whatever its selector says; "" is automatic again.
    c.set_pinned_build_system("Packages/A/Other.quillet-build");
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::nullopt, "x.h", "source.c", nullptr),
              (actions{{"Packages/A/Other.quillet-build", ""}}));
    c.set_pinned_build_system("");
    // Without a scope Make is out, so the two actions are Proj and its variant Run.
    EXPECT_EQ(c.relevant_build_actions(std::nullopt, std::nullopt, "x.h", "", nullptr).size(), 2u);
    value parsed;
    ASSERT_TRUE(c.parse_build_system("Proj", parsed));
    // The name identifies a project system and is taken out of the parsed value, so it does not
    // reach the target command as an argument.
    EXPECT_FALSE(parsed.as_object().count("name"));
}

TEST(build_value, variants_then_the_platform_keys_override_and_choosing_keys_are_removed) {
    value system;
    // Each key tests one rule. Two variants share the name V, the sections for other platforms
    // must have no effect, and "$folder" stands both at the top level and inside a nested object.
    ASSERT_TRUE(parse_json(R"({
        "cmd": ["base"], "selector": "s", "file_patterns": ["*"], "keyfiles": [], "keyfile": "k",
        "save_untitled_files": true, "osx": {}, "windows": {"cmd": ["win"]}, "target": "custom",
        "working_dir": "$folder", "extra": {"keep": "$folder"},
        "variants": [{"name": "V", "cmd": ["v1"], "env": 1}, {"name": "V", "cmd": ["v2"], "more": 2},
                     {"name": "W", "cmd": ["w"]}],
        "linux": {"shell_cmd": "run \"$file\""}})",
                           system));
    const value vars(value::object_t{{"folder", value("/w")}, {"file", value("/w/a\"b.c")}});
    std::string target;
    // Both V variants apply in order: "cmd" goes from base to v1 to v2, while "env" from the first
    // survives beside "more" from the second. The "linux" section then adds its shell_cmd; the
    // expected values are those for that platform.
    const value v = prepare_build_value(system, "V", vars, target);
    EXPECT_EQ(target, "custom");
    value expected;
    // "working_dir" is expanded but the text nested in "extra" is not. The quote in the file name
    // gets a backslash, since the reference stands inside double quotes in the shell line.
    // "file_patterns" stays, unlike "selector" and the key file entries.
    ASSERT_TRUE(parse_json(R"({"cmd": ["v2"], "env": 1, "more": 2, "working_dir": "/w",
        "extra": {"keep": "$folder"}, "file_patterns": ["*"],
        "shell_cmd": "run \"/w/a\\\"b.c\""})",
                           expected));
    EXPECT_EQ(v, expected);
    // The platform's "cmd" beats the variant's.
    value with_platform = system;
    with_platform.object_ref()["linux"] = value(value::object_t{{"cmd", value(value::array_t{value("lin")})}});
    // Three layers set "cmd" here: base, then w from the variant, then lin from the platform,
    // which comes last and wins.
    EXPECT_EQ(prepare_build_value(with_platform, "W", vars, target).as_object().at("cmd"),
              value(value::array_t{value("lin")}));
    // Anything but an object goes through unchanged.
    EXPECT_EQ(prepare_build_value(value("$file"), "", vars, target), value("$file"));
    // target held "custom" from the call before. It is set on each call and falls back to "exec",
    // so a caller's old value cannot leak into the next build.
    EXPECT_EQ(target, "exec");
}

TEST_F(build_controller_test, choosing_among_candidates_prompts_then_remembers) {
    // Together the two files give three actions for any file: One, One with Fast, and Two. The
    // steps below build on each other, since the controller keeps its last action and choices
    // between calls.
    write("Packages/A/One.quillet-build",
          "{\"cmd\": [\"one\"], \"variants\": [{\"name\": \"Fast\", \"cmd\": [\"f\"]}]}");
    write("Packages/B/Two.quillet-build", "{\"cmd\": [\"two\"], \"target\": \"missing\"}");
    mount();
    CONTROLLER;
    // The switch is a free function, not part of the controller, so it is turned off again at the
    // end to keep these lines out of other tests.
    set_build_logging(true);
    // No candidate for a variant nobody has.
    c.detect_and_build(std::nullopt, std::string("Nope"), false, no_variables, "x", "", nullptr);
    ASSERT_EQ(statuses, (std::vector<std::string>{"No Build System with variant Nope"}));
    // One candidate builds at once.
    c.detect_and_build(std::nullopt, std::string("Fast"), false, no_variables, "x", "", nullptr);
    ASSERT_EQ(exec.runs.size(), 1u);
    EXPECT_EQ(exec.runs[0].as_object().at("cmd"), value(value::array_t{value("f")}));
    EXPECT_TRUE(logged("build: Only one relevant build action, building with it"));
    // Several: the prompt, with the choice flags of what was not requested.
    c.detect_and_build(std::nullopt, std::nullopt, false, no_variables, "x", "", nullptr);
    ASSERT_EQ(window.menu_commands.size(), 1u);
    EXPECT_TRUE(logged("build: relevant build actions with scope - [Packages/A/One.quillet-build#, "
                       "Packages/A/One.quillet-build#Fast, Packages/B/Two.quillet-build#]"));
    substring name;
    value args;
    // The prompt travels as command text. Parsing it back tests the items themselves and not how
    // the text was written.
    ASSERT_TRUE(parse_command(window.menu_commands[0], name, args));
    EXPECT_EQ(name, substring("quick_panel"));
    value expected_first;
    // Each item carries a full build command. Both choice flags are true because neither the
    // system nor the variant was requested; record_choice() takes the same two flags when the pick
    // comes back.
    ASSERT_TRUE(parse_json(R"({"command": "build", "caption": "One - Fast", "args": {"build_system":
        "Packages/A/One.quillet-build", "variant": "Fast", "choice_build_system": true, "choice_variant": true}})",
                           expected_first));
    const value::array_t& items = args.as_object().at("items").as_array();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], expected_first);
    // A base action is captioned by the system alone, without the dash and variant.
    EXPECT_EQ(items[2].as_object().at("caption"), value("Two"));
    // The pick comes back as a recorded choice; the same list then builds it without a prompt.
    c.record_choice("Packages/A/One.quillet-build", "Fast", true, true, "x", "", nullptr);
    EXPECT_EQ(c.last_build_action(), (build_action{"Packages/A/One.quillet-build", "Fast"}));
    ASSERT_EQ(c.choices().size(), 1u);
    c.detect_and_build(std::nullopt, std::nullopt, false, no_variables, "x", "", nullptr);
    EXPECT_EQ(exec.runs.size(), 2u);
    EXPECT_TRUE(logged("build: building with previous choice"));
    // "select" prompts all the same.
    c.detect_and_build(std::nullopt, std::nullopt, true, no_variables, "x", "", nullptr);
    EXPECT_EQ(window.menu_commands.size(), 2u);
    // Another list (only base systems) holds the last action only when it is among them.
    c.record_choice("Packages/B/Two.quillet-build", "", true, false, "x", "", nullptr);
    EXPECT_EQ(c.choices().size(), 2u);
    // Two is now the last action and is among the three candidates, yet the choice remembered for
    // this very list goes first and One with Fast is built.
    c.detect_and_build(std::nullopt, std::nullopt, false, no_variables, "x", "", nullptr);  // remembered: One#Fast
    EXPECT_EQ(exec.runs.size(), 3u);
    // Neither flag: nothing is recorded.
    c.record_choice("Packages/A/One.quillet-build", "", false, false, "x", "", nullptr);
    EXPECT_EQ(c.last_build_action().build_system, "Packages/B/Two.quillet-build");
    // Building Two finds no "missing" command: a log line, nothing run.
    c.build("Packages/B/Two.quillet-build", "", no_variables);
    EXPECT_TRUE(logged("Unable to find target command: missing"));
    EXPECT_EQ(exec.runs.size(), 3u);
    set_build_logging(false);
}

TEST_F(build_controller_test, last_build_action_is_used_without_a_remembered_choice_and_state_round_trips) {
    write("Packages/A/One.quillet-build", "{\"cmd\": [\"one\"]}");
    write("Packages/A/Two.quillet-build", "{\"cmd\": [\"two\"]}");
    mount();
    CONTROLLER;
    value state;
    // Each choice is a pair: the list of candidates, then the action picked from it. The first two
    // entries have the same list with different picks. The third has a plain string where a pair
    // belongs, and the fourth is well formed but comes after it.
    ASSERT_TRUE(parse_json(R"({"build_system": "Packages/A/Two.quillet-build", "build_variant": "",
        "build_system_choices": [
          [[["a", ""], ["b", "v"]], ["b", "v"]],
          [[["a", ""], ["b", "v"]], ["a", ""]],
          [["bad"], ["a", ""]],
          [[["c", ""]], ["c", ""]]],
        "pinned_build_system": "", "save_all_on_build": true})",
                           state));
    c.read_state(state);
    ASSERT_EQ(c.choices().size(), 1u);  // reading stopped at the malformed entry; the first of two stayed
    EXPECT_EQ(c.choices().begin()->second, (build_action{"b", "v"}));
    // The candidates are One and Two, a list for which no choice was read. The last action, Two,
    // is among them, so it is built without a prompt.
    c.detect_and_build(std::nullopt, std::nullopt, false, no_variables, "", "", nullptr);
    ASSERT_EQ(exec.runs.size(), 1u);
    EXPECT_EQ(exec.runs[0].as_object().at("cmd"), value(value::array_t{value("two")}));
    EXPECT_TRUE(window.menu_commands.empty());

    // Pinned after the build above, because a pin would have made One the single candidate there.
    c.set_pinned_build_system("Packages/A/One.quillet-build");
    value written;
    c.write_state(written);
    // A second controller starts without state, so whatever it holds afterwards came through the
    // written value.
    build_controller back(loader.get(), &window);
    back.read_state(written);
    EXPECT_EQ(back.last_build_action(), c.last_build_action());
    EXPECT_EQ(back.choices(), c.choices());
    EXPECT_EQ(back.pinned_build_system(), "Packages/A/One.quillet-build");
    // The template of a new window lacks "build_system": the variant stays, the system is empty.
    written.object_ref().erase("build_system");
    written.object_ref()["build_variant"] = value("Fast");
    build_controller fresh(loader.get(), &window);
    fresh.read_state(written);
    EXPECT_EQ(fresh.last_build_action(), (build_action{"", "Fast"}));
}

TEST_F(build_controller_test, palette_entries_keep_quotes_in_names_inside_their_strings) {
    // The file name holds double quotes, and the variant's name, once the JSON is read, is V
    // followed by a single and a double quote. Either would end a string early if it went into the
    // command text unescaped.
    write("Packages/A/Say \"hi\".quillet-build", "{\"variants\": [{\"name\": \"V'\\\"\"}]}");
    // "name" in a package file replaces the file stem in the caption: "Nice Name", not "Named".
    write("Packages/A/Named.quillet-build", "{\"name\": \"Nice Name\"}");
    mount();
    CONTROLLER;
    std::vector<build_palette_entry> entries;
    // Captions and commands are substrings, so the arena handed over for their texts is kept until
    // the last entry has been checked.
    arena texts(1024);
    c.add_palette_entries("", "", nullptr, entries, texts);
    std::vector<std::string> captions;
    for (const build_palette_entry& e : entries) captions.push_back(e.caption.str());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Build With: Nice Name", "Build With: Say \"hi\"",
                                        "Build With: Say \"hi\" - V'\"", "Build: Cancel", "Build: New Build System"}));
    substring name;
    value args;
    // Entry 2 is the variant with both kinds of quotes. The check is that the parsed arguments
    // equal the original names, whatever escaping was used.
    ASSERT_TRUE(parse_command(entries[2].command, name, args));
    EXPECT_EQ(name, substring("build"));
    EXPECT_EQ(args, value(value::object_t{{"build_system", value("Packages/A/Say \"hi\".quillet-build")},
                                          {"variant", value("V'\"")}}));
    ASSERT_TRUE(parse_command(entries[3].command, name, args));
    EXPECT_EQ(name, substring("exec"));
    EXPECT_EQ(args, value(value::object_t{{"kill", value(true)}}));
    EXPECT_EQ(entries[4].command, substring("new_build_system"));
}

TEST_F(build_controller_test, a_build_runs_through_exec_into_the_output_panel) {
    // Escaped twice, for C++ and for JSON. The shell line is: printf '[%s]\n' $file_name
    // "$file_name"; exit 3. The name is thus referred to once bare and once inside double quotes.
    write("Packages/A/Print.quillet-build",
          "{\"shell_cmd\": \"printf '[%s]\\\\n' $file_name \\\"$file_name\\\"; exit 3\", \"working_dir\": "
          "\"$folder\"}");
    // The file is there just to create work/, which the build uses as its working directory.
    write("work/keep", "");
    mount();
    recording_output panel;
    exec_command real_exec(&panel);
    // Takes the place of the recording commands, so looking up "exec" now finds the one that
    // starts a process.
    window.commands = {&real_exec};
    CONTROLLER;
    const value vars(value::object_t{{"file_name", value("a;touch x.c")}, {"folder", value(dir / "work")}});
    c.build("Packages/A/Print.quillet-build", "", vars);
    // build() returns before the process is done; the text is complete once end() has been called.
    ASSERT_TRUE(ui.run_until([&] { return panel.ended == 1; }));
    // printf repeats its format for each argument, so two bracketed lines prove two arguments. A
    // split name would give more lines.
    EXPECT_EQ(panel.text, "[a;touch x.c]\n[a;touch x.c]\n[Finished with exit code 3]");
    // Had the shell run the part after the semicolon, touch would have left x.c in the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "work/x.c"));
}

// The build systems the editor ships, run for real on files of their languages.
class shipped_build_systems_test : public build_controller_test {
protected:
    // Copies the shipped files into the temporary tree and mounts that. The copy must come before
    // mount(), which takes the tree as it stands.
    shipped_build_systems_test() {
        for (const char* name : {"C++/C++.quillet-build", "Python/Python.quillet-build"})
            write(std::string("Packages/") + name,
                  support::temp_dir::read(std::string(SOURCE_ROOT) + "/packages/" + name));
        mount();
        window.commands = {&real_exec};
    }
    // Builds the file of work/ with the one build system relevant to it; the output.
    std::string build(const std::string& name, const char* scope) {
        const std::string file = dir / ("work/" + name);
        // Splits at the last dot: fails.py gives fails and py. For a name without a dot, npos + 1
        // wraps to 0 and both parts would be the whole name.
        const size_t dot = name.rfind('.');
        const value vars(value::object_t{{"file", value(file)},
                                         {"file_path", value(dir / "work")},
                                         {"file_name", value(name)},
                                         {"file_base_name", value(name.substr(0, dot))},
                                         {"file_extension", value(name.substr(dot + 1))}});
        // Taken before the build starts. The panel serves several builds in one test, so the wait
        // is for one more end, not for a fixed count.
        const int before = panel.ended;
        controller.detect_and_build(std::nullopt, std::nullopt, false, vars, name, scope, nullptr);
        EXPECT_TRUE(ui.run_until([&] { return panel.ended > before; }, 60000)) << name;
        return panel.text;
    }
    // The file and line the result pattern finds in the first line it matches.
    std::pair<std::string, std::string> first_result(const std::string& output) {
        // The multiline flag lets ^ and $ match at each line and not just at the ends of the whole
        // output.
        const std::regex pattern(panel.results.file_regex, std::regex::multiline);
        std::smatch m;
        // Without a match both strings are empty, which fails the comparison in the tests.
        if (!std::regex_search(output, m, pattern)) return {};
        return {m[1].str(), m[2].str()};
    }

    recording_output panel;
    exec_command real_exec{&panel};
    // Hides the fixture's controller, which has no loader. The base constructor has already
    // created the loader by now, so the pointer is good even though mounting comes later.
    build_controller controller{loader.get(), &window};
};

TEST_F(shipped_build_systems_test, c_builds_with_make_beside_a_makefile_else_with_the_compiler) {
    write("work/broken.c", "int main(void) {\n    return x;\n}\n");
    std::string out = build("broken.c", "source.c");
    EXPECT_NE(out.find("[Finished with exit code 1]"), std::string::npos) << out;
    EXPECT_EQ(first_result(out), (std::pair<std::string, std::string>{"broken.c", "2"})) << out;
    // The compiler names the file as "broken.c", without a directory; base_dir is what turns that
    // into a place to jump to.
    EXPECT_EQ(panel.results.base_dir, dir / "work");

    // C by the C compiler ("class" is a name there), C++ by the C++ one.
    write("work/plain.c", "int class = 0;\nint main(void) { return class; }\n");
    // Exactly "[Finished]": the compiler may not print a warning either.
    EXPECT_EQ(build("plain.c", "source.c"), "[Finished]");
    // The program lands beside its source under the base name of the file.
    EXPECT_TRUE(std::filesystem::exists(dir / "work/plain"));
    write("work/fine.cpp", "#include <vector>\nint main() { return std::vector<int>{}.size(); }\n");
    EXPECT_EQ(build("fine.cpp", "source.c++"), "[Finished]");
    EXPECT_TRUE(std::filesystem::exists(dir / "work/fine"));

    write("work/Makefile", "all:\n\t@echo made by make\n");
    // The source that failed above now succeeds, since make runs the Makefile's rule and does not
    // compile it. build() passes no catalogue, so the switch to make does not come from a folder
    // listing.
    EXPECT_EQ(build("broken.c", "source.c"), "made by make\n[Finished]");
}

TEST_F(shipped_build_systems_test, python_runs_the_file_and_its_traceback_names_the_line) {
    write("work/fails.py", "print('hello')\nraise SystemExit(undefined)\n");
    const std::string out = build("fails.py", "source.python");
    // rfind from position 0 is a test for a prefix: the printed line has to come ahead of the
    // traceback.
    EXPECT_EQ(out.rfind("hello\n", 0), 0u) << out;
    EXPECT_NE(out.find("[Finished with exit code 1]"), std::string::npos) << out;
    // Python's traceback gives the full path here, unlike the compiler's relative one.
    EXPECT_EQ(first_result(out), (std::pair<std::string, std::string>{dir / "work/fails.py", "2"})) << out;
}

}  // namespace
