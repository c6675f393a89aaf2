// The find in files panel in a headless window: Find into the output panel and into a reused
// "Find Results" sheet, the empty pattern, Enter, the where field from arguments and the session,
// and Replace with its question, Cancel, binary files and open buffers changed in place.
#include <glib.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/command.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "core/ui_queue.h"
#include "px/dialogs.h"
#include "px/keys.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_panel.h"
#include "quillet_text/history_text_control.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_groups.h"
#include "tests/quillet_text/find_fixture.h"
#include "ui/control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

using namespace find_test;

class FindInFilesPanelTest : public FindWindowTest {
protected:
    FindInFilesPanelTest() : FindWindowTest([](edit_window_parts& p) { add_window_groups(p, {}); }) {
        px_set_dialog_hook([this](const px_dialog_request& r) {
            dialogs.push_back(r.caption + "|" + r.text);
            if (modal_loop) run_modal_loop();
            px_dialog_answer a;
            a.response = answer;
            if (r.kind == px_dialog_folder) {
                a.paths = folders;
                a.response = folders.empty() ? px_response_cancel : px_response_ok;
            }
            return a;
        });
    }
    ~FindInFilesPanelTest() override { px_set_dialog_hook(nullptr); }

    find_in_files_panel* fif() { return dynamic_cast<find_in_files_panel*>(window->find_panel("find_in_files")); }
    void show(const std::string& find) {
        window->show_panel("find_in_files", obj({{"where", value(dir / "work")}}));
        fif()->find_field()->set_text(find);
    }
    std::string results() {
        auto* p = dynamic_cast<output_panel*>(window->find_panel("output.find_results"));
        return p ? utf32_to_utf8(p->text_view()->buffer()->allText()) : std::string();
    }
    // Runs one of the panel's own commands, as the focus chain does while the panel has the focus.
    bool panel_run(const char* name, const value& args = value()) {
        std::vector<command*> commands;
        fif()->add_commands(commands);
        command_map owner;
        for (command* c : commands) owner.add(c);
        command* c = owner.find(substring(name));
        if (c) c->run(args);
        return c != nullptr;
    }
    bool finished(const std::function<std::string()>& text) {
        return ui.run_until([&] {
            const std::string t = text();
            return t.find(" match") != std::string::npos;
        });
    }

    // The UI queue as the program runs it, through its GLib source: an item that runs a loop of
    // its own (a message box) sees what was queued behind it run meanwhile.
    static bool run_loop_until(const std::function<bool()>& done, int32_t timeout_ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (!g_main_context_iteration(nullptr, FALSE)) sleep_ms(1);
        }
        return true;
    }
    // A message box's own loop while the user reads it: the queue runs until the search that asks
    // has been released.
    void run_modal_loop() {
        auto ran = std::make_shared<bool>(false);
        px_post_function([ran] { *ran = true; }, 0);
        released_in_box = run_loop_until([&] { return *ran && fif()->live_searches() == 0; });
    }

    std::vector<std::string> dialogs;
    bool modal_loop = false;  // dialogs run the UI queue before they answer
    bool released_in_box = false;
    int32_t answer = px_response_ok;
    std::vector<std::string> folders;  // what the folder chooser answers
};

TEST_F(FindInFilesPanelTest, FindFillsTheOutputPanelWithResultsThatNavigationReads) {
    write("work/a.txt", "one\nneedle\n");
    write("work/b.txt", "needle needle\n");
    ASSERT_NE(fif(), nullptr);
    state().panel().use_buffer.set(false);
    state().panel().show_context.set(false);
    show("needle");
    fif()->find();
    ASSERT_TRUE(finished([&] { return results(); }));
    const std::string w = dir / "work";
    EXPECT_EQ(results(), "Searching 2 files for \"needle\"\n\n" + w + "/a.txt:\n    2: needle\n\n" + w +
                             "/b.txt:\n    1: needle needle\n\n3 matches across 2 files\n");
    auto* p = dynamic_cast<output_panel*>(window->find_panel("output.find_results"));
    EXPECT_EQ(window->shown_panel(), p);
    settings* s = p->text_view()->viewSettings().get();
    EXPECT_EQ(s->get("result_file_regex")->as_string(), "^([^ \t].*):$");
    EXPECT_EQ(s->get("result_line_regex")->as_string(), "^ +([0-9]+):");
    EXPECT_EQ(s->get("output_tag")->as_int(), 1);
    EXPECT_EQ(p->text_view()->buffer()->undoSize(), 0);
    EXPECT_EQ(state().find_history()[0], "needle");
    EXPECT_EQ(fif()->where_history()[0], dir / "work");

    // A second search takes the panel over with a new tag and fresh text.
    window->show_panel("find_in_files", value());
    fif()->find_field()->set_text("one");
    fif()->find();
    ASSERT_TRUE(finished([&] { return results(); }));
    EXPECT_EQ(results(), "Searching 2 files for \"one\"\n\n" + w + "/a.txt:\n    1: one\n\n1 match in 1 file\n");
    EXPECT_EQ(s->get("output_tag")->as_int(), 2);
}

// Passes posts on to the UI queue and counts those of the search worker's thread. Never
// destroyed: the window's teardown may still post through it.
class worker_post_counter : public ui_poster {
public:
    static worker_post_counter& get() {
        static auto* counter = new worker_post_counter;
        return *counter;
    }
    void post(std::function<void()> fn, int32_t delay_ms) override {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        if (std::string(name) == "grep") ++posts;
        queue_.post(std::move(fn), delay_ms);
    }
    std::atomic<int> posts{0};

private:
    work_queue_ui_poster queue_{px_ui_work_queue()};
};

// A view busy while the worker reports many files (here: not run at all until the worker is
// done) takes them in as one insertion, with the same text and a match region per hit, instead
// of one insertion, selection snapshot and redraw per file.
TEST_F(FindInFilesPanelTest, FilesReportedWhileTheViewIsBusyGoInAsOneInsertion) {
    constexpr int files = 40;
    std::string expected;
    for (int i = 0; i < files; ++i) {
        const std::string name = "f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
        write("work/" + name, "x\nneedle and needle\n");
        expected += dir / ("work/" + name) + ":\n    2: needle and needle\n\n";
    }
    state().panel().use_buffer.set(false);
    state().panel().show_context.set(false);
    show("needle");
    worker_post_counter& counter = worker_post_counter::get();
    counter.posts = 0;
    set_ui_poster(&counter);
    fif()->find();
    auto* p = dynamic_cast<output_panel*>(window->find_panel("output.find_results"));
    ASSERT_NE(p, nullptr);
    TextBuffer* b = p->text_view()->buffer();
    const int32_t edits_before = b->editCount();
    // The worker posts its begin and one delivery, which hears every file and the end: the view is
    // not run until the worker's thread is gone.
    const auto worker_running = [] {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name) && name == "grep") return true;
        }
        return false;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((counter.posts < 2 || worker_running()) && std::chrono::steady_clock::now() < until) sleep_ms(1);
    ASSERT_EQ(counter.posts, 2);
    ASSERT_TRUE(finished([&] { return results(); }));
    EXPECT_EQ(results(), "Searching " + std::to_string(files) + " files for \"needle\"\n\n" + expected +
                             std::to_string(2 * files) + " matches across " + std::to_string(files) + " files\n");
    // The header, then the files with the summary behind them.
    EXPECT_EQ(b->editCount() - edits_before, 2);
    const std::u32string text = b->allText();
    std::vector<Region> hits;
    for (size_t at = text.find(U"needle"); at != std::u32string::npos; at = text.find(U"needle", at + 1))
        if (text.compare(at - 2, 2, U": ") == 0 || text.compare(at - 5, 5, U" and ") == 0)
            hits.emplace_back(int64_t(at), int64_t(at + 6), -1.0);
    const NamedRegionMap& named = p->text_view()->selection()->namedRegions();
    const auto match = named.find(b->regionName("match"));
    ASSERT_NE(match, named.end());
    std::vector<Region> got(match->second.regions.begin(), match->second.regions.end());
    ASSERT_EQ(got.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_TRUE(got[i].a == hits[i].a && got[i].b == hits[i].b) << i << ": " << got[i].a << "-" << got[i].b;
    EXPECT_EQ(match->second.flags, 0x70);
    // The summary went in after the regions were set, and nothing of the writing can be undone.
    EXPECT_FALSE(b->canUndo());
}

TEST_F(FindInFilesPanelTest, UseBufferAppendsToOneFindResultsSheet) {
    write("work/a.txt", "needle\n");
    state().panel().use_buffer.set(true);
    state().panel().show_context.set(false);
    show("needle");
    fif()->find();
    const auto sheet_text = [&]() -> std::string {
        for (const SP<sheet>& s : window->sheets()->all_sheets())
            if (auto* t = dynamic_cast<text_sheet*>(s.get()); is_find_results_view(t))
                return utf32_to_utf8(t->buffer()->allText());
        return {};
    };
    ASSERT_TRUE(finished(sheet_text));
    const std::string first = sheet_text();
    window->show_panel("find_in_files", value());
    fif()->find();
    ASSERT_TRUE(ui.run_until([&] { return sheet_text().size() > first.size() * 2; }));
    EXPECT_EQ(sheet_text(), first + "\n\n" + first);
    int results_sheets = 0;
    for (const SP<sheet>& s : window->sheets()->all_sheets())
        results_sheets += is_find_results_view(dynamic_cast<text_sheet*>(s.get()));
    EXPECT_EQ(results_sheets, 1);
}

TEST_F(FindInFilesPanelTest, AnEmptyPatternOnlyShowsAnError) {
    show("");
    fif()->find();
    fif()->replace();
    EXPECT_EQ(dialogs, std::vector<std::string>(2, "Quillet Text|No find pattern"));
    EXPECT_EQ(fif()->where_history().size(), 0u);
    EXPECT_EQ(window->find_panel("output.find_results"), nullptr);
}

TEST_F(FindInFilesPanelTest, EnterFindsOnlyWithoutModifiers) {
    show("");
    for (int32_t modifiers : {px_mod_shift, px_mod_ctrl, px_mod_alt}) {
        px_event e{};
        e.type = px_event_key;
        e.key.pressed = 1;
        e.key.key_code = px_key_enter;
        e.key.modifiers = modifiers;
        EXPECT_FALSE(fif()->on_key(e)) << modifiers;
    }
    EXPECT_TRUE(dialogs.empty());
    px_event e{};
    e.type = px_event_key;
    e.key.pressed = 1;
    e.key.key_code = px_key_keypad_enter;
    EXPECT_TRUE(fif()->on_key(e));
    EXPECT_EQ(dialogs, std::vector<std::string>{"Quillet Text|No find pattern"});
}

TEST_F(FindInFilesPanelTest, ShowingTakesASingleLineSelectionAndTheWhereArgument) {
    SP<text_sheet> s = open("x.txt", "first word\nsecond\n");
    state().set_find_text("old");
    select(s->view(), {Region(6, 10)});
    window->show_panel("find_in_files", obj({{"where", value("<open files>")}}));
    EXPECT_EQ(fif()->find_field()->text(), "word");
    EXPECT_EQ(fif()->where_field()->text(), "<open files>");
    window->hide_shown_panel(false);
    select(s->view(), {Region(6, 14)});
    window->show_panel("find_in_files", value());
    EXPECT_EQ(fif()->find_field()->text(), "word");
    EXPECT_EQ(fif()->where_field()->text(), "<open files>");
}

TEST_F(FindInFilesPanelTest, WhereCommandsAddFoldersAndSnippetsAfterACommaAndClear) {
    show("x");
    folders = {"/one", "/two"};
    ASSERT_TRUE(panel_run("clear_location"));
    ASSERT_TRUE(panel_run("add_directory"));
    EXPECT_EQ(fif()->where_field()->text(), "/one,/two");
    ASSERT_TRUE(panel_run("add_where_snippet", obj({{"snippet", value("<open files>")}})));
    EXPECT_EQ(fif()->where_field()->text(), "/one,/two,<open files>");
    ASSERT_TRUE(panel_run("add_where_snippet", obj({{"snippet", value(3)}})));
    EXPECT_EQ(fif()->where_field()->text(), "/one,/two,<open files>,");
    ASSERT_TRUE(panel_run("clear_location"));
    ASSERT_TRUE(panel_run("add_where_snippet", obj({{"snippet", value("-*.${1:ext}")}})));
    EXPECT_EQ(fif()->where_field()->text(), "-*.ext");
    folders.clear();  // a cancelled chooser changes nothing
    ASSERT_TRUE(panel_run("add_directory"));
    EXPECT_EQ(fif()->where_field()->text(), "-*.ext");
}

TEST_F(FindInFilesPanelTest, TheSessionKeepsTheWhereHistoryAndEmptiesTheReplaceField) {
    show("x");
    fif()->where_history().add("/one");
    fif()->where_history().add("");
    fif()->replace_field()->set_text("typed");
    value::object_t state;
    addon->write_state(state);
    ASSERT_TRUE(state.count("where_history"));
    EXPECT_EQ(state["where_history"].as_array().size(), 2u);
    fif()->where_history().clear();
    addon->read_state(value(state));
    ASSERT_EQ(fif()->where_history().size(), 2u);
    EXPECT_EQ(fif()->where_history()[1], "/one");
    EXPECT_EQ(fif()->replace_field()->text(), "");
}

TEST_F(FindInFilesPanelTest, ReplaceAsksThenChangesTheBuffersOnly) {
    write("work/a.txt", "cat\n");
    write("work/b.txt", "cat cat\n");
    write("work/c.bin", std::string("cat\0", 4));
    SP<text_sheet> open_b = open("b.txt", "cat cat\n");
    open_b->buffer()->beginEdit("");
    open_b->buffer()->insertCharacters(0, U"cat ");  // unsaved: the buffer is what is replaced
    open_b->buffer()->endEdit();
    show("cat");
    fif()->replace_field()->set_text("dog");
    state().set_replace_text(U"dog");
    fif()->replace();
    ASSERT_TRUE(ui.run_until([&] { return !dialogs.empty(); }));
    EXPECT_EQ(dialogs, std::vector<std::string>{"Confirm Replace|Replace 4 occurrences across 2 files?"});
    ui.run_until([] { return file_loads_pending() == 0; });
    EXPECT_EQ(utf32_to_utf8(open_b->buffer()->allText()), "dog dog dog\n");
    text_sheet* a = nullptr;
    for (const SP<sheet>& s : window->sheets()->all_sheets())
        if (s->file_path() == dir / "work/a.txt") a = dynamic_cast<text_sheet*>(s.get());
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(ui.run_until([&] { return utf32_to_utf8(a->buffer()->allText()) == "dog\n"; }));
    // Saving is left to the user; the binary file is neither counted nor opened.
    EXPECT_EQ(support::temp_dir::read(dir / "work/a.txt"), "cat\n");
    for (const SP<sheet>& s : window->sheets()->all_sheets()) EXPECT_NE(s->file_path(), dir / "work/c.bin");
}

TEST_F(FindInFilesPanelTest, ReplaceQuestionsAndCancelTouchNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cat\n", "Replace one occurrence in one file?"},
        {"cat cat\ncat\n", "Replace 3 occurrences in one file?"},
        {"dog\n", "No matches found"},
    };
    answer = px_response_cancel;
    modal_loop = true;
    for (const auto& [text, question] : cases) {
        SCOPED_TRACE(question);
        write("work/a.txt", text);
        dialogs.clear();
        released_in_box = false;
        show("cat");
        fif()->replace();
        ASSERT_TRUE(run_loop_until([&] { return !dialogs.empty() && fif()->live_searches() == 0; }));
        EXPECT_TRUE(released_in_box);
        EXPECT_EQ(dialogs.back().substr(dialogs.back().find('|') + 1), question);
        EXPECT_EQ(support::temp_dir::read(dir / "work/a.txt"), text);
        EXPECT_TRUE(window->sheets()->all_sheets().empty());
        window->hide_shown_panel(false);
    }
}

// The box is answered after the search's request has been released behind it: the handler
// still opens and changes every file.
TEST_F(FindInFilesPanelTest, ReplaceConfirmedAfterTheSearchIsReleasedChangesEveryFile) {
    write("work/a.txt", "foo\n");
    write("work/b.txt", "foo foo\n");
    modal_loop = true;
    show("foo");
    fif()->replace_field()->set_text("BAR");
    state().set_replace_text(U"BAR");
    fif()->replace();
    ASSERT_TRUE(run_loop_until([&] { return !dialogs.empty() && fif()->live_searches() == 0; }));
    EXPECT_TRUE(released_in_box);
    EXPECT_EQ(dialogs, std::vector<std::string>{"Confirm Replace|Replace 3 occurrences across 2 files?"});
    std::map<std::string, std::string> texts;
    ASSERT_TRUE(run_loop_until([&] {
        texts.clear();
        for (const SP<sheet>& s : window->sheets()->all_sheets())
            if (auto* t = dynamic_cast<text_sheet*>(s.get()); t && !t->is_loading())
                texts[s->file_path()] = utf32_to_utf8(t->buffer()->allText());
        return texts.size() == 2 && texts[dir / "work/b.txt"] == "BAR BAR\n";
    }));
    EXPECT_EQ(texts[dir / "work/a.txt"], "BAR\n");
    EXPECT_EQ(support::temp_dir::read(dir / "work/a.txt"), "foo\n");
}

// A pattern the engine refuses is said as the engine says it, not as an empty result.
TEST_F(FindInFilesPanelTest, ReplaceWithABadPatternShowsTheEnginesError) {
    write("work/a.txt", "a(b\n");
    modal_loop = true;
    state().panel().regex.set(true);
    show("a(");
    fif()->replace();
    ASSERT_TRUE(run_loop_until([&] { return !dialogs.empty() && fif()->live_searches() == 0; }));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].find("No matches found"), std::string::npos) << dialogs[0];
    EXPECT_NE(dialogs[0].find(" in regular expression a("), std::string::npos) << dialogs[0];
    EXPECT_TRUE(window->sheets()->all_sheets().empty());
    EXPECT_EQ(support::temp_dir::read(dir / "work/a.txt"), "a(b\n");
}

TEST_F(FindInFilesPanelTest, ClosingTheWindowDropsARunningReplace) {
    write("work/a.txt", "cat\n");
    show("cat");
    fif()->replace();
    addon->stop();  // as the window does when it goes
    ASSERT_TRUE(ui.run_until([&] { return fif()->live_searches() == 0; }));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(window->sheets()->all_sheets().empty());
}

}  // namespace
