// Goto anything in a headless main window made with the addon factory, over real text sheets, a
// real folder and a small grammar whose preference files mark symbols: the symbol lists and
// their transformations, the candidate files in their order, the ":" "@" and "#" parts, Enter,
// Escape back to the exact selection, and the choices kept in the window state.
#include "quillet_text/goto_anything_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/utf.h"
#include "px/keys.h"
#include "quillet_text/addon_factory.h"
#include "quillet_text/find_addon.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/goto_anything_addon.h"
#include "quillet_text/quick_panel_command.h"
#include "quillet_text/symbol_parser.h"
#include "quillet_text/text_sheet.h"
#include "tests/quillet_text/addon_window_fixture.h"
#include "tests/quillet_text/panel_parts.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

// Functions and classes are symbols; names starting with X vanish; "_" functions are hidden;
// tags are listed only with the bool true, which hides them.
const char* const grammar = R"(%YAML 1.2
---
name: Sym
file_extensions: [sym]
scope: source.sym
contexts:
  main:
    - match: '\b(def)\s+(_\w+)'
      captures:
        1: keyword.sym
        2: entity.name.function.secret.sym
    - match: '\b(def)\s+(\w+)'
      captures:
        1: keyword.sym
        2: entity.name.function.sym
    - match: '\b(class)\s+(\w+)(\.)(\w+)'
      captures:
        1: keyword.sym
        2: entity.name.class.sym
        3: entity.name.class.dot.sym
        4: entity.name.class.sym
    - match: '\b(class)\s+(\w+)'
      captures:
        1: keyword.sym
        2: entity.name.class.sym
    - match: '<(\w+)>'
      captures:
        1: entity.name.tag.sym
)";

std::string preference(const std::string& scope, const std::string& settings) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>scope</key><string>)" + scope +
           "</string><key>settings</key><dict>" + settings + "</dict></dict></plist>";
}

const char* const sym_path = "Packages/Sym/Sym.quillet-syntax";

struct log_lines : log_listener {
    log_lines() { add_log_listener(this); }
    ~log_lines() override { remove_log_listener(this); }
    void log(const log_location&, const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

class GotoAnythingTest : public addon_window_test::AddonWindowTest {
protected:
    GotoAnythingTest() {
        write(sym_path, grammar);
        write("Packages/Sym/Functions.tmPreferences",
              preference("source.sym entity.name.function",
                         "<key>showInSymbolList</key><integer>1</integer>"
                         "<key>showInIndexedSymbolList</key><string>1</string>"
                         "<key>symbolTransformation</key><string>s/^/fn /;</string>"
                         "<key>symbolIndexTransformation</key><string>/^(.*)$/ \t$1  /</string>"));
        write("Packages/Sym/Classes.tmPreferences",
              preference("source.sym entity.name.class",
                         "<key>showInSymbolList</key><string>1</string>"
                         "<key>showInIndexedSymbolList</key><integer>1</integer>"
                         // The second expression does not compile: the first still applies.
                         "<key>symbolTransformation</key><string>/^X.*//; /(/oops/</string>"
                         "<key>symbolIndexTransformation</key><string>/^(.*)$/renamed/</string>"));
        write("Packages/Sym/Dot.tmPreferences",
              preference("source.sym entity.name.class.dot", "<key>showInSymbolList</key><integer>1</integer>"));
        write("Packages/Sym/Secret.tmPreferences",
              preference("source.sym entity.name.function.secret",
                         "<key>showInSymbolList</key><string>0</string>"
                         "<key>showInIndexedSymbolList</key><integer>0</integer>"));
        write("Packages/Sym/Tags.tmPreferences",
              preference("source.sym entity.name.tag", "<key>showInSymbolList</key><true/>"));
        start();
    }

    void make_window() {
        make();
        addon = dynamic_cast<goto_anything_addon*>(window->find_addon(typeid(goto_anything_addon)));
    }

    SP<TextBuffer> sym_buffer(const std::string& text) {
        SP<TextBuffer> b = env->createBuffer();
        b->storage().setSyntax(env->syntaxLoader()->getSyntax(sym_path));
        b->insertCharacters(0, utf8_to_utf32(text), true);
        return b;
    }

    // Opens the file of the work folder for good, loaded, with the grammar when it is a .sym file.
    text_sheet* open(const std::string& name) {
        auto* s = dynamic_cast<text_sheet*>(window->open_file((dir / ("work/" + name)), -1, 0));
        EXPECT_TRUE(s);
        if (!s) return nullptr;
        EXPECT_TRUE(ui.run_until([s] { return !s->is_loading(); }));
        if (name.ends_with(".sym")) s->buffer()->storage().setSyntax(env->syntaxLoader()->getSyntax(sym_path));
        return s;
    }
    void add_work_folder() {
        window->add_folder((dir / "work"), false);
        ASSERT_TRUE(ui.run_until([&] { return window->folders()->pending_loads() == 0 && window->has_folders(); }));
    }

    goto_anything_overlay* overlay() { return dynamic_cast<goto_anything_overlay*>(window->find_overlay("goto")); }
    void show(const std::string& text, bool show_files = false) {
        value::object_t args{{"overlay", value("goto")}};
        if (!text.empty()) args["text"] = value(text);
        if (show_files) args["show_files"] = value(true);
        window->show_overlay("goto", value(std::move(args)));
        ASSERT_TRUE(overlay() && overlay()->window());
    }
    void type(const std::string& text) { overlay()->window()->set_text(substring(text)); }
    void press(int32_t key) {
        px_event e = panel_test::key(key);
        std::vector<SP<control>> chain;
        window->collect_focus_chain(chain);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if ((*it)->preview_message(msg_key, &e)) return;
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const file_row& r : overlay()->file_rows()) out.push_back(r.label.str());
        return out;
    }
    std::string active_name() {
        sheet* s = window->sheets()->active_sheet(true);
        return s ? std::filesystem::path(s->file_path()).filename() : "";
    }
    // Row and column of the active sheet's first caret.
    std::pair<int32_t, int32_t> caret() {
        TextBufferView* v = sheet_text_view(window->sheets()->active_sheet(true));
        int32_t row = -1, column = -1;
        if (v && v->sel().size()) v->buffer()->rowcol(v->sel()[0].b, row, column);
        return {row, column};
    }
    std::string selected_text() {
        TextBufferView* v = sheet_text_view(window->sheets()->active_sheet(true));
        if (!v || v->sel().empty()) return "";
        return utf32_to_utf8(v->buffer()->substr(v->sel()[0]));
    }

    goto_anything_addon* addon = nullptr;
};

std::string json_text(const value& v) {
    inline_buffer out;
    write_json(v, out);
    return std::string(out.data(), out.size());
}

std::vector<std::string> names(const std::vector<symbol_entry>& symbols) {
    std::vector<std::string> out;
    for (const symbol_entry& e : symbols) out.push_back(e.name);
    return out;
}

TEST_F(GotoAnythingTest, SymbolsFollowThePreferenceFilesAndTheirTransformations) {
    log_lines log;
    //                                  0         1         2         3         4         5
    //                                  0123456789012345678901234567890123456789012345678901234
    SP<TextBuffer> b = sym_buffer("def alpha\nclass Xgone\ndef _hidden\nclass Outer.Inner\n<tag>\nclass Beta\n");
    symbol_parser parser(*env->metaInfoManager());
    const std::vector<symbol_entry> list = extract_symbols(*b, parser);
    // "1" as text counts as 1; "0" and true hide; neighbouring shown runs join into one symbol
    // named by all of it and transformed by its first scope's list.
    EXPECT_EQ(names(list), (std::vector<std::string>{"fn alpha", "Outer.Inner", "Beta"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].region.a, 4);
    EXPECT_EQ(list[0].region.b, 9);
    EXPECT_EQ(list[1].region.a, 40);
    EXPECT_EQ(list[1].region.b, 51);
    bool logged = false;
    for (const std::string& line : log.lines) logged |= line.starts_with("regex error: ");
    EXPECT_TRUE(logged);

    std::vector<symbol_entry> indexed{{Region(0, 0), "stale"}};
    extract_index_symbols(*b, parser, indexed);
    // Trimmed of blanks and tabs, placed where the name starts; a rewritten name keeps the run's
    // start.
    ASSERT_EQ(names(indexed), (std::vector<std::string>{"alpha", "renamed", "renamed", "renamed"}));
    EXPECT_EQ(indexed[0].region.a, 4);
    EXPECT_EQ(indexed[1].region.a, 16);

    EXPECT_TRUE(buffer_symbols(*env->createBuffer(), *env->metaInfoManager()).empty());
}

TEST_F(GotoAnythingTest, GotoLineParsesLikeTheUserTypesIt) {
    struct c {
        const char* text;
        int32_t line, column;
    } cases[] = {{"12", 12, 1}, {"12:5", 12, 5}, {" +3:x", 3, 0}, {"0", 0, 1}, {"x", 0, 1}, {"-4", -4, 1}};
    for (const c& t : cases) {
        int32_t line = 99, column = 99;
        parse_goto_line(t.text, line, column);
        EXPECT_EQ(line, t.line) << t.text;
        EXPECT_EQ(column, t.column) << t.text;
    }
}

class GotoWindowTest : public GotoAnythingTest {
protected:
    GotoWindowTest() {
        std::string lines;
        for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + " of the notes\n";
        write("work/notes.txt", lines);
        write("work/code.sym", "def alpha\nclass Beta\ndef gamma\nwords and Words, wordy.words\n");
        write("work/sub/readme.md", "readme\n");
        make_window();
    }
};

TEST_F(GotoWindowTest, CandidatesListRecentSheetsFirstThenTheFolderFiles) {
    write("work/other.txt", "x\n");
    write("elsewhere.txt", "e\n");
    open("notes.txt");
    open("code.sym");
    ASSERT_TRUE(window->open_file((dir / "elsewhere.txt"), -1, 0));
    // Used last to first: elsewhere (current), code, notes.
    show("", true);
    EXPECT_EQ(labels(),
              (std::vector<std::string>{(dir / "work/code.sym"), (dir / "work/notes.txt"), (dir / "elsewhere.txt")}));
    press(px_key_escape);

    add_work_folder();
    show("", true);
    // Open files of the folder take its relative label at their place; the others follow.
    const std::vector<std::string> got = labels();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "code.sym");
    EXPECT_EQ(got[1], "notes.txt");
    EXPECT_EQ(got[2], (dir / "elsewhere.txt"));
    std::vector<std::string> rest(got.begin() + 3, got.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"other.txt", "sub/readme.md"}));
}

TEST_F(GotoWindowTest, AFileQueryPreviewsAndEnterOpensItForGood) {
    add_work_folder();
    open("notes.txt");
    show("", true);
    type("readm");
    EXPECT_EQ(active_name(), "readme.md");
    EXPECT_TRUE(window->sheets()->is_transient(window->sheets()->active_sheet(true)));
    press(px_key_enter);
    EXPECT_FALSE(window->find_overlay("goto")->parent);
    EXPECT_EQ(active_name(), "readme.md");
    EXPECT_FALSE(window->sheets()->is_transient(window->sheets()->active_sheet(true)));
    // The choice is remembered for the query and kept in the window state.
    value::object_t state;
    addon->write_state(state);
    EXPECT_NE(json_text(state["select_file"]).find("readm"), std::string::npos);
}

TEST_F(GotoWindowTest, RightOpensThePreviewedFileForGoodAndTheOverlayStays) {
    add_work_folder();
    open("notes.txt");
    show("", true);
    type("readm");
    ASSERT_TRUE(window->sheets()->is_transient(window->sheets()->active_sheet(true)));
    const int32_t sheets_before = window->sheets()->sheet_count();  // a preview is not counted
    press(px_key_right);
    EXPECT_TRUE(window->find_overlay("goto")->parent);
    EXPECT_EQ(active_name(), "readme.md");
    SP<sheet> readme(window->sheets()->active_sheet(true));
    EXPECT_FALSE(window->sheets()->is_transient(readme.get()));
    // The same through the command, as a key binding runs it; by characters backward is not taken.
    filter_window* w = overlay()->window();
    command* move = nullptr;
    std::vector<command*> commands;
    w->add_commands(commands);
    for (command* c : commands)
        if (std::string(c->name()) == "move") move = c;
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->is_enabled(value(value::object_t{{"by", value("characters")}, {"forward", value(true)}})));
    EXPECT_FALSE(move->is_enabled(value(value::object_t{{"by", value("characters")}, {"forward", value(false)}})));
    EXPECT_FALSE(move->is_enabled(value(value::object_t{{"by", value("words")}, {"forward", value(true)}})));
    for (command* c : commands) delete c;
    // Escape goes back to where the overlay started; the file opened for good stays open.
    press(px_key_escape);
    EXPECT_EQ(active_name(), "notes.txt");
    EXPECT_EQ(window->sheets()->sheet_count(), sheets_before + 1);
    EXPECT_FALSE(window->sheets()->is_transient(readme.get()));
}

TEST_F(GotoWindowTest, TheLinePartMovesTheCaretOfTheCurrentFile) {
    open("notes.txt");
    struct c {
        const char* text;
        int32_t row, column;
    } cases[] = {{":12", 11, 0}, {":12:5", 11, 4}, {":0", 0, 0}, {":x", 0, 0}, {":999", 30, 0}};
    for (const c& t : cases) {
        show(t.text);
        EXPECT_EQ(caret(), std::make_pair(t.row, t.column)) << t.text;
        press(px_key_enter);
        EXPECT_EQ(caret(), std::make_pair(t.row, t.column)) << t.text;
    }
    // An empty line part moves nothing.
    show(":");
    EXPECT_EQ(caret(), std::make_pair(30, 0));
    press(px_key_escape);
}

TEST_F(GotoWindowTest, SymbolsOfTheFileAreListedAndSelected) {
    text_sheet* code = open("code.sym");
    // The caret in "gamma"'s line: with no query its symbol is the selected row.
    TextBufferView* v = code->view();
    v->mutableSel().clear();
    v->mutableSel().add(Region(27, 27));
    show("@");
    EXPECT_EQ(selected_text(), "gamma");
    type("@bet");
    EXPECT_TRUE(control::is_focused(overlay()->window()->input()));
    EXPECT_EQ(selected_text(), "Beta");
    press(px_key_enter);
    EXPECT_FALSE(window->find_overlay("goto")->parent);
    EXPECT_EQ(selected_text(), "Beta");

    // A file query then "@": the best file is previewed and its symbols listed.
    open("notes.txt");
    add_work_folder();
    show("", true);
    EXPECT_TRUE(control::is_focused(overlay()->window()->input()));
    type("code");
    EXPECT_TRUE(control::is_focused(overlay()->window()->input()));
    type("code@alp");
    EXPECT_TRUE(control::is_focused(overlay()->window()->input()));
    EXPECT_EQ(active_name(), "code.sym");
    EXPECT_EQ(selected_text(), "alpha");
    press(px_key_escape);
    EXPECT_FALSE(window->find_overlay("goto")->parent);
    EXPECT_EQ(active_name(), "notes.txt");
}

TEST_F(GotoWindowTest, WordsAreFoundWithCaseAndTheTextBecomesTheFindText) {
    std::vector<std::string> found;
    // The addon hands "#" searches to whoever keeps the find text.
    SP<goto_anything_addon> own(new goto_anything_addon(
        window.get(), [this] { return query_field(*window); }, [&](const std::string& t) { found.push_back(t); }));
    own->set_find_text("words");
    EXPECT_EQ(found, (std::vector<std::string>{"words"}));

    open("code.sym");
    show("#");
    EXPECT_EQ(overlay()->window()->table()->current_row(), -1);
    // The listed word is searched with its case.
    for (const char* query : {"#Words", "#words"}) {
        type(query);
        filter_window* w = overlay()->window();
        ASSERT_GE(w->table()->current_row(), 0);
        const std::string listed = w->source()->item(w->source()->row_at(w->table()->current_row()).item).text.str();
        EXPECT_EQ(selected_text(), listed) << query;
    }
    // A separator after the word: searched together, literally, not as a whole word.
    type("#wordy.");
    EXPECT_EQ(selected_text(), "wordy.");
    const Region found_at = sheet_text_view(window->sheets()->active_sheet(true))->sel()[0];
    EXPECT_EQ(found_at.begin(), 48);
    // The window's own goto addon hands it to the window's find addon, for find next.
    auto* finder = dynamic_cast<find_addon*>(window->addons()[0].get());
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->state().utf8_find_text(), "wordy.");
    press(px_key_escape);
}

TEST_F(GotoWindowTest, EscapePutsBackTheSheetAndItsExactSelection) {
    add_work_folder();
    text_sheet* notes = open("notes.txt");
    RegionSet& sel = notes->view()->mutableSel();
    sel.clear();
    sel.add(Region(30, 20));
    sel.add(Region(5, 8));
    const std::vector<Region> before = notes->view()->sel().regions();
    show("", true);
    type("code");
    EXPECT_EQ(active_name(), "code.sym");
    type("readme");
    EXPECT_EQ(active_name(), "readme.md");
    type("notes:3");
    EXPECT_EQ(caret().first, 2);
    press(px_key_escape);
    EXPECT_FALSE(window->find_overlay("goto")->parent);
    EXPECT_EQ(window->sheets()->active_sheet(true), notes);
    const std::vector<Region>& after = notes->view()->sel().regions();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].a, before[i].a);
        EXPECT_EQ(after[i].b, before[i].b);
    }
    // The previews did not change the order of last use.
    EXPECT_EQ(window->sheets()->recent().front().get(), notes);
}

TEST_F(GotoWindowTest, TheHistoryReadsTheOlderKeyAndWritesTheNewOne) {
    value older;
    ASSERT_TRUE(parse_json(
        R"({"select_in_project": {"width": 1, "height": 2, "selected_items": [["no", "notes.txt"]]}})", older));
    addon->read_state(older);
    value::object_t state;
    addon->write_state(state);
    EXPECT_EQ(state.count("select_in_project"), 0u);
    EXPECT_NE(json_text(state["select_file"]).find("notes.txt"), std::string::npos);
}

}  // namespace
