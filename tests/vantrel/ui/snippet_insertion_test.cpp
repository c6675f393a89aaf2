// Snippets inserted into a view: text at every caret with the line's indentation, fields over
// several carets, nested snippets, variables, and the snippet commands.
#include "vantrel/ui/snippet_insertion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "edit_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/snippet_manager.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/ui/caret_moves.h"

namespace {

using pairs = std::vector<std::pair<int64_t, int64_t>>;

// insert calls insertSnippet directly, while run goes through the control's commands with JSON
// arguments, so both routes act on the same view in f.
struct snippet_insertion : ::testing::Test {
    void insert(const std::u32string& content, const SnippetVariables& vars = {}) {
        insertSnippet(f.view(), content, vars, &f.meta);
    }
    // The selection as (a, b) pairs.
    std::vector<std::pair<int64_t, int64_t>> sel() {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : f.view()->sel()) out.push_back({r.a, r.b});
        return out;
    }
    bool run(const char* name, const std::string& json) {
        value args;
        // A parse failure is recorded without stopping, and the command is still tried with
        // whatever args holds.
        EXPECT_TRUE(parse_json(json, args));
        return f.control->try_run_command(name, args);
    }
    edit_fixture f;
};

TEST_F(snippet_insertion, FieldsOverThreeCarets) {
    f.set_text(U"a\nb\nc", {Region(1, 1), Region(3, 3), Region(5, 5)});
    insert(U"(${1:x}, $2)$0");
    EXPECT_EQ(f.text(), U"a(x, )\nb(x, )\nc(x, )");
    EXPECT_EQ(sel(), (pairs{{2, 3}, {9, 10}, {16, 17}}));
    f.type(U"yy");
    EXPECT_EQ(f.text(), U"a(yy, )\nb(yy, )\nc(yy, )");
    next_field(f.view().get());
    EXPECT_EQ(sel(), (pairs{{6, 6}, {14, 14}, {22, 22}}));
    f.type(U"z");
    next_field(f.view().get());
    EXPECT_EQ(f.text(), U"a(yy, z)\nb(yy, z)\nc(yy, z)");
    EXPECT_EQ(sel(), (pairs{{8, 8}, {17, 17}, {26, 26}}));
    EXPECT_FALSE(has_next_field(f.view().get()));
}

// The key map's field bindings (Tab, Shift+Tab, Escape) apply through these context keys.
TEST_F(snippet_insertion, FieldContextKeysFollowTheCurrentField) {
    // Asks the control whether a context key equals true, the same kind of query a key binding
    // makes.
    auto holds = [&](const char* key) {
        binding_context_entry query;
        query.key = key;
        query.op = binding_context_entry::equal;
        query.operand = value(true);
        return f.control->query_context(query);
    };
    f.set_text(U"");
    EXPECT_FALSE(holds("has_next_field"));
    insert(U"for (${1:i}; ${2:n})");
    EXPECT_TRUE(holds("has_next_field"));
    EXPECT_FALSE(holds("has_prev_field"));
    next_field(f.view().get());
    EXPECT_TRUE(holds("has_next_field"));
    EXPECT_TRUE(holds("has_prev_field"));
    next_field(f.view().get());  // field 0, the last: the fields are left
    EXPECT_FALSE(holds("has_next_field"));
    EXPECT_FALSE(holds("has_prev_field"));
}

TEST_F(snippet_insertion, MirrorFollowsTheField) {
    f.set_text(U"");
    // The third part rewrites field 1, turning each "o" into "0". It is worked out again after
    // typing, so "foo" gives "f00".
    insert(U"${1:one} $1 ${1/o/0/g}");
    EXPECT_EQ(f.text(), U"one one 0ne");
    f.type(U"foo");
    EXPECT_EQ(f.text(), U"foo foo f00");
}

TEST_F(snippet_insertion, NestedSnippetReplacesTheCurrentField) {
    f.set_text(U"");
    insert(U"<$1|$2|$3>");
    // The inner snippet goes in at field 2 and gets its own fields. Leaving it at its field 0,
    // offset 6 after "]", must bring back the outer snippet, whose field 3 has shifted to offset
    // 7.
    next_field(f.view().get());  // field 2
    insert(U"[$1]");
    f.type(U"in");
    next_field(f.view().get());  // inner field 0
    EXPECT_EQ(sel(), (pairs{{6, 6}}));
    next_field(f.view().get());  // outer field 3
    EXPECT_EQ(f.text(), U"<|[in]|>");
    EXPECT_EQ(sel(), (pairs{{7, 7}}));
}

TEST_F(snippet_insertion, IndentationTabsAndVariables) {
    // The second snippet line repeats the caret line's indentation of a tab and two spaces. It
    // starts at offset 6, so the field begins at 6 + 3 = 9.
    f.set_text(U"\t  x", {Region(4, 4)});
    insert(U"a\n${1:f}b");
    EXPECT_EQ(f.text(), U"\t  xa\n\t  fb");
    EXPECT_EQ(sel(), (pairs{{9, 10}}));

    f.buffer->setTranslateTabsToSpaces(true);
    f.set_text(U"");
    insert(U"\t$1");
    EXPECT_EQ(f.text(), std::u32string(size_t(f.buffer->tabSize()), U' '));
    EXPECT_EQ(sel(), (pairs{{f.buffer->tabSize(), f.buffer->tabSize()}}));

    f.buffer->setTranslateTabsToSpaces(false);
    // The variables are read before the selection is replaced, so the current line is still "one
    // two". Line numbers count from 1, while the index is the column, 4. The caller's SELECTION
    // does not override the built-in one, but its own name MINE is used.
    f.set_text(U"one two\nthree", {Region(4, 7)});
    insert(U"[$SELECTION|$TM_SELECTED_TEXT|$TM_LINE_NUMBER|$TM_LINE_INDEX|$TM_CURRENT_LINE|$TM_SOFT_TABS|$MINE]",
           {{U"MINE", U"m"}, {U"SELECTION", U"given"}});
    EXPECT_EQ(f.text(), U"one [two|two|1|4|one two|NO|m]\nthree");
}

TEST_F(snippet_insertion, DefaultThatHoldsItsOwnField) {
    f.set_text(U"");
    // The field's default refers to the field itself. The inner reference yields nothing instead
    // of expanding without end, which leaves "a".
    insert(U"${1:a$1}");
    EXPECT_EQ(f.text(), U"a");
}

struct recording_target : notification_target {
    void errorMessage(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
};

TEST_F(snippet_insertion, Commands) {
    f.set_text(U"");
    EXPECT_FALSE(f.control->find_command("next_field")->is_enabled(value()));
    // The other arguments serve as snippet variables, but only V, a string, has an effect; the
    // number N expands to nothing, hence "var--".
    EXPECT_TRUE(run("insert_snippet", R"({"contents": "${1:$V}-$N-$2", "V": "var", "N": 3})"));
    EXPECT_EQ(f.text(), U"var--");
    EXPECT_TRUE(f.control->find_command("next_field")->is_enabled(value()));
    EXPECT_FALSE(f.control->find_command("prev_field")->is_enabled(value()));
    EXPECT_TRUE(run("next_field", "{}"));
    EXPECT_TRUE(f.control->find_command("prev_field")->is_enabled(value()));
    EXPECT_TRUE(run("clear_fields", "{}"));
    EXPECT_FALSE(f.control->find_command("clear_fields")->is_enabled(value()));
}

TEST_F(snippet_insertion, ByName) {
    recording_target reports;
    // The target is installed before the snippets are loaded, so an error from either loading or
    // inserting is caught.
    set_notification_target(&reports);
    test_packages packages{compare_package_names};
    packages.write("Packages/P/good.quillet-snippet", "<s><content>ok $1</content></s>");
    packages.write("Packages/P/bad.quillet-snippet", "<s><content>${1:open</content></s>");
    SnippetManager manager(&packages);
    manager.reloadOne("Packages/P/good.quillet-snippet", true);
    manager.reloadOne("Packages/P/bad.quillet-snippet", true);
    f.set_text(U"");
    insertSnippetByName(f.view(), &manager, "Packages/P/bad.quillet-snippet", {}, nullptr);
    // An unknown name inserts nothing and reports nothing: the list checked at the end holds just
    // the parse error of the bad snippet.
    insertSnippetByName(f.view(), &manager, "Packages/P/none.quillet-snippet", {}, nullptr);
    EXPECT_EQ(f.text(), U"");
    insertSnippetByName(f.view(), &manager, "Packages/P/good.quillet-snippet", {}, nullptr);
    EXPECT_EQ(f.text(), U"ok ");
    // reports is a local, so the global pointer to it has to be withdrawn before the test returns.
    set_notification_target(nullptr);
    EXPECT_EQ(reports.errors, (std::vector<std::string>{
                                  "Error parsing content for snippet Packages/P/bad.quillet-snippet: Missing brace"}));
}

}  // namespace
