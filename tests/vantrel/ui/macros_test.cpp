#include "vantrel/ui/macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/file.h"
#include "core/io/url_registry.h"
#include "core/json.h"
#include "core/ui_queue.h"
#include "px/dialogs.h"
#include "px/event.h"
#include "px/headless/headless.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "text_control_fixture.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/ui/notification_manager.h"

namespace {

using support::temp_dir;

// A parse failure is recorded with the offending text but does not stop the test, since the helper
// has to return a value.
value json(const char* text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

std::vector<value> macro_of(const char* text) { return json(text).as_array(); }

// Turns commands into text for comparison. Keys come out sorted, so a macro written with "command"
// first is still expected with "args" first.
std::string macro_json(const std::vector<value>& commands) {
    inline_buffer out;
    write_json(value(value::array_t(commands)), out);
    return out.str();
}

// "res://" served from a folder on disk, as a folder package is.
class folder_protocol : public url_protocol {
public:
    explicit folder_protocol(std::string root) : root_(std::move(root)) {}
    const char* prefix() override { return "res://"; }
    bool read(substring url, inline_buffer& out, uint64_t limit) override {
        return read_file(local(url).c_str(), out, limit);
    }
    void read_async(substring, read_file_callback*, uint64_t) override {}
    // Maps the URL without looking at the disk, so a missing file gets a path too and the failure
    // shows up when it is read. The buffer is sized first because the copy writes straight into
    // it, with no terminator.
    bool to_local_path(substring url, inline_buffer& out) override {
        const std::string path = local(url);
        out.resize(path.size());
        path.copy(out.data(), path.size());
        return true;
    }

private:
    std::string local(substring url) const { return root_ + "/" + url.str().substr(6); }
    std::string root_;
};

// Replaces the current macro by one that types "Z".
struct replacing_command : text_command {
    using text_command::text_command;
    const char* name() const override { return "replace_macro"; }
    void run_(const SP<TextBufferView>&, const value&) override {
        replace_current_macro(macro_of(R"([{"command": "test_insert", "args": {"characters": "Z"}}])"));
    }
};

// Gives each test an empty current macro, a control holding "abc" with the caret at its end, and
// records of the status messages and log lines.
struct macros : ::testing::Test {
    macros() {
        replace_current_macro({});
        NotificationManager::setInstance(new NotificationManager(true));
        // The handler captures the fixture, which is why the destructor destroys the notification
        // manager before the status list goes.
        NotificationManager::instance()->setStatusHandler([this](const std::string& text) { status.push_back(text); });
        url_registry::register_protocol(new folder_protocol(tmp.path()));
        add_log_listener(&log);
        // Makes replace_macro known by name, so a macro under test can run it like a built-in
        // command.
        f.install_handler()->command_makers.push_back(
            [](vantrel_text_control* c) -> command* { return new replacing_command(c); });
        f.set_text(U"abc");
        // With the caret at 3, inserted text follows "abc", which is what the expected strings
        // below count on.
        f.select({Region(3, 3)});
    }
    // Runs before the members are destroyed, so the log listener and the status handler are
    // detached while the objects they point to still exist.
    ~macros() override {
        remove_log_listener(&log);
        url_registry::clear();
        NotificationManager::destroyInstance();
        replace_current_macro({});
        text_control_fixture::clock_now = saved_clock;
    }

    // A key typed into the control, as the keyboard delivers it.
    void type(const char* letters) {
        // Sends one event per char, so the letters have to be ASCII. The ASSERT leaves only this
        // helper; the calling test goes on.
        for (const char* p = letters; *p; ++p) {
            px_event e{};
            e.type = px_event_character;
            e.character.code_point = *p;
            ASSERT_TRUE(f.control->on_key(e));
        }
    }
    // The result is also true for a command that found nothing to do, such as a stop while not
    // recording, so the tests check the text, status or log as well.
    bool run(const char* name, const value& args = value()) { return f.control->try_run_command(name, args); }
    bool enabled(const char* name, const value& args = value()) {
        // The command must exist, as the pointer is used unchecked; the widget test, which expects
        // null for some names, calls find_command itself.
        return f.control->find_command(name)->is_enabled(args);
    }
    std::string caption(const char* name, const value& args = value()) {
        inline_buffer buf;
        return f.control->find_command(name)->description(args, buf);
    }
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(tmp / relative).parent_path());
        temp_dir::write(tmp / relative, text);
    }

    temp_dir tmp;
    text_control_fixture f;
    std::vector<std::string> status;
    recording_listener log;
    // Read before the constructor's body and the test run, so the destructor can undo any step a
    // test adds to the shared clock.
    const int64_t saved_clock = text_control_fixture::clock_now;
};

TEST_F(macros, TypingRecordsOneInsertThatReplaysAsOneInsertAndOneUndo) {
    ASSERT_TRUE(run("start_record_macro"));
    EXPECT_TRUE(f.buffer->isRecordingMacro());
    EXPECT_FALSE(enabled("run_macro"));
    // The clock stands still between the three keys, so they merge into a single insert of "xyz".
    type("xyz");
    ASSERT_TRUE(run("stop_record_macro"));
    EXPECT_FALSE(f.buffer->isRecordingMacro());
    EXPECT_EQ(macro_json(current_macro()), R"([{"args": {"characters": "xyz"}, "command": "insert"}])");
    EXPECT_EQ(status, (std::vector<std::string>{"Starting to record macro...", "Recorded macro with 1 command"}));

    f.select({Region(0, 0)});
    // Ends the typing group, so the replay has to open an undo group of its own instead of joining
    // the one before; the count then grows by exactly one.
    f.buffer->breakCoalescing();
    const int32_t groups = f.buffer->undoSize();
    ASSERT_TRUE(enabled("run_macro"));
    ASSERT_TRUE(run("run_macro"));
    // The replay goes in at offset 0, in front of "abcxyz", and a single undo takes all of it out
    // again.
    EXPECT_EQ(f.text(), "xyzabcxyz");
    EXPECT_EQ(f.buffer->undoSize(), groups + 1);
    // The buffer remembers the run as run_macro, not as the insert it carried out.
    EXPECT_EQ(f.buffer->lastCommand().first, "run_macro");
    EXPECT_EQ(status.back(), "Running macro with 1 command");
    f.buffer->undo();
    EXPECT_EQ(f.text(), "abcxyz");
}

TEST_F(macros, SlowTypingRecordsOneInsertPerKey) {
    ASSERT_TRUE(run("toggle_record_macro"));
    EXPECT_EQ(caption("toggle_record_macro"), "Stop Recording Macro");
    for (const char* key : {"a", "b", "c"}) {
        // Moving the clock by 3000 before each key keeps the keys from merging, so three keys give
        // three recorded commands.
        text_control_fixture::clock_now += 3000;
        type(key);
    }
    ASSERT_TRUE(run("toggle_record_macro"));
    EXPECT_EQ(caption("toggle_record_macro"), "Record Macro");
    EXPECT_EQ(current_macro().size(), 3u);
    EXPECT_EQ(status.back(), "Recorded macro with 3 commands");
}

TEST_F(macros, ARecordingWithoutCommandsKeepsTheMacro) {
    replace_current_macro(macro_of(R"([{"command": "insert", "args": {"characters": "!"}}])"));
    ASSERT_TRUE(run("start_record_macro"));
    ASSERT_TRUE(run("stop_record_macro"));
    // With nothing recorded the message differs from the usual count, and the earlier macro of one
    // command stays in place.
    EXPECT_EQ(status.back(), "Stopped recording macro");
    EXPECT_EQ(current_macro().size(), 1u);
    // A stop while not recording does nothing.
    status.clear();
    ASSERT_TRUE(run("stop_record_macro"));
    EXPECT_TRUE(status.empty());
}

TEST_F(macros, AnUndoPastTheStartEndsTheRecordingWithoutAMacro) {
    replace_current_macro(macro_of(R"([{"command": "select_all"}])"));
    // This key is typed before the recording, so it forms the undo step that lies beyond the
    // recording's start.
    type("p");
    ASSERT_TRUE(run("start_record_macro"));
    type("q");
    f.buffer->undo();  // back to the start: still recording
    EXPECT_TRUE(f.buffer->isRecordingMacro());
    f.buffer->undo();  // past it
    EXPECT_FALSE(f.buffer->isRecordingMacro());
    ASSERT_TRUE(run("stop_record_macro"));
    // The recording was already over, so the stop stores nothing and the earlier macro survives.
    EXPECT_EQ(macro_json(current_macro()), R"([{"command": "select_all"}])");
    ASSERT_TRUE(run("toggle_record_macro"));  // starts a new recording
    EXPECT_TRUE(f.buffer->isRecordingMacro());
}

TEST_F(macros, TheRunnerPassesOverBadElementsAndRunsTheRest) {
    // Of the six elements the first and last insert text. The unknown name is logged once, the
    // element without a name and the bare 7 are each logged as missing a name, and the disabled
    // command is passed over. The result is "abc12".
    ASSERT_TRUE(run("run_inline_macro", json(R"({"commands": [
        {"command": "test_insert", "args": {"characters": "1"}},
        {"command": "no_such_command"},
        {"args": {"characters": "x"}},
        7,
        {"command": "test_insert", "args": {"characters": "x", "disabled": true}},
        {"command": "test_insert", "args": {"characters": "2"}}
    ]})")));
    EXPECT_EQ(f.text(), "abc12");
    // All that the runner inserted forms one undo group, although two commands changed the text.
    EXPECT_EQ(f.buffer->undoSize(), 1);
    // Searching backwards from position 0 is a test for a prefix, so whatever follows the
    // command's name does not matter.
    EXPECT_EQ(f.buffer->lastCommand().first.rfind("run_inline_macro", 0), 0u);
    const std::vector<std::string> lines = log.texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unknown macro command no_such_command"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Missing command name"), 2);
    // Without an array nothing runs.
    ASSERT_TRUE(run("run_inline_macro", json(R"({"commands": {"command": "test_insert"}})")));
    // A single command object in place of the array is not run as if it were a list of one.
    EXPECT_EQ(f.text(), "abc12");
}

TEST_F(macros, AMacroThatRunsItselfStopsAtTheDepthGuard) {
    // Recorded from a run of the macro, the macro now runs itself.
    replace_current_macro(macro_of(R"([{"command": "run_macro"}, {"command": "test_insert",
                                       "args": {"characters": "x"}}])"));
    ASSERT_TRUE(run("run_macro"));
    // Each level runs the macro again before inserting its own x, so the letters appear as the
    // levels unwind. The refused innermost call does not end its level, which gives exactly one x
    // per permitted level, and one undo removes them all.
    EXPECT_EQ(f.text(), "abc" + std::string(kMaxMacroDepth, 'x'));
    f.buffer->undo();
    EXPECT_EQ(f.text(), "abc");

    // A macro file that runs itself.
    write("Packages/User/self.quillet-macro", R"([
        {"command": "run_macro_file", "args": {"file": "Packages/User/self.quillet-macro"}},
        {"command": "test_insert", "args": {"characters": "y"}},
    ])");
    // Cleared so that the count below covers only the file's run: one level meets the limit, hence
    // one line.
    log.lines.clear();
    ASSERT_TRUE(run("run_macro_file", json(R"({"file": "Packages/User/self.quillet-macro"})")));
    EXPECT_EQ(f.text(), "abc" + std::string(kMaxMacroDepth, 'y'));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("deeper than"), std::string::npos);
}

TEST_F(macros, ACommandThatReplacesTheMacroDoesNotChangeTheRunningOne) {
    // The first command swaps the current macro while it is running. The run must go on with the
    // commands it started with, so "1" and "2" are typed and "Z" is not; the new macro only waits
    // for the next run.
    replace_current_macro(macro_of(R"([{"command": "replace_macro"},
        {"command": "test_insert", "args": {"characters": "1"}},
        {"command": "test_insert", "args": {"characters": "2"}}])"));
    ASSERT_TRUE(run("run_macro"));
    EXPECT_EQ(f.text(), "abc12");
    EXPECT_EQ(macro_json(current_macro()), R"([{"args": {"characters": "Z"}, "command": "test_insert"}])");
}

TEST_F(macros, MacroFilesRunFromPackagePathsAndURLs) {
    write("Packages/User/Add Bang.quillet-macro", R"(// comments and trailing commas are fine
        [{"command": "test_insert", "args": {"characters": "!"}},])");
    const value by_package = json(R"({"file": "Packages/User/Add Bang.quillet-macro"})");
    // The caption is the file's name without folder and extension.
    EXPECT_EQ(caption("run_macro_file", by_package), "Add Bang");
    EXPECT_EQ(caption("run_macro_file", json(R"({"file": ""})")), "Run Macro File");
    ASSERT_TRUE(run("run_macro_file", by_package));
    ASSERT_TRUE(run("run_macro_file", json(R"({"file": "res://Packages/User/Add Bang.quillet-macro"})")));
    // The package path and the full URL reach the same file, so two runs leave two exclamation
    // marks.
    EXPECT_EQ(f.text(), "abc!!");
}

TEST_F(macros, UnreadableOrMalformedMacroFilesRunNothing) {
    // Two kinds of bad content: this one is cut off and cannot be parsed, the next is valid JSON
    // but an object instead of an array.
    write("Packages/User/broken.quillet-macro", "[{\"command\": ");
    write("Packages/User/object.quillet-macro", R"({"command": "test_insert", "args": {"characters": "!"}})");
    ASSERT_TRUE(run("run_macro_file", json(R"({"file": "Packages/User/missing.quillet-macro"})")));
    EXPECT_EQ(status.back(), "Unable to open res://Packages/User/missing.quillet-macro");
    // A plain path is no URL of the registry.
    ASSERT_TRUE(
        run("run_macro_file", json(("{\"file\": \"" + tmp / "Packages/User/object.quillet-macro" + "\"}").c_str())));
    // The file does exist at this path, but it is not opened, and the message gives the path
    // unchanged.
    EXPECT_EQ(status.back(), "Unable to open " + tmp / "Packages/User/object.quillet-macro");
    ASSERT_TRUE(run("run_macro_file", json(R"({"file": "Packages/User/broken.quillet-macro"})")));
    ASSERT_FALSE(log.lines.empty());
    // A parse error goes to the log, with a fixed beginning followed by the details, so only the
    // beginning is compared.
    EXPECT_EQ(log.lines.back().text.rfind("Unable to parse macro: ", 0), 0u) << log.lines.back().text;
    status.clear();
    log.lines.clear();
    ASSERT_TRUE(run("run_macro_file", json(R"({"file": "Packages/User/object.quillet-macro"})")));
    // An object parses without error and is then ignored: no status, no log line and no change to
    // the text.
    EXPECT_TRUE(status.empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(f.text(), "abc");
}

TEST_F(macros, WidgetsGoWithoutTheRecordingCommands) {
    // A second fixture whose settings mark the view as a widget; its control lacks these commands
    // altogether, so the lookup gives null rather than a disabled command.
    text_control_fixture widget(value::object_t{{"is_widget", value(true)}});
    for (const char* name :
         {"start_record_macro", "stop_record_macro", "toggle_record_macro", "run_macro", "save_macro"})
        EXPECT_EQ(widget.control->find_command(name), nullptr) << name;
    for (const char* name : {"run_macro_file", "run_inline_macro"})
        EXPECT_NE(widget.control->find_command(name), nullptr) << name;
}

// save_macro asks through the platform's save dialog, answered here by the dialog hook of the
// headless back end, from a control inside a window.
struct save_macro : macros {
    // The headless back end is installed before the factory and window are made, and the control
    // gets its frame before the window takes it as content.
    void SetUp() override {
        px_headless_install();
        factory = std::make_unique<default_window_factory>();
        f.control->frame = {0, 0, 200, 100};
        window.reset(factory->create_window(nullptr, 200, 100, "macros", 0, f.control.get()));
        ASSERT_TRUE(window);
        px_set_dialog_hook([this](const px_dialog_request& request) {
            requests.push_back(request);
            px_dialog_answer answer;
            // An empty answer path leaves the answer at its defaults, which stands for a cancelled
            // dialog.
            if (!answer_path.empty()) {
                answer.response = px_response_ok;
                answer.paths.push_back(answer_path);
            }
            return answer;
        });
    }
    // Undoes the setup while the control still exists: the hook goes first because it captures
    // this fixture, the window before its factory, and the work queue is emptied last so that
    // leftover work does not reach the next test.
    void TearDown() override {
        px_set_dialog_hook(nullptr);
        window.reset();
        factory.reset();
        px_headless_uninstall();
        px_ui_work_queue()->clear();
    }

    std::unique_ptr<default_window_factory> factory;
    std::unique_ptr<window_impl> window;
    std::vector<px_dialog_request> requests;
    std::string answer_path;
};

TEST_F(save_macro, TheSavedFileRunsTheSameCommands) {
    replace_current_macro(macro_of(R"([{"command": "test_insert", "args": {"characters": "+"}},
                                       {"command": "select_all"}])"));
    answer_path = tmp / "Packages/User/Twice.quillet-macro";
    // Made beforehand because saving does not create folders, as the failed write below shows.
    std::filesystem::create_directories(tmp / "Packages/User");
    ASSERT_TRUE(run("save_macro"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, px_dialog_save);
    EXPECT_EQ(requests[0].start_folder, tmp / "Packages/User");
    ASSERT_EQ(requests[0].filters.size(), 2u);  // All Files, then the macros
    EXPECT_EQ(requests[0].filters[1].patterns, std::vector<std::string>{"*.quillet-macro"});
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), "Saved " + answer_path);
    // Sorted keys, tab indentation, null for no arguments, a final line feed.
    const std::string text = temp_dir::read(answer_path);
    value saved;
    ASSERT_TRUE(parse_json(text, saved));
    // A command recorded without arguments is saved with an explicit null, as select_all shows.
    EXPECT_EQ(macro_json(saved.as_array()),
              R"([{"args": {"characters": "+"}, "command": "test_insert"}, {"args": null, "command": "select_all"}])");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\t"), std::string::npos);
    EXPECT_LT(text.find("\"args\""), text.find("\"command\""));

    // Emptying the current macro makes sure that the commands run next come from the saved file.
    replace_current_macro({});
    ASSERT_TRUE(run("run_macro_file", json(R"({"file": "Packages/User/Twice.quillet-macro"})")));
    EXPECT_EQ(f.text(), "abc+");
    // The second command selects the whole text, so the region ends at 4, the length of "abc+".
    EXPECT_EQ(f.control->view()->sel()[0].end(), 4);
}

TEST_F(save_macro, NothingIsWrittenWithoutAMacroAnAnswerOrAWindow) {
    // An answer is ready from the start, so a dialog shown too early would appear in the requests
    // and could leave a file behind.
    answer_path = tmp / "out.quillet-macro";
    ASSERT_TRUE(run("save_macro"));  // no macro: no dialog
    EXPECT_TRUE(requests.empty());

    replace_current_macro(macro_of(R"([{"command": "select_all"}])"));
    text_control_fixture outside;  // in no window
    ASSERT_TRUE(outside.control->try_run_command("save_macro", value()));
    EXPECT_TRUE(requests.empty());

    answer_path.clear();  // cancelled
    ASSERT_TRUE(run("save_macro"));
    // Of the three attempts only this last one, with a macro and a window, got as far as asking.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(is_file((tmp / "out.quillet-macro").c_str()));
}

TEST_F(save_macro, AFailedWriteIsReported) {
    replace_current_macro(macro_of(R"([{"command": "select_all"}])"));
    // The folder in this path is never made, so the dialog succeeds and the write fails; the log
    // line is searched for the message because it may hold more than that.
    answer_path = tmp / "no folder/out.quillet-macro";
    ASSERT_TRUE(run("save_macro"));
    const std::vector<std::string> lines = log.texts();
    EXPECT_NE(std::find_if(
                  lines.begin(), lines.end(),
                  [&](const std::string& l) { return l.find("Unable to save " + answer_path) != std::string::npos; }),
              lines.end());
}

}  // namespace
