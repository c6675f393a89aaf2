// The view and buffer operations as plugin_host reaches them, over a real text sheet of a headless
// window with a small grammar whose preference files mark symbols and shell variables.
#include "tests/quillet_text/plugin_api_fixture.h"

#include <cmath>
#include <limits>

#include "core/file.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/utf.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using namespace plugin_api_fixture;

// One rule, which needs "def", blanks and a word. In "def alpha" the characters 0 to 3 become the
// keyword and 4 to 9 the function name; words elsewhere keep the bare scope source.mini.
const char* const grammar = R"(%YAML 1.2
---
name: Mini
file_extensions: [mini]
scope: source.mini
contexts:
  main:
    - match: '\b(def)\s+(\w+)'
      captures:
        1: keyword.mini
        2: entity.name.function.mini
)";

// Both arguments are pasted into the XML as they are. A caller has to pass well-formed key and
// value elements and escape what XML reserves.
std::string preference(const std::string& scope, const std::string& settings) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>scope</key><string>)" + scope +
           "</string><key>settings</key><dict>" + settings + "</dict></dict></plist>";
}

// Serves twice: as the place where the fixture writes the grammar and as the resource name given
// to the operation that assigns a syntax.
const char* const mini_syntax = "Packages/Mini/Mini.quillet-syntax";

// Reverse of bits_of. Doubles cross the protocol as 64-bit words with the same bits, so both
// functions copy memory and convert nothing; NaN and infinity pass through as well, which the
// geometry test uses.
double as_double(uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t bits_of(double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

struct symbol {
    Region region;
    std::string name;
};

// The reply is a count followed by that many pairs of region and name, in that order. It is taken
// by value because reading moves its position.
std::vector<symbol> read_symbols(reply r) {
    uint32_t n = 0;
    r.r.read_u32(n);
    std::vector<symbol> out;
    for (uint32_t i = 0; i < n; ++i) {
        Region region = r.region();
        out.push_back({region, r.s()});
    }
    return out;
}

class PluginApiBufferTest : public PluginApiTest {
protected:
    // The package files are written, rescanned and loaded before any test body runs. The sheet and
    // the view id are looked up last.
    PluginApiBufferTest() {
        write(mini_syntax, grammar);
        write("Packages/Mini/Symbols.tmPreferences",
              preference("source.mini entity.name.function", "<key>showInSymbolList</key><integer>1</integer>"
                                                             "<key>symbolTransformation</key><string>s/^/fn /;</string>"
                                                             "<key>showInIndexedSymbolList</key><integer>1</integer>"));
        // Out of name order on purpose: the operation sorts them.
        write("Packages/Mini/Comments.tmPreferences",
              preference("source.mini", "<key>shellVariables</key><array>"
                                        "<dict><key>name</key><string>TM_COMMENT_START</string>"
                                        "<key>value</key><string># </string></dict>"
                                        "<dict><key>name</key><string>TM_BLOCK_END</string>"
                                        "<key>value</key><string>]]</string></dict></array>"
                                        "<key>cancelCompletion</key><string>^\\s*$</string>"));
        // Written after the fixture's scan: the package folder is looked at again.
        loader->mounts()[0].volume->rescan();
        // The reload is repeated at each poll: the rescan may not have delivered the files yet,
        // and a single early reload would miss them. The result is not checked here, so the first
        // test asserts that both files were found.
        ui.run_until([this] {
            env->metaInfoManager()->reload();
            return env->metaInfoManager()->files().size() >= 2;
        });
        // Null if the active sheet is not a text sheet, which is why the tests assert t before
        // use. The sheet belongs to the window.
        t = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
        view = active_view();
    }

    // The active sheet's buffer with the text, as one recorded edit, and the grammar that the
    // view was given through the operation that assigns it.
    TextBuffer* mini_buffer(const std::u32string& text) {
        TextBuffer* b = t->buffer();
        // The description is a command name with its arguments as JSON. The history operation
        // splits such a text again, as the history test shows.
        b->beginEdit("insert {\"characters\": \"def\"}");
        b->insertCharacters(0, text);
        b->endEdit();
        EXPECT_EQ(run(117, args().i(view).s(mini_syntax)).i(), 0);
        // Tokens are made through the ui queue after the syntax is assigned. Without this wait a
        // test could read scopes from before the grammar took effect.
        EXPECT_TRUE(ui.run_until([b] { return b->scopeNameAt(0).str().starts_with("source.mini"); }))
            << b->scopeNameAt(0).str();
        return b;
    }

    text_sheet* t = nullptr;
    int32_t view = 0;
};

TEST_F(PluginApiBufferTest, scopes_meta_information_symbols_and_completions_come_from_the_buffers_tokens) {
    ASSERT_NE(t, nullptr);
    ASSERT_NE(view, 0);
    ASSERT_GE(env->metaInfoManager()->files().size(), 2u) << "the preference files were not found";
    // Offsets used below: "def" at 0, "alpha" from 4 to 9, the second "def" at 10, "beta" from 14
    // to 18, "alphabet" at 19 and the last "al" at 28.
    mini_buffer(U"def alpha\ndef beta\nalphabet al");

    // Point 5 lies inside "alpha". Scope names are separated by blanks, and the last one has a
    // blank after it too, which is part of the expected text.
    EXPECT_EQ(run(68, args().i(view).word(5)).s(), "source.mini entity.name.function.mini ");
    // The point is a signed number sent as an unsigned word. A negative one is moved to the start,
    // so -3 reads the scope of the first "def".
    EXPECT_EQ(run(68, args().i(view).word(uint64_t(-3))).s(), "source.mini keyword.mini ") << "kept in the text";
    struct selector_case {
        uint64_t point;
        const char* selector;
        bool matches;
    };
    // The yes-or-no operation 69 and the score from 70 are asked the same questions and have to
    // agree, with a score of zero as no.
    for (const selector_case& c : std::initializer_list<selector_case>{{5, "entity.name.function", true},
                                                                       {5, "source.mini", true},
                                                                       {5, "string", false},
                                                                       {1, "entity.name", false}}) {
        EXPECT_EQ(run(69, args().i(view).word(c.point).s(c.selector)).b(), c.matches) << c.selector;
        EXPECT_EQ(run(70, args().i(view).word(c.point).s(c.selector)).w() != 0, c.matches) << c.selector;
    }
    // The deeper selector scores higher.
    EXPECT_GT(run(70, args().i(view).word(5).s("entity.name.function")).w(),
              run(70, args().i(view).word(5).s("source.mini")).w());

    // The file lists TM_COMMENT_START first, yet TM_BLOCK_END leads the reply, so the order is by
    // name and not by position in the file.
    const value variables = run(66, args().i(view).s("shellVariables").word(5)).v();
    EXPECT_EQ(variables, value(value::array_t{
                             value(value::object_t{{"name", value("TM_BLOCK_END")}, {"value", value("]]")}}),
                             value(value::object_t{{"name", value("TM_COMMENT_START")}, {"value", value("# ")}}),
                         }));
    EXPECT_EQ(run(66, args().i(view).s("cancelCompletion").word(0)).v(), value("^\\s*$"));
    // A key that no preference file sets gives null, not an empty array or text.
    EXPECT_TRUE(run(66, args().i(view).s("noSuchKey").word(0)).v().is_null());

    // The names have passed through the transformation from the preference file, s/^/fn /, which
    // puts "fn " in front. The region still covers just the word in the buffer, 4 to 9 for
    // "alpha".
    std::vector<symbol> listed = read_symbols(run(118, args().i(view)));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "fn alpha");
    EXPECT_EQ(listed[0].region.a, 4);
    EXPECT_EQ(listed[0].region.b, 9);
    EXPECT_EQ(listed[1].name, "fn beta");
    // The list for the index uses the same scopes, but the preference file gives no transformation
    // for it, so the bare name "beta" comes back.
    std::vector<symbol> indexed = read_symbols(run(119, args().i(view)));
    ASSERT_EQ(indexed.size(), 2u);
    EXPECT_EQ(indexed[1].name, "beta");
    EXPECT_EQ(indexed[1].region.a, 14);
    EXPECT_EQ(indexed[1].region.b, 18);

    const std::vector<std::string> words = run(123, args().i(view).s("al").word(29)).S();
    // The order and any further words are left open. Two words that begin with "al" must be there,
    // and "beta", which does not, must be missing.
    EXPECT_NE(std::find(words.begin(), words.end(), "alpha"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), "alphabet"), words.end());
    EXPECT_EQ(std::find(words.begin(), words.end(), "beta"), words.end());
}

TEST_F(PluginApiBufferTest, edits_count_and_the_history_names_the_commands_that_made_them) {
    ASSERT_NE(t, nullptr);
    TextBuffer* b = t->buffer();
    // The count is compared with this starting value, since the buffer may have changed before the
    // test.
    const int32_t before = run(94, args().i(view)).i();
    EXPECT_FALSE(run(60, args().i(view)).b());
    b->beginEdit("insert {\"characters\": \"ab\"}");
    EXPECT_TRUE(run(60, args().i(view)).b()) << "between begin and end";
    b->insertCharacters(0, U"ab");
    b->eraseCharacters(Region(0, 1));
    b->endEdit();
    EXPECT_FALSE(run(60, args().i(view)).b());
    // The count goes up per change of the text, not per edit: one insertion and one erasure inside
    // a single edit make two.
    EXPECT_EQ(run(94, args().i(view)).i(), before + 2) << "an insertion and an erasure";
    // An edit that changes no text still leaves an entry in the history, under its own name. The
    // table below needs such an entry to tell the two modes apart.
    b->beginEdit("select_all");
    b->endEdit(false, true);

    // Index 0 is the latest entry, negative ones go back and positive ones are for redo. The
    // history here is "insert", then "select_all". Counting every entry, 0 is "select_all" and -1
    // is "insert"; counting just those that changed text, 0 is already "insert" and -1 is beyond
    // the start. Outside the history the reply is an empty name, null and 0.
    struct step {
        int32_t index;
        bool modifying_only;
        const char* name;
        value args;
        int32_t count;
    };
    for (const step& s : std::initializer_list<step>{
             {0, false, "select_all", value(), 1},
             {0, true, "insert", value(value::object_t{{"characters", value("ab")}}), 1},
             {-1, false, "insert", value(value::object_t{{"characters", value("ab")}}), 1},
             {-1, true, "", value(), 0},
             {1, false, "", value(), 0},
             {std::numeric_limits<int32_t>::min(), false, "", value(), 0},
         }) {
        // The fields must be read in the order sent: name, arguments, repeat count.
        reply r = run(125, args().i(view).i(s.index).b(s.modifying_only));
        EXPECT_EQ(r.s(), s.name) << s.index << " " << s.modifying_only;
        EXPECT_EQ(r.v(), s.args) << s.index << " " << s.modifying_only;
        EXPECT_EQ(r.i(), s.count) << s.index << " " << s.modifying_only;
    }
    // Undone, the insertion is what redo would run next.
    b->undo();
    reply redo = run(125, args().i(view).i(1).b(true));
    EXPECT_EQ(redo.s(), "insert");
}

TEST_F(PluginApiBufferTest, geometry_round_trips_between_text_layout_and_window_points) {
    ASSERT_NE(t, nullptr);
    TextBuffer* b = mini_buffer(U"def alpha\ndef beta\n");
    TextBufferView* v = t->view();
    vantrel_text_control* c = t->text_control();
    // Set by hand to a known size, so that the extent has exact numbers to be compared with.
    v->viewport_size = vec2{300, 200};

    const double line = as_double(run(106, args().i(view)).w());
    EXPECT_GT(line, 0.0);
    // Equality without a tolerance is right here, as the value travels as its exact bits.
    EXPECT_EQ(line, double(v->lineHeight()));
    EXPECT_GT(as_double(run(107, args().i(view)).w()), 0.0);

    reply extent = run(99, args().i(view));
    EXPECT_EQ(as_double(extent.w()), 300.0);
    EXPECT_EQ(as_double(extent.w()), 200.0);
    // Width comes first, then height. Two lines of text and the empty one after the last line
    // break need at least the height of two.
    reply layout = run(102, args().i(view));
    EXPECT_GT(as_double(layout.w()), 0.0);
    EXPECT_GE(as_double(layout.w()), 2 * line);

    // The start of the second line is one line down; the point there maps back.
    reply second = run(103, args().i(view).word(10));
    // The two reads run from left to right, so x takes the first word and y the second. Offset 10
    // is the first character after "def alpha" and its line break.
    const double x = as_double(second.w()), y = as_double(second.w());
    EXPECT_EQ(y, line);
    // One unit is added to y so that the point lies within the second line and not on the border
    // between two.
    EXPECT_EQ(run(104, args().i(view).word(bits_of(x)).word(bits_of(y + 1))).w(), 10u);

    // The text area's corner in the window is the layout's origin.
    const rect area = c->text_area_in_window();
    reply origin = run(105, args().i(view).word(bits_of(area.left)).word(bits_of(area.top)));
    EXPECT_EQ(as_double(origin.w()), 0.0);
    EXPECT_EQ(as_double(origin.w()), 0.0);
    // The distance from the corner is scaled by the zoom on the way to layout coordinates: 8
    // across and 4 down become 8 and 4 times the zoom.
    reply moved = run(105, args().i(view).word(bits_of(area.left + 8)).word(bits_of(area.top + 4)));
    EXPECT_EQ(as_double(moved.w()), 8.0 * v->zoom());
    EXPECT_EQ(as_double(moved.w()), 4.0 * v->zoom());

    // The viewport moves where it is told.
    b->insertCharacters(b->size(), std::u32string(200, U'\n'));
    // The 200 line breaks above make the text taller than the viewport of 200, so there is room to
    // scroll by three lines. This operation sends no reply, unlike the one that reads the
    // position.
    EXPECT_FALSE(run(100, args().i(view).word(bits_of(0)).word(bits_of(3 * line)).b(true)).sent);
    reply position = run(101, args().i(view));
    EXPECT_EQ(as_double(position.w()), 0.0);
    // The position is kept in whole units, so a line height with a fraction is rounded down after
    // the multiplication.
    EXPECT_EQ(as_double(position.w()), std::floor(3 * line));
    // Numbers that are no place move nothing and find the start.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // Position and lookup are checked in each round. The viewport must stay at three lines,
        // the place it had before the bad numbers came.
        run(100, args().i(view).word(bits_of(bad)).word(bits_of(bad)).b(false));
        reply kept = run(101, args().i(view));
        EXPECT_EQ(as_double(kept.w()), 0.0);
        EXPECT_EQ(as_double(kept.w()), std::floor(3 * line));
        EXPECT_EQ(run(104, args().i(view).word(bits_of(bad)).word(bits_of(1.0))).w(), 0u);
    }
}

TEST_F(PluginApiBufferTest, commands_syntax_overwrite_and_results_act_on_the_views_control) {
    ASSERT_NE(t, nullptr);
    TextBuffer* b = mini_buffer(U"one two");

    // A text command of the control; a window command through the window that holds it.
    b->beginEdit("test");
    // The selection is set to a caret at 0 first, so that the range 0 to 7 found below can come
    // from select_all alone.
    t->view()->mutableSel().clear();
    t->view()->mutableSel().add(Region(0, 0));
    b->endEdit();
    EXPECT_EQ(run(65, args().i(view).s("select_all").v(value())).i(), 0);
    EXPECT_EQ(t->view()->sel()[0].a, 0);
    EXPECT_EQ(t->view()->sel()[0].b, 7);
    // new_file is not a text command of the control, so a new sheet shows that the command was
    // passed on to the window.
    const size_t sheets = window->sheets()->sheet_count();
    EXPECT_EQ(run(65, args().i(view).s("new_file").v(value())).i(), 0);
    EXPECT_EQ(window->sheets()->sheet_count(), sheets + 1);
    // An unknown name is answered with 0 like the commands that ran, so the reply does not say
    // whether something happened.
    EXPECT_EQ(run(65, args().i(view).s("no_such_command").v(value())).i(), 0);
    // The plugin's window command runs while it says it is enabled, and not otherwise.
    EXPECT_EQ(run(65, args().i(view).s("exec").v(value())).i(), 0);
    EXPECT_EQ(plugin_runs.load(), 1);
    // The old answer function is copied, and the copy is captured by value. Calling host().answer
    // from inside the new one would call itself without end.
    auto enabled = host().answer;
    host().answer = [enabled](const fake_host::message& m, byte_writer& w) {
        // One question is answered differently, whether the command is enabled; the rest goes to
        // the function that was there before.
        if (m.opcode == api_cb_command_is_enabled) write_byte(w, false);
        else enabled(m, w);
    };
    EXPECT_EQ(run(65, args().i(view).s("exec").v(value())).i(), 0);
    EXPECT_EQ(plugin_runs.load(), 1) << "a disabled command does not run";
    host().answer = enabled;

    // Assigning a syntax rebuilds the settings chain and tells the observers.
    const SP<settings> s = t->view()->viewSettings();
    int32_t heard = 0;
    // The address of heard serves as the observer's key and is used again to remove it. The lambda
    // refers to the local counter, so it must be removed before the counter goes away.
    s->add_observer(&heard, [&] { ++heard; });
    EXPECT_EQ(run(117, args().i(view).s(mini_syntax)).i(), 0);
    // How often the chain reports one assignment is not part of the rule, so at least one call is
    // enough.
    EXPECT_GE(heard, 1);
    const value* syntax = s->get("syntax");
    ASSERT_NE(syntax, nullptr);
    EXPECT_EQ(*syntax, value(mini_syntax));
    s->remove_observers(&heard);

    // Overwrite follows the flag, and only a change toggles it.
    EXPECT_FALSE(run(134, args().i(view)).b());
    // Each value is sent twice. The second true must leave overwrite on, which would fail if the
    // operation just toggled it.
    for (bool on : {true, true, false, false}) {
        EXPECT_FALSE(run(135, args().i(view).b(on)).sent);
        EXPECT_EQ(run(134, args().i(view)).b(), on);
    }
    EXPECT_FALSE(run(141, args().i(view)).b());

    // Build output: each result once, in order.
    b->beginEdit("test");
    b->eraseCharacters(Region(0, b->size()));
    // The first two lines name the same place, 3:7 in a.c, and differ in the message alone. They
    // count as one result, so three lines give two.
    b->insertCharacters(0, U"/src/a.c:3:7: error\n/src/a.c:3:7: again\n/src/b.c:10:2: note\n");
    b->endEdit();
    // The three groups are the file, the line and the column. The reply gives them in this order
    // for each result, without the message text.
    s->set("result_file_regex", value("^([^:]+):([0-9]+):([0-9]+)"));
    reply found = run(124, args().i(view));
    uint32_t n = 0;
    found.r.read_u32(n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(found.s(), "/src/a.c");
    EXPECT_EQ(found.i(), 3);
    EXPECT_EQ(found.i(), 7);
    EXPECT_EQ(found.s(), "/src/b.c");
    EXPECT_EQ(found.i(), 10);
    EXPECT_EQ(found.i(), 2);
}

TEST_F(PluginApiBufferTest, retargeting_names_a_new_file_and_keeps_text_history_and_encoding) {
    const std::string file = dir / "a.txt";
    ASSERT_NE(window->open_file(file, -1, 0), nullptr);
    // Opening a file loads it through the queue. Editing before the load has ended would work on a
    // buffer without its text.
    ASSERT_TRUE(ui.run_until([&] { return !window->sheets()->active_sheet(true)->is_loading(); }));
    auto* opened = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
    ASSERT_NE(opened, nullptr);
    const int32_t id = active_view();
    TextBuffer* b = opened->buffer();
    // Set on the buffer and on its source, since the new source below is expected to carry the
    // encoding over.
    b->setEncoding(3);
    b->source()->setEncoding(3);
    b->beginEdit("test");
    b->insertCharacters(0, U"changed ");
    b->endEdit();
    auto* old = dynamic_cast<FileBufferSource*>(b->source());
    ASSERT_NE(old, nullptr);
    // Copied as a number now, because the buffer may hold another source object after the
    // retargeting and old must not be used then.
    const int32_t state = old->fileState();
    int32_t redraws = 0;
    opened->view()->addRedrawListener(&redraws, [&] { ++redraws; });

    // The file does not exist and nothing creates it here: retargeting gives the buffer a name and
    // does not write it.
    const std::string target = dir / "folder/renamed.txt";
    EXPECT_EQ(run(44, args().i(id).s(target)).i(), 0);
    EXPECT_EQ(run(43, args().i(id)).s(), target);
    auto* now = dynamic_cast<FileBufferSource*>(b->source());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->encoding(), 3);
    EXPECT_EQ(now->fileState(), state);
    EXPECT_EQ(utf32_to_utf8(b->allText()), "changed alpha\n");
    // The edit made above is still unsaved and can still be undone, so the change of name counts
    // neither as a save nor as a fresh load.
    EXPECT_TRUE(b->isDirty());
    EXPECT_TRUE(b->canUndo());
    EXPECT_GE(redraws, 1);
    opened->view()->removeListener(&redraws);
    // An empty path names no file: nothing changes. A relative one lies in the process's folder.
    run(44, args().i(id).s(""));
    EXPECT_EQ(run(43, args().i(id)).s(), target);
    run(44, args().i(id).s("notes/relative.txt"));
    // A relative path is made absolute against the current folder when it is set, so the name read
    // back is a full path.
    EXPECT_EQ(run(43, args().i(id)).s(), join_path(substring(current_directory()), "notes/relative.txt"));
}

TEST_F(PluginApiBufferTest, a_view_id_that_names_no_view_gets_the_neutral_results) {
    log_lines log;
    // Compared at the end, because new_file is among the commands sent: with an unknown view it
    // must not fall back to the active window.
    const size_t sheets = window->sheets()->sheet_count();
    struct neutral {
        uint32_t opcode;
        std::string more;      // the arguments after the view id
        std::string expected;  // the reply; empty for none
    };
    // Encodes arguments with the same writer as a real call. It makes both the rest of a request
    // and the expected reply, so a case can be written field by field and compared byte for byte.
    auto bytes = [](const args& a) { return std::string(reinterpret_cast<const char*>(a.w.data()), a.w.size()); };
    const value null;
    for (uint32_t id : {0, 4242}) {
        const std::initializer_list<neutral> cases = {
            {44, bytes(args().s("/tmp/x")), bytes(args().i(0))},
            {60, bytes(args()), bytes(args().b(false))},
            {65, bytes(args().s("new_file").v(null)), bytes(args().i(0))},
            {66, bytes(args().s("shellVariables").word(0)), bytes(args().v(null))},
            {68, bytes(args().word(0)), bytes(args().s(""))},
            {69, bytes(args().word(0).s("source")), bytes(args().b(false))},
            {70, bytes(args().word(0).s("source")), bytes(args().word(0))},
            {94, bytes(args()), bytes(args().i(0))},
            {99, bytes(args()), bytes(args().word(0).word(0))},
            {100, bytes(args().word(0).word(0).b(false)), ""},
            {101, bytes(args()), bytes(args().word(0).word(0))},
            {102, bytes(args()), bytes(args().word(0).word(0))},
            {103, bytes(args().word(3)), bytes(args().word(0).word(0))},
            {104, bytes(args().word(0).word(0)), bytes(args().word(0))},
            {105, bytes(args().word(0).word(0)), bytes(args().word(0).word(0))},
            {106, bytes(args()), bytes(args().word(0))},
            {107, bytes(args()), bytes(args().word(0))},
            {117, bytes(args().s(mini_syntax)), bytes(args().i(0))},
            {118, bytes(args()), bytes(args().i(0))},
            {119, bytes(args()), bytes(args().i(0))},
            {123, bytes(args().s("a").word(0)), bytes(args().i(0))},
            {124, bytes(args()), bytes(args().i(0))},
            {125, bytes(args().i(0).b(false)), bytes(args().s("").v(null).i(0))},
            {134, bytes(args()), bytes(args().b(false))},
            {135, bytes(args().b(true)), ""},
            {141, bytes(args()), bytes(args().b(false))},
        };
        for (const neutral& c : cases) {
            // The view id leads every request in the table, so it is written here once and the
            // prepared bytes are added behind it unchanged.
            args a;
            a.i(static_cast<int32_t>(id));
            a.w.write(c.more.data(), c.more.size());
            reply r = run(c.opcode, a);
            EXPECT_EQ(r.sent, !c.expected.empty()) << c.opcode;
            // Comparing the raw bytes also fixes the shape of a neutral reply: a missing field, an
            // extra one or one of another width would fail, even if its value were zero.
            EXPECT_EQ(r.bytes, c.expected) << c.opcode << " for view " << id;
        }
    }
    EXPECT_EQ(window->sheets()->sheet_count(), sheets);
    // An unknown view is an ordinary case, as a plugin may keep an id after the view has closed,
    // so the operations must not write to the log about it.
    EXPECT_EQ(log.text, "");
}

}  // namespace
