/*
 * Drives the spelling commands through a real control, buffer and SpellCheckerManager, and checks
 * the selection, text, undo history and word lists they leave. The fixture wires the manager into
 * the buffer and then builds the control over that buffer; a test loads a text with a selection,
 * runs commands by name and compares offsets. Most expected offsets are counted by hand from one
 * sample sentence, so changing that sentence means recounting them.
 */
#include "vantrel/ui/spelling_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "support/temp_dir.h"
#include "text_control_fixture.h"
#include "vantrel/ui/spell_checker_manager.h"

namespace {

// A parse failure marks the test failed and prints the JSON, but the function still returns,
// because the fatal ASSERT macros cannot be used where a value is returned.
value args_of(const char* json) {
    value v;
    EXPECT_TRUE(parse_json(json, v)) << json;
    return v;
}

// A control whose buffer checks every word of the demo grammar against the system English
// dictionary, through a real manager that keeps its word lists in its own settings.
struct spelling_commands : ::testing::Test {
    // The manager gets its settings first and then goes to the buffer as a plain pointer, so it
    // must outlive the buffer. The buffer and its grammar are in place before make_control, so the
    // control is built over them.
    spelling_commands() {
        manager.setSettings(prefs);
        f.buffer = SP<TextBuffer>(new TextBuffer(nullptr, nullptr, nullptr, &manager));
        f.buffer->storage().setSyntax(make_demo_syntax());
        f.make_control({{"spell_check", value(true)}, {"spelling_selector", value("source")}});
    }
    ~spelling_commands() override {
        // The buffer stops listening to the manager before the manager goes.
        f.control = nullptr;
        f.buffer = nullptr;
    }

    // The selection's offsets refer to the new text, so it is applied last. Clearing first lets a
    // table loop load the same sentence again for each row.
    void set_text(const char* text, std::vector<Region> selection) {
        f.buffer->clear(false);
        f.set_text(utf8_to_utf32(text));
        f.select(std::move(selection));
    }
    bool run(const char* name, const value& args = value()) { return f.control->try_run_command(name, args); }
    // Returns the raw a and b ends, not begin and end, so a region selected backwards would not
    // compare equal to a forward one.
    std::vector<std::pair<int64_t, int64_t>> sel() {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : f.control->view()->sel()) out.emplace_back(r.a, r.b);
        return out;
    }
    std::vector<std::pair<int64_t, int64_t>> misspelt() {
        RegionSet words;
        f.buffer->misspeltRegions(words);
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : words) out.emplace_back(r.begin(), r.end());
        return out;
    }

    // Members are destroyed in reverse order: the fixture f goes first, then the settings, then
    // the manager, and last the directory that holds the manager's cache path.
    support::temp_dir tmp;
    SpellCheckerManager manager{tmp / "cache"};
    SP<settings> prefs{new settings};
    text_control_fixture f;
};

// "the wrodd was sppelled wrngly": three misspelt words.
constexpr const char* kText = "the wrodd was sppelled wrngly";
const std::vector<std::pair<int64_t, int64_t>> kWords = {{4, 9}, {14, 22}, {23, 29}};

// The baseline for the rest: if the dictionary or the grammar marked other words, the offsets in
// the later tests would be wrong for reasons outside the commands.
TEST_F(spelling_commands, TheFixtureMarksTheMisspeltWords) {
    set_text(kText, {Region(0, 0)});
    EXPECT_EQ(misspelt(), kWords);
}

// The next move takes the first word that begins after the a end, and the previous move the last
// word that ends at or before it. Without such a word each wraps round to the other end of the
// text.
TEST_F(spelling_commands, NextAndPrevSelectTheNeighbouringWordAndWrapAtTheEnds) {
    struct row {
        const char* command;
        Region caret;
        std::pair<int64_t, int64_t> selected;
    };
    const row rows[] = {
        {"next_misspelling", Region(0, 0), {4, 9}},
        {"next_misspelling", Region(4, 9), {14, 22}},  // from the selected word's a end
        {"next_misspelling", Region(10, 10), {14, 22}},
        {"next_misspelling", Region(23, 23), {4, 9}},  // no word starts after it: the first
        {"next_misspelling", Region(29, 29), {4, 9}},
        {"prev_misspelling", Region(29, 29), {23, 29}},
        {"prev_misspelling", Region(23, 29), {14, 22}},
        {"prev_misspelling", Region(22, 22), {14, 22}},  // a word ending at the caret lies before it
        {"prev_misspelling", Region(8, 8), {23, 29}},    // none wholly before: the last
        {"prev_misspelling", Region(0, 0), {23, 29}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.command) + " from " + std::to_string(r.caret.a));
        set_text(kText, {r.caret});
        ASSERT_TRUE(f.control->find_command(r.command)->is_enabled(value()));
        ASSERT_TRUE(run(r.command));
        // The ends are compared in order, so the word must be selected forwards even when the
        // search ran backwards.
        EXPECT_EQ(sel(), (std::vector<std::pair<int64_t, int64_t>>{r.selected}));
        EXPECT_EQ(f.buffer->lastCommand().first, r.command);
    }
}

TEST_F(spelling_commands, MovingToAMisspellingMakesItTheOnlySelection) {
    // Counting from the first region would select 4..9. Counting from the last region's a end, 10,
    // gives 14..22, and both old regions go.
    set_text(kText, {Region(0, 0), Region(10, 12)});
    ASSERT_TRUE(run("next_misspelling"));
    // The last region's a end counts.
    EXPECT_EQ(sel(), (std::vector<std::pair<int64_t, int64_t>>{{14, 22}}));
}

TEST_F(spelling_commands, WithoutMisspellingsTheMovesAreDisabledAndChangeNothing) {
    set_text("the words are right", {Region(3, 3)});
    for (const char* name : {"next_misspelling", "prev_misspelling"}) {
        SCOPED_TRACE(name);
        command* c = f.control->find_command(name);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->is_enabled(value()));
        // Calls the command directly, since try_run_command stops at a disabled command. This
        // shows that the body itself also copes with an empty list of words.
        c->run(value());
        EXPECT_EQ(sel(), (std::vector<std::pair<int64_t, int64_t>>{{3, 3}}));
        EXPECT_EQ(f.buffer->undoSize(), 0);
    }
}

TEST_F(spelling_commands, CorrectSpellingReplacesTheRangeAsOneUndoStep) {
    set_text(kText, {Region(0, 0)});
    // "world" is as long as "wrodd", so the two later words keep their offsets 14..22 and 23..29
    // after the replacement.
    ASSERT_TRUE(run("correct_spelling", args_of(R"({"begin": 4, "end": 9, "correction": "world"})")));
    EXPECT_EQ(f.text(), "the world was sppelled wrngly");
    EXPECT_EQ(misspelt(), (std::vector<std::pair<int64_t, int64_t>>{{14, 22}, {23, 29}}));
    EXPECT_EQ(f.buffer->undoSize(), 1);
    f.buffer->undo();
    EXPECT_EQ(f.text(), kText);
}

TEST_F(spelling_commands, CorrectSpellingWithBadArgumentsDoesNothingUnsafe) {
    struct row {
        const char* args;
        const char* after;
    };
    // The offsets are limited to 0..29: -5..3 becomes 0..3 and replaces "the", while 900..1000
    // becomes 29..29 and appends. A missing correction counts as empty, so 0..4 deletes "the ",
    // but an argument of the wrong type cancels the whole change.
    const row rows[] = {
        // Defaults: an empty correction over 0..0 changes nothing.
        {"null", kText},
        {R"({"begin": 0, "end": 4})", "wrodd was sppelled wrngly"},
        {R"({"begin": "4", "end": 9, "correction": "world"})", kText},
        {R"({"begin": 4, "end": 9, "correction": 7})", kText},
        // Offsets past the end, from a menu built over an older text, stop at the end.
        {R"({"begin": 23, "end": 900, "correction": "wrongly"})", "the wrodd was sppelled wrongly"},
        {R"({"begin": -5, "end": 3, "correction": "A"})", "A wrodd was sppelled wrngly"},
        {R"({"begin": 900, "end": 1000, "correction": "!"})", "the wrodd was sppelled wrngly!"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args);
        set_text(kText, {Region(0, 0)});
        // The command answers true even for rows that change nothing: bad arguments do not make it
        // disabled.
        ASSERT_TRUE(run("correct_spelling", args_of(r.args)));
        EXPECT_EQ(f.text(), r.after);
    }
}

TEST_F(spelling_commands, AddedAndIgnoredWordsStopBeingMisspeltAndAreKept) {
    set_text(kText, {Region(0, 0)});
    ASSERT_TRUE(run("add_word", args_of(R"({"word": "wrodd"})")));
    // The words are checked again without any edit to the text; the change in the manager's list
    // is enough.
    EXPECT_EQ(misspelt(), (std::vector<std::pair<int64_t, int64_t>>{{14, 22}, {23, 29}}));
    ASSERT_TRUE(run("ignore_word", args_of(R"({"word": "wrngly"})")));
    EXPECT_EQ(misspelt(), (std::vector<std::pair<int64_t, int64_t>>{{14, 22}}));
    EXPECT_EQ(manager.addedWords(), std::vector<std::string>{"wrodd"});
    EXPECT_EQ(manager.ignoredWords(), std::vector<std::string>{"wrngly"});
    // The lists are written to the settings object given to setSettings, each under its own key.
    ASSERT_NE(prefs->get("added_words"), nullptr);
    ASSERT_NE(prefs->get("ignored_words"), nullptr);
    // The text and the selection stay; the commands leave no undo group.
    EXPECT_EQ(f.text(), kText);
    EXPECT_EQ(f.buffer->undoSize(), 0);
}

TEST_F(spelling_commands, AWordThatIsMissingOrNoStringIsNotAdded) {
    set_text(kText, {Region(0, 0)});
    for (const char* args : {"null", "{}", R"({"word": 3})", R"({"word": ""})"}) {
        SCOPED_TRACE(args);
        ASSERT_TRUE(run("add_word", args_of(args)));
        ASSERT_TRUE(run("ignore_word", args_of(args)));
    }
    EXPECT_TRUE(manager.addedWords().empty());
    EXPECT_TRUE(manager.ignoredWords().empty());
    // A rejected word must not even create an empty list in the settings.
    EXPECT_EQ(prefs->get("added_words"), nullptr);
    EXPECT_EQ(misspelt(), kWords);
}

TEST_F(spelling_commands, ABufferWithoutASpellServiceIgnoresTheWordCommands) {
    // This fixture is used as it comes, without the buffer holding a manager that the constructor
    // above puts in, so it has nothing to pass a word to.
    text_control_fixture plain;
    plain.set_text(U"wrodd");
    // The word command still counts as run, whereas the move is disabled because no misspelt word
    // is known.
    EXPECT_TRUE(plain.control->try_run_command("add_word", args_of(R"({"word": "wrodd"})")));
    EXPECT_FALSE(plain.control->find_command("next_misspelling")->is_enabled(value()));
    // The manager of the surrounding fixture exists during this test, so this also shows that the
    // word does not reach it from an unrelated buffer.
    EXPECT_TRUE(manager.addedWords().empty());
}

}  // namespace
