// Auto-complete in a text control: word regions and trigger heads, candidates from snippets, the
// control's handler, completion files and the buffer's words, the choice between inserting and
// showing the list, inserting at every caret, the history of choices and the completion commands.
#include "vantrel/ui/auto_complete.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/settings.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "support/test_packages.h"
#include "support/ui_loop.h"
#include "text_control_fixture.h"
#include "ui/fuzzy.h"
#include "ui/name_order.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/completion_loader.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/snippet_manager.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_complete_window.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using result = std::vector<std::string>;

// Compares the two offsets in their order, so Region(3, 5) and Region(5, 3) count as different. A
// pair is also something the test library can print.
std::pair<int64_t, int64_t> ends(const Region& r) { return {r.a, r.b}; }

// CDATA lets the content and the trigger hold characters such as "<", which "<?php $0 ?>" needs.
// The description goes in bare and must be plain XML text.
std::string snippet_xml(const std::string& content, const std::string& trigger, const std::string& description) {
    return "<snippet><content><![CDATA[" + content + "]]></content><tabTrigger><![CDATA[" + trigger +
           "]]></tabTrigger><description>" + description + "</description></snippet>";
}

// Offers the entries the test sets and records the prefixes it was asked for.
class completing_handler : public vantrel_text_control::handler {
public:
    int32_t query_completions(vantrel_text_control*, const std::string& prefix, const std::vector<int64_t>& carets,
                              std::vector<handler_completion>& out) override {
        // The prefixes pile up over all queries, while the carets and the entries handed out are
        // simply those of the latest one. The flags returned tell the control which other sources
        // to leave out.
        asked.push_back(prefix);
        asked_carets = carets;
        out = entries;
        return flags;
    }
    std::vector<handler_completion> entries;
    int32_t flags = 0;
    std::vector<std::string> asked;
    std::vector<int64_t> asked_carets;
};

// The headless platform with a fake monitor and the factory the popups' windows are made with.
struct headless_platform {
    headless_platform() { px_headless_install(); }
    ~headless_platform() {
        // Members are destroyed after the destructor's body, so without this the factory would
        // outlive the platform its windows are made on.
        factory.reset();
        px_headless_uninstall();
    }
    std::unique_ptr<default_window_factory> factory = std::make_unique<default_window_factory>();
};

// A text control filling a 500 x 300 window, with snippets, completion files, meta information
// and a history of choices.
class auto_complete_test : public ::testing::Test {
protected:
    // The control and everything it points to are members and already built when this body runs.
    // What is left is to put the control into a tree and give that tree a real window for the
    // popup to open over.
    auto_complete_test() {
        NotificationManager::setInstance(new NotificationManager(true));
        control->frame = {0, 0, 500, 300};
        ::control::add_child(root.get(), control.get());
        window.reset(platform.factory->create_window(nullptr, 500, 300, "completion", 0, root.get()));
        px_move_window(window->platform_window(), {100, 100}, false);
    }
    // The order matters: the list closes while its control still sits in a window, then the window
    // goes, then the control and its parent. A test may have destroyed the control itself, hence
    // the check.
    ~auto_complete_test() override {
        if (control) {
            control->hide_auto_complete();
            ::control::remove_child(root.get(), control.get());
        }
        window.reset();
        control = nullptr;
        root = nullptr;
        // Work posted during this test could refer to objects that are now gone, so it is dropped
        // and does not run in the next test.
        px_ui_work_queue()->clear();
        NotificationManager::destroyInstance();
    }

    // The name becomes the file name, and it shows up as the hint of a snippet that has no
    // description. The file must be written before the manager is told to load it.
    void add_snippet(const std::string& name, const std::string& content, const std::string& trigger,
                     const std::string& description = "") {
        const std::string path = "Packages/P/" + name + ".quillet-snippet";
        packages.write(path, snippet_xml(content, trigger, description));
        snippets.reloadOne(path, true);
    }
    void add_completions(const std::string& json) {
        packages.write("Packages/P/c.quillet-completions", json);
        // The test goes on only once the queue has been drained, so completions that arrive
        // through it are in place. A failing ASSERT leaves just this helper, not the test that
        // called it.
        loader->reload();
        ASSERT_TRUE(ui.drain());
    }
    // The text outside the history, with carets at the offsets (the end when none are given).
    void set_text(const std::u32string& text, std::vector<int64_t> carets = {}) {
        buffer->clear(false);
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
        // Offsets count code points, as the text is UTF-32, so the size of the text is the offset
        // of its end.
        if (carets.empty()) carets.push_back(int64_t(text.size()));
        RegionSet& sel = control->view()->mutableSel();
        sel.clear();
        for (int64_t c : carets) sel.add(Region(c, c));
    }
    // The control owns the handler. The pointer returned is borrowed and ends with the control or
    // with the next handler set.
    completing_handler* install_handler() {
        auto h = std::make_unique<completing_handler>();
        completing_handler* raw = h.get();
        control->setHandler(std::move(h));
        return raw;
    }
    auto_complete_handler& ac() { return *control->auto_complete(); }
    // Takes the flags before the index, the other way round from the call it makes, because the
    // tests set flags far more often. An index of -1 picks no particular candidate.
    int32_t run(bool insert_best, int32_t flags = 0, int32_t index = -1) { return ac().run(insert_best, index, flags); }
    // The open list's labels, best first.
    result labels() {
        result out;
        filter_source* s = ac().source();
        if (!s) return out;
        for (int32_t r = 0; r < s->row_count(); ++r) out.push_back(s->item(s->row_at(r).item).text.str());
        return out;
    }
    // Returns what try_run_command returns, which is false for a command that is disabled at the
    // moment. Arguments that do not parse fail the test.
    bool command(const char* name, const std::string& json = "{}") {
        value args;
        EXPECT_TRUE(parse_json(json, args));
        return control->try_run_command(name, args);
    }
    std::string text() { return utf32_to_utf8(buffer->allText()); }
    // Goes in as a key event, so it passes through the handling of separators and the scheduling
    // of the list. The tests that edit the buffer directly skip both.
    void type(char32_t c) {
        px_event e;
        e.type = px_event_character;
        e.character.code_point = int32_t(c);
        control->on_key(e);
    }
    // The context key equals true.
    bool holds(const char* key) {
        static const value yes(true);
        binding_context_entry query;
        query.key = key;
        query.operand = yes;
        return control->query_context(query);
    }
    std::string status() { return NotificationManager::instance()->status(); }

    // Members are built from top to bottom and destroyed in reverse. The packages come before
    // their readers, and all that the control points to comes before the control; moving one down
    // would leave a pointer to something not built yet.
    test_ui_loop ui;
    headless_platform platform;
    test_packages packages{compare_package_names};
    SnippetManager snippets{&packages};
    std::unique_ptr<completion_loader> loader = std::make_unique<completion_loader>(&packages);
    MetaInfoManager meta{&packages};
    selection_history history{16};
    MockCanvas canvas;
    mock_view_services services;
    // The lambda runs while the fixture is being built and uses meta, which therefore has to be
    // declared above.
    SP<TextBuffer> buffer = [this] {
        SP<TextBuffer> b(new TextBuffer(nullptr, nullptr, &meta, nullptr));
        b->setWordSeparators(kDefaultWordSeparators);
        return b;
    }();
    SP<vantrel_text_control> control = [this] {
        // The environment takes plain pointers to members of the fixture, so the control must not
        // outlive the fixture.
        text_control_environment env;
        env.snippet_manager = &snippets;
        env.completions = loader.get();
        env.meta_info_manager = &meta;
        env.auto_complete_context = &history;
        env.application_context = platform.factory.get();
        SP<vantrel_text_control> c(new vantrel_text_control(buffer, env, &canvas, &services));
        // An empty settings object, so the defaults of the control apply unless a test replaces
        // it.
        c->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
        return c;
    }();
    SP<::control> root{new ::control};
    std::unique_ptr<window_impl> window;
};

// ---- words

TEST_F(auto_complete_test, word_regions_and_trigger_heads) {
    struct row {
        const char32_t* text;
        int64_t at;
        // "before" ends at the offset asked for, "around" runs on to the end of the word. In "ab
        // cd" at 4 that is 3 to 4 against 3 to 5.
        Region before, around;
    };
    const row rows[] = {
        {U"ab cd", 4, Region(3, 4), Region(3, 5)},   // inside a word
        {U"x.foo", 5, Region(2, 5), Region(2, 5)},   // a separator ends it
        {U"a --bc", 6, Region(4, 6), Region(4, 6)},  // leading hyphens do not count
        {U"a-b", 3, Region(0, 3), Region(0, 3)},     // a hyphen inside does
        {U"a --", 4, Region(4, 4), Region(4, 4)},    // nothing but hyphens
        {U"ab\tcd", 2, Region(0, 2), Region(0, 2)},  // a tab ends the word after it
        {U"", 0, Region(0, 0), Region(0, 0)},
    };
    for (const row& r : rows) {
        set_text(r.text);
        const std::string name = utf32_to_utf8(std::u32string(r.text));
        EXPECT_EQ(ends(completion_word_before(buffer.get(), r.at)), ends(r.before)) << name;
        EXPECT_EQ(ends(completion_word_around(buffer.get(), r.at)), ends(r.around)) << name;
    }
    // The head reaches up to and including the last separator. "a.b" gives "a." with the letter in
    // it, "foo" has no separator and gives nothing, and "<?" is made of separators and is all
    // head.
    const std::u32string seps = kDefaultWordSeparators;
    EXPECT_EQ(completion_trigger_head(U"foo", seps), U"");
    EXPECT_EQ(completion_trigger_head(U"$foo", seps), U"$");
    EXPECT_EQ(completion_trigger_head(U".-foo", seps), U".-");
    EXPECT_EQ(completion_trigger_head(U"a.b", seps), U"a.");
    EXPECT_EQ(completion_trigger_head(U"<?", seps), U"<?");
}

// ---- gathering

TEST_F(auto_complete_test, candidates_come_from_the_four_sources_in_their_order) {
    add_snippet("s", "snippet body", "fsnip", "A snippet");
    add_completions(R"({"completions": ["ffile", {"trigger": "ffile2", "contents": "x"}]})");
    completing_handler* h = install_handler();
    // The part before the tab is the trigger that gets matched; the part after it is a hint that
    // appears in the label alone.
    h->entries = {{"fplug\thint", "", "plugged"}};
    // The lone "f" at the end is the prefix. Each source has at least one candidate that begins
    // with it.
    set_text(U"fbuffer f", {9});
    ASSERT_EQ(run(false), auto_complete_handler::shown);
    EXPECT_EQ(h->asked, result{"f"});
    EXPECT_EQ(h->asked_carets, std::vector<int64_t>{9});
    // One character: every candidate fits equally well, so the sources keep their order.
    EXPECT_EQ(labels(), (result{"fsnip\tA snippet", "fplug\thint", "ffile", "ffile2", "fbuffer"}));
    EXPECT_EQ(ac().triggers(), (result{"fsnip", "fplug", "ffile", "ffile2", "fbuffer"}));
    // Runs parallel to the triggers, index by index. A file completion given as a bare string
    // inserts its own trigger, and a buffer word has empty contents.
    EXPECT_EQ(ac().snippet_contents(), (result{"snippet body", "plugged", "ffile", "x", ""}));
}

TEST_F(auto_complete_test, the_better_match_ranks_before_the_nearer_word) {
    set_text(U"foobar foxtrot foo");
    // Without the flag the clear winner would go in at once and there would be no order to look
    // at. In foxtrot the letters of "foo" are scattered: the second "o" comes only after "xtr".
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    // foxtrot is nearer the caret, but foobar holds the typed text whole.
    EXPECT_EQ(labels(), (result{"foobar", "foxtrot"}));
}

TEST_F(auto_complete_test, the_handlers_flags_leave_out_buffer_words_and_files) {
    add_completions(R"({"completions": ["gfile"]})");
    completing_handler* h = install_handler();
    h->entries = {{"gplug", "", "p"}};
    set_text(U"gbuffer g");
    h->flags = handler_completions_no_buffer_words;
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    EXPECT_EQ(labels(), (result{"gplug", "gfile"}));
    // Closed between the runs, so that each list is gathered afresh under its own flags.
    ac().close();
    h->flags = handler_completions_no_files;
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    EXPECT_EQ(labels(), (result{"gplug", "gbuffer"}));
    ac().close();
    // Completions of plugins only: no snippets and no files.
    h->flags = 0;
    ASSERT_EQ(
        run(false, auto_complete_handler::disable_auto_insert_flag | auto_complete_handler::api_completions_only_flag),
        auto_complete_handler::shown);
    // The flag of the run drops the file although the handler allows it. Words of the buffer stay
    // in, as they are governed by the handler's flags.
    EXPECT_EQ(labels(), (result{"gplug", "gbuffer"}));
}

TEST_F(auto_complete_test, a_word_that_is_also_a_trigger_is_listed_once) {
    add_snippet("s", "snippet for hello", "hello");
    completing_handler* h = install_handler();
    h->entries = {{"help\tplugin", "", "plugin help"}};
    // Both words stand in the buffer too. Listed from every source, each would have two rows; the
    // snippet and the plugin entry win over the plain word.
    set_text(U"hello help he");
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    // Without a description the snippet's path is its hint.
    EXPECT_EQ(labels(), (result{"hello\ts", "help\tplugin"}));
}

TEST_F(auto_complete_test, different_words_at_two_carets_give_nothing) {
    // Offset 13 is the end of "al" and 21 the end of "be". No single candidate could complete
    // both, so no list opens at all.
    set_text(U"alpha alps al\nbeta be", {13, 21});
    EXPECT_EQ(run(false), auto_complete_handler::nothing);
    EXPECT_EQ(ac().source(), nullptr);
    // The same word at both carets completes at both.
    set_text(U"alpha al\nal", {8, 11});
    EXPECT_EQ(run(false), auto_complete_handler::inserted);
    EXPECT_EQ(text(), "alpha alpha\nalpha");
}

// ---- inserting at once or showing

TEST_F(auto_complete_test, when_to_insert_at_once) {
    // The column "after" holds the whole text after the run; where the list is merely shown it
    // equals the text before.
    struct row {
        const char* name;
        const char32_t* text;
        int32_t flags;
        int32_t expected;
        const char* after;
    };
    const row rows[] = {
        // One candidate: inserted, unless the list opened while typing.
        {"one row", U"zebra z", 0, auto_complete_handler::inserted, "zebra zebra"},
        {"one row while typing", U"zebra z", auto_complete_handler::disable_auto_insert_flag,
         auto_complete_handler::shown, "zebra z"},
        // The first row far ahead of the second.
        {"strong first row", U"foxtrot foobar foo", 0, auto_complete_handler::inserted, "foxtrot foobar foobar"},
        // Two rows nearly as good.
        {"near-equal rows", U"foobar foobaz foo", 0, auto_complete_handler::shown, "foobar foobaz foo"},
    };
    for (const row& r : rows) {
        set_text(r.text);
        EXPECT_EQ(run(false, r.flags), r.expected) << r.name;
        EXPECT_EQ(text(), r.after) << r.name;
        // Rows that end in "shown" leave a list open, which must not carry over into the next row.
        ac().close();
    }
}

TEST_F(auto_complete_test, what_is_typed_already_closes_the_list) {
    set_text(U"done don");
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    // Typing the rest leaves one row equal to the word.
    buffer->beginEdit("insert");
    buffer->insertCharacters(8, U"e");
    // The list has reacted by the time endEdit returns; the checks below need no turn of the
    // queue.
    buffer->endEdit(true);
    EXPECT_FALSE(control->isAutoCompleteVisible());
    EXPECT_EQ(ac().source(), nullptr);
}

TEST_F(auto_complete_test, typing_refilters_and_moving_away_closes) {
    set_text(U"banana bandit ba");
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    EXPECT_EQ(labels().size(), 2u);
    buffer->beginEdit("insert");
    // The word becomes "band". banana has no "d" and drops out, which leaves bandit.
    buffer->insertCharacters(16, U"nd");
    buffer->endEdit(true);
    EXPECT_TRUE(control->isAutoCompleteVisible());
    EXPECT_EQ(labels(), result{"bandit"});
    // The caret leaves the word.
    control->view()->mutableSel().set(0, Region(2, 2));
    buffer->beginEdit("insert");
    buffer->insertCharacters(0, U" ");
    buffer->endEdit(true);
    EXPECT_FALSE(control->isAutoCompleteVisible());
}

// ---- trigger characters

TEST_F(auto_complete_test, a_trigger_at_the_line_end_counts_though_it_is_no_word) {
    add_snippet("php", "<?php $0 ?>", "<?");
    set_text(U"x <?");
    // Asked for by the tab key: found by the line-end search and inserted.
    EXPECT_EQ(run(true, auto_complete_handler::exact_flag), auto_complete_handler::inserted);
    // The two blanks enclose the place of $0, which inserts no text of its own.
    EXPECT_EQ(text(), "x <?php  ?>");
}

TEST_F(auto_complete_test, a_file_trigger_after_a_separator_shows_without_it) {
    add_completions(R"({"completions": [".foo", ".fob"]})");
    // folder also begins with "fo", so its absence from the list below means something.
    set_text(U"folder x.fo");
    ASSERT_EQ(run(false), auto_complete_handler::shown);
    // No buffer words beside a trigger that is no word.
    EXPECT_EQ(labels(), (result{"foo\t.foo", "fob\t.fob"}));
    control->commit_auto_complete();
    // Only "fo" was replaced by the row's text. Had the whole trigger gone in for it, the line
    // would end in "x..foo".
    EXPECT_EQ(text(), "folder x.foo");
}

TEST_F(auto_complete_test, a_plugin_trigger_with_a_head_replaces_the_head_too) {
    completing_handler* h = install_handler();
    h->entries = {{"$foo", "$foo", ""}};
    // The word before the caret is "fo" without the "$". Replacing that alone would give "a
    // $$foo".
    set_text(U"a $fo");
    EXPECT_EQ(run(false), auto_complete_handler::inserted);
    EXPECT_EQ(text(), "a $foo");
}

TEST_F(auto_complete_test, two_exact_snippets_under_the_tab_key_show_the_list) {
    add_snippet("a", "first", "fn", "First");
    add_snippet("b", "second", "fn", "Second");
    add_snippet("c", "third", "fnx", "Third");
    // The word fnord and the trigger "fnx" both begin with "fn", but the exact flag admits nothing
    // except a trigger equal to what is typed. Two such snippets are left, and neither is
    // preferred, so the list opens even though the best one was asked for.
    set_text(U"fnord fn");
    EXPECT_EQ(run(true, auto_complete_handler::exact_flag), auto_complete_handler::shown);
    EXPECT_EQ(labels(), (result{"fn\tFirst", "fn\tSecond"}));
}

// ---- the tab key and the status text

TEST_F(auto_complete_test, no_available_completion_only_when_asked) {
    // The run that does set the status comes last, because the two before it have to find it
    // empty. A list opened by typing and the tab key both stay silent.
    set_text(U"qq");
    EXPECT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::nothing);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(run(true), auto_complete_handler::nothing);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(run(false), auto_complete_handler::nothing);
    EXPECT_EQ(status(), "No available completion");
}

TEST_F(auto_complete_test, the_tab_key_types_its_default_after_a_blank) {
    set_text(U"word ");
    EXPECT_TRUE(command("insert_best_completion", R"({"default": "\t"})"));
    EXPECT_EQ(text(), "word \t");
    // Recorded as an ordinary insert, as if the character had been typed, and not under the name
    // of the command that ran.
    EXPECT_EQ(buffer->lastCommand().first, R"(insert {"characters": "\t"})");
    // After a word the best completion goes in instead.
    set_text(U"wordy w");
    // The typed "w" is a mere beginning of "wordy", so the match must not be required to be exact.
    EXPECT_TRUE(command("insert_best_completion", R"({"default": "\t", "exact": false})"));
    EXPECT_EQ(text(), "wordy wordy");
}

// ---- history and committing

TEST_F(auto_complete_test, the_history_records_only_a_navigated_choice) {
    set_text(U"carrot cabbage ca");
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    // The first row goes in without the selection ever having moved, which says nothing about a
    // preference and is not recorded.
    control->commit_auto_complete();
    EXPECT_TRUE(history.pairs().empty());
    const std::string first = text();

    set_text(U"carrot cabbage ca");
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    // Read while the list is open, since labels() has nothing to give once the commit has closed
    // it.
    const std::string second_label = labels()[1];
    control->select_next_completion();
    control->commit_auto_complete();
    ASSERT_EQ(history.pairs().size(), 1u);
    // The typed prefix is the key and the chosen label is its value.
    EXPECT_EQ(history.pairs()[0], (std::pair<std::string, std::string>{"ca", second_label}));
    EXPECT_EQ(text(), "carrot cabbage " + second_label);
    EXPECT_NE(text(), first);

    // The next list for the same prefix starts at the remembered row.
    set_text(U"carrot cabbage ca");
    ASSERT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::shown);
    EXPECT_EQ(ac().table()->current_row(), 1);
}

// ---- commands

TEST_F(auto_complete_test, commands_step_through_the_list) {
    // There are two candidates, pear and peach, so one step from the first row already reaches the
    // last, and the next step has to wrap round.
    set_text(U"pear peach pea");
    EXPECT_TRUE(command("auto_complete", R"({"disable_auto_insert": true})"));
    ASSERT_TRUE(control->isAutoCompleteVisible());
    EXPECT_TRUE(control->completion_first_selected());
    EXPECT_TRUE(command("auto_complete"));  // showing: the next row
    EXPECT_TRUE(control->completion_last_selected());
    EXPECT_TRUE(command("auto_complete"));  // after the last the first
    EXPECT_TRUE(control->completion_first_selected());
    // With this argument a list that is showing stays on its row instead of moving on.
    EXPECT_TRUE(command("auto_complete", R"({"next_completion_if_showing": false})"));
    EXPECT_TRUE(control->completion_first_selected());
    EXPECT_TRUE(command("auto_complete_prev"));  // before the first the last
    EXPECT_TRUE(control->completion_last_selected());
    const std::string last = labels()[1];
    EXPECT_TRUE(command("commit_completion"));
    EXPECT_FALSE(control->isAutoCompleteVisible());
    EXPECT_EQ(text(), "pear peach " + last);
}

TEST_F(auto_complete_test, replacing_a_completion_with_the_next_and_previous_candidate) {
    set_text(U"pear peach pea");
    // No completion has been inserted yet, so there is nothing to replace.
    EXPECT_FALSE(control->find_command("replace_completion_with_next_completion")->is_enabled(value()));
    EXPECT_TRUE(command("insert_best_completion", R"({"exact": false})"));
    const std::string first = text();
    EXPECT_TRUE(control->find_command("replace_completion_with_next_completion")->is_enabled(value()));
    EXPECT_TRUE(command("replace_completion_with_next_completion"));
    const std::string second = text();
    EXPECT_NE(second, first);
    // The replacement stands in the history as the original command with a new index. Its other
    // arguments are kept, so the same candidates are gathered again.
    EXPECT_EQ(buffer->lastCommand().first, R"(insert_best_completion {"exact": false, "index": 1})");
    // Index 2 wraps round to the first row again.
    EXPECT_TRUE(command("replace_completion_with_next_completion"));
    EXPECT_EQ(text(), first);
    // Counting goes on from 2 and not from the row it wrapped to: back to 1 is the second
    // candidate, then 0 is the first, and one more step stays there.
    EXPECT_TRUE(command("replace_completion_with_prev_completion"));
    EXPECT_EQ(text(), second);
    EXPECT_TRUE(command("replace_completion_with_prev_completion"));
    EXPECT_TRUE(command("replace_completion_with_prev_completion"));  // stays at 0
    EXPECT_EQ(buffer->lastCommand().first, R"(insert_best_completion {"exact": false, "index": 0})");
    EXPECT_EQ(text(), first);
    // Any other command in between disables them.
    EXPECT_TRUE(command("move", R"({"by": "characters", "forward": false})"));
    EXPECT_FALSE(control->find_command("replace_completion_with_next_completion")->is_enabled(value()));
    // A disabled command does not run and reports false, which leaves the text as it is.
    EXPECT_FALSE(command("replace_completion_with_prev_completion"));
}

TEST_F(auto_complete_test, replacing_a_completion_with_a_tab) {
    set_text(U"wordy w");
    EXPECT_TRUE(command("insert_best_completion", R"({"exact": false})"));
    EXPECT_EQ(text(), "wordy wordy");
    EXPECT_TRUE(command("replace_completion_with_tab"));
    // The completion is taken back first, which restores the typed "w", and the tab is then added
    // after it.
    EXPECT_EQ(text(), "wordy w\t");
    EXPECT_EQ(buffer->lastCommand().first, R"(insert {"characters": "\t"})");
}

TEST_F(auto_complete_test, insert_completion_puts_text_or_a_snippet_at_every_caret) {
    set_text(U"ab\nab", {2, 5});
    // The trigger names the text to take away. The "ab" before each caret goes as part of "abc",
    // so the result is not "ababc".
    EXPECT_TRUE(command("insert_completion", R"({"trigger": "abc", "completion": "abc"})"));
    EXPECT_EQ(text(), "abc\nabc");
    set_text(U"ab\nab", {2, 5});
    // Written with escapes because the snippet ends in a bracket followed by a quote, which would
    // close a raw string too early.
    EXPECT_TRUE(command("insert_completion", "{\"trigger\": \"abc\", \"snippet\": \"f(${1:x})\"}"));
    EXPECT_EQ(text(), "f(x)\nf(x)");
}

TEST_F(auto_complete_test, the_context_keys_follow_the_list) {
    set_text(U"pear peach pea");
    EXPECT_FALSE(holds("auto_complete_visible"));
    EXPECT_FALSE(holds("auto_complete_primed"));
    control->show_auto_complete(auto_complete_handler::disable_auto_insert_flag);
    EXPECT_TRUE(holds("auto_complete_visible"));
    EXPECT_TRUE(holds("auto_complete_primed"));
    control->hide_auto_complete();
    EXPECT_FALSE(holds("auto_complete_visible"));
}

TEST_F(auto_complete_test, a_typed_separator_ends_the_list) {
    // Opened while typing: the separator only closes it.
    set_text(U"pear peach pea");
    // The flag marks the list as opened by typing. The same key behaves differently further down,
    // where the list is shown with no flags.
    control->show_auto_complete(auto_complete_handler::disable_auto_insert_flag);
    ASSERT_TRUE(control->isAutoCompleteVisible());
    type(U' ');
    EXPECT_FALSE(control->isAutoCompleteVisible());
    EXPECT_EQ(text(), "pear peach pea ");
    // Asked for: the separator takes the selected row first.
    set_text(U"pear peach pea");
    control->show_auto_complete(0);
    ASSERT_TRUE(control->isAutoCompleteVisible());
    const std::string row = labels()[0];
    type(U'.');
    EXPECT_FALSE(control->isAutoCompleteVisible());
    EXPECT_EQ(text(), "pear peach " + row + ".");
    // A hyphen belongs to the word and keeps the list.
    set_text(U"pea-nut pea-pod pea");
    control->show_auto_complete(0);
    ASSERT_TRUE(control->isAutoCompleteVisible());
    // The word is now "pea-", and both pea-nut and pea-pod still begin with it.
    type(U'-');
    EXPECT_TRUE(control->isAutoCompleteVisible());
}

TEST_F(auto_complete_test, hide_auto_complete_waits_for_the_queue) {
    set_text(U"pear peach pea");
    control->show_auto_complete(0);
    EXPECT_TRUE(command("hide_auto_complete"));
    // The command merely queues the hiding, so the list is still there when it returns.
    EXPECT_TRUE(control->isAutoCompleteVisible());
    ASSERT_TRUE(ui.drain());
    EXPECT_FALSE(control->isAutoCompleteVisible());
}

TEST_F(auto_complete_test, a_released_click_on_a_row_commits_it) {
    set_text(U"pear peach pea");
    control->show_auto_complete(0);
    ASSERT_TRUE(control->isAutoCompleteVisible());
    px_event e;
    e.type = px_event_button;
    // A click count of 1 is the press and 0 is the release.
    e.button = px_button_payload{0, 0, px_button_left, 1, 0};
    // False hands the event on, and the list stays open. The release below returns true because it
    // has been used up by the commit.
    EXPECT_FALSE(ac().row_event(0, e));  // the press selects
    EXPECT_TRUE(control->isAutoCompleteVisible());
    e.button.clicks = 0;
    EXPECT_TRUE(ac().row_event(0, e));
    EXPECT_FALSE(control->isAutoCompleteVisible());
    EXPECT_NE(text(), "pear peach pea");
}

TEST_F(auto_complete_test, replacing_a_completion_with_the_list) {
    set_text(U"pear peach pea");
    EXPECT_TRUE(command("insert_best_completion", R"({"exact": false})"));
    EXPECT_NE(text(), "pear peach pea");
    EXPECT_TRUE(command("replace_completion_with_auto_complete"));
    // The inserted completion is undone before the list opens, so it filters by the typed "pea"
    // and offers both words again.
    EXPECT_EQ(text(), "pear peach pea");
    EXPECT_TRUE(control->isAutoCompleteVisible());
    EXPECT_EQ(labels().size(), 2u);
}

TEST_F(auto_complete_test, the_list_shows_in_its_popup_at_the_word) {
    set_text(U"pear peach pea");
    // With no list open the left edge is the largest double, so left < right cannot hold for this
    // rectangle.
    EXPECT_EQ(ac().popup_rect().left, std::numeric_limits<double>::max());
    control->show_auto_complete(0);
    ASSERT_TRUE(control->isAutoCompleteVisible());
    ASSERT_TRUE(ac().popup());
    EXPECT_EQ(ac().popup()->anchor_offset(), 11);  // the start of "pea"
    const rect r = ac().popup_rect();
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    EXPECT_TRUE(ac().reshow());
    // Destroying the control closes the list and its popup with it; an edit afterwards finds no
    // callback of either.
    SP<auto_complete_window> popup(ac().popup());
    SP<TextBufferView> view = control->view();
    ::control::remove_child(root.get(), control.get());
    control = nullptr;
    EXPECT_FALSE(popup->is_shown());
    // The list marks its word with regions of this name in the view; they must not stay behind.
    EXPECT_FALSE(view->selection()->findNamedRegions("auto_complete"));
    buffer->beginEdit("x");
    buffer->insertCharacters(0, U"p");
    buffer->endEdit();
}

TEST_F(auto_complete_test, a_line_that_cancels_completion_closes_a_typed_list) {
    packages.write("Packages/P/cancel.tmPreferences",
                   "<plist><dict><key>scope</key><string></string><key>settings</key><dict>"
                   "<key>cancelCompletion</key><string>^\\s*#</string></dict></dict></plist>");
    // The preferences were written after the manager was built, so it has to read them before the
    // test.
    meta.reload();
    // The caret stands on the second line, which begins with "#" and matches the pattern. The
    // first line does not.
    set_text(U"pear peach\n# pea");
    EXPECT_EQ(run(false, auto_complete_handler::disable_auto_insert_flag), auto_complete_handler::nothing);
    // Asked for, the same line still completes.
    EXPECT_EQ(run(false), auto_complete_handler::shown);
}

// ---- opening the list while typing

// Keeps what is posted, with its delay; the test runs it.
class recording_poster : public ui_poster {
public:
    // From here on posted work is kept and does not run by itself. The destructor takes the poster
    // out again, so nobody calls it after it is gone.
    recording_poster() { set_ui_poster(this); }
    ~recording_poster() override { set_ui_poster(nullptr); }
    void post(std::function<void()> fn, int32_t delay_ms) override { posts.emplace_back(std::move(fn), delay_ms); }
    std::vector<std::pair<std::function<void()>, int32_t>> posts;
};

// The poster is a member of this derived fixture. It is therefore built after the base fixture and
// removed before the base is torn down, and both of those run without it.
class typed_auto_complete_test : public auto_complete_test {
protected:
    typed_auto_complete_test() {
        // The check that opens the list wants the control to have the focus, so the parent has to
        // name it as its focused child.
        root->focused_child = control.get();
        ::control::focus(control.get());
    }
    // The view's settings replaced by these (a JSON object).
    void use_settings(const std::string& json) {
        value v;
        ASSERT_TRUE(parse_json(json, v));
        control->view()->setSettings(SP<settings>(new settings(v)));
    }
    recording_poster poster;
};

TEST_F(typed_auto_complete_test, what_typing_schedules) {
    // One character is typed at the caret, and "scheduled" says whether that key posts a check
    // that may open the list.
    struct row {
        const char* name;
        const char* settings;
        const char32_t* text;
        int64_t caret;
        char32_t typed;
        bool scheduled;
    };
    // The size is taken after the key: "pe" and "a" make 3, which is not below a limit of 3, while
    // "p" and "a" make 2, below 3.5. A trigger's "characters" is a set, so "87" covers the digit
    // 7. It is enough that one trigger in the array holds, and a trigger overrides the rules that
    // would refuse the character. An "auto_complete" value that is no boolean counts as on.
    const row rows[] = {
        {"a letter at the end", "{}", U"pear pe", 7, U'a', true},
        {"a letter before a blank", "{}", U"pe x", 2, U'a', true},
        {"a letter before a separator", "{}", U"pe.x", 2, U'a', true},
        {"a letter before a letter", "{}", U"pex", 2, U'a', false},
        {"a digit", "{}", U"x", 1, U'7', false},
        {"a blank", "{}", U"x", 1, U' ', false},
        {"a separator", "{}", U"x", 1, U'.', false},
        {"switched off", R"({"auto_complete": false})", U"pe", 2, U'a', false},
        {"a switch of another type is on", R"({"auto_complete": 0})", U"pe", 2, U'a', true},
        {"a buffer at the size limit", R"({"auto_complete_size_limit": 3})", U"pe", 2, U'a', false},
        {"a buffer below the size limit", R"({"auto_complete_size_limit": 3.5})", U"p", 1, U'a', true},
        {"a scope the selector leaves out", R"({"auto_complete_selector": "source"})", U"pe", 2, U'a', false},
        {"a trigger lists the digit", R"({"auto_complete_triggers": [{"characters": "87"}]})", U"x", 1, U'7', true},
        {"a trigger for the separator", R"({"auto_complete_triggers": [{"characters": "."}]})", U"x", 1, U'.', true},
        {"a trigger whose selector fails", R"({"auto_complete_triggers": [{"characters": ".", "selector": "source"}]})",
         U"x", 1, U'.', false},
        {"a later trigger whose selector holds",
         R"({"auto_complete_triggers": [{"characters": ".", "selector": "source"},
                                         {"characters": ".", "selector": ""}]})",
         U"x", 1, U'.', true},
        {"a trigger rescues a letter before a letter", R"({"auto_complete_triggers": [{"characters": "a"}]})", U"pex",
         2, U'a', true},
        {"triggers that are no array", R"({"auto_complete_triggers": {"characters": "."}})", U"x", 1, U'.', false},
        // Only the whole character counts, not its first byte (both begin with 0xC3).
        {"a trigger of another character", R"({"auto_complete_triggers": [{"characters": "\u00e9"}]})", U"pex", 2,
         U'\u00e8', false},
        {"a trigger of that character", R"({"auto_complete_triggers": [{"characters": "\u00e8"}]})", U"pex", 2,
         U'\u00e8', true},
    };
    for (const row& r : rows) {
        use_settings(r.settings);
        set_text(r.text, {r.caret});
        // Anything posted while setting up the row is dropped, so the count below belongs to the
        // key alone.
        poster.posts.clear();
        type(r.typed);
        EXPECT_EQ(poster.posts.size(), r.scheduled ? 1u : 0u) << r.name;
    }
}

TEST_F(typed_auto_complete_test, the_delay_is_clamped) {
    // The delay is held between 10 and 1000 milliseconds. 5 becomes 10, 5000 becomes 1000, a
    // fraction is cut off so that 120.9 gives 120, and a value that is no number falls back to the
    // default of 50.
    struct row {
        const char* settings;
        int32_t delay;
    };
    const row rows[] = {
        {"{}", 50},
        {R"({"auto_complete_delay": 5})", 10},
        {R"({"auto_complete_delay": 5000})", 1000},
        {R"({"auto_complete_delay": 120.9})", 120},
        {R"({"auto_complete_delay": "fast"})", 50},
    };
    for (const row& r : rows) {
        use_settings(r.settings);
        set_text(U"pear pe");
        poster.posts.clear();
        type(U'a');
        ASSERT_EQ(poster.posts.size(), 1u) << r.settings;
        EXPECT_EQ(poster.posts[0].second, r.delay) << r.settings;
    }
}

TEST_F(typed_auto_complete_test, the_list_opens_after_the_pause_unless_typing_went_on) {
    set_text(U"pear pe");
    type(U'a');
    ASSERT_EQ(poster.posts.size(), 1u);
    // Calling the posted function by hand plays the part of the pause running out.
    poster.posts[0].first();
    // Opened while typing: even one row shows instead of going in.
    EXPECT_TRUE(control->isAutoCompleteVisible());
    EXPECT_TRUE(ac().disable_auto_insert());
    // The typed "pea" is itself a word of the buffer now, but it is not offered as its own
    // completion.
    EXPECT_EQ(labels(), result{"pear"});
    EXPECT_EQ(text(), "pear pea");
    control->hide_auto_complete();

    // A second key before the first check runs makes that check stale; the second still opens.
    set_text(U"pear peach p");
    poster.posts.clear();
    type(U'e');
    type(U'a');
    ASSERT_EQ(poster.posts.size(), 2u);
    // It was posted after "e", and "a" has been typed since, so it must do nothing.
    poster.posts[0].first();
    EXPECT_FALSE(control->isAutoCompleteVisible());
    poster.posts[1].first();
    EXPECT_TRUE(control->isAutoCompleteVisible());
    control->hide_auto_complete();

    // Without the focus nothing opens.
    set_text(U"pear pe");
    poster.posts.clear();
    type(U'a');
    ASSERT_EQ(poster.posts.size(), 1u);
    // The key was typed with the focus and did schedule a check. The focus is lost afterwards, so
    // it has to be looked at when the check runs and not when it is posted.
    root->focused_child = nullptr;
    poster.posts[0].first();
    EXPECT_FALSE(control->isAutoCompleteVisible());
}

}  // namespace
