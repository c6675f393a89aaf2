// The command palette of a headless main window made with the addon factory and the program's
// pane services: which package, addon, syntax and snippet rows it lists and in which order, the
// keys beside them, arguments that survive quotes in paths, and running the chosen row.
#include "quillet_text/command_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/json.h"
#include "core/log.h"
#include "quillet_text/addon_factory.h"
#include "quillet_text/command_loader.h"
#include "quillet_text/quick_panel_command.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/text_sheet.h"
#include "tests/quillet_text/addon_window_fixture.h"
#include "tests/quillet_text/panel_parts.h"
#include "ui/key_binding.h"
#include "ui/window_event_handler.h"

namespace {

struct log_lines : log_listener {
    log_lines() { add_log_listener(this); }
    ~log_lines() override { remove_log_listener(this); }
    void log(const log_location&, const char* text) override { lines.emplace_back(text); }
    bool has(const std::string& line) const { return std::count(lines.begin(), lines.end(), line) > 0; }
    std::vector<std::string> lines;
};

// A window command that counts its runs and answers the test's states.
struct test_command : command {
    test_command(const char* n, bool enabled, bool visible) : n(n), enabled(enabled), visible(visible) {}
    const char* name() const override { return n; }
    void run(const value& args) override { runs.push_back(args); }
    bool is_enabled(const value&) override { return enabled; }
    bool is_visible(const value&) override { return visible; }
    const char* n;
    bool enabled, visible;
    std::vector<value> runs;
};

const char* const sym_syntax = "name: Sym\nfile_extensions: [sym]\nscope: source.sym\ncontexts:\n  main: []\n";
const char* const quote_path = "Packages/Sym/Q\"uo\\te.quillet-syntax";

class CommandPaletteTest : public addon_window_test::AddonWindowTest {
protected:
    CommandPaletteTest() {
        write("Packages/Sym/Sym.quillet-syntax", std::string("%YAML 1.2\n---\n") + sym_syntax);
        // No name: shown by its file's stem, quote and backslash included.
        write(quote_path, "%YAML 1.2\n---\nfile_extensions: [quo]\nscope: source.quo\ncontexts:\n  main: []\n");
        write("Packages/Sym/Secret.quillet-syntax",
              "%YAML 1.2\n---\nname: Secret\nhidden: true\nscope: source.secret\ncontexts:\n  main: []\n");
        write("Packages/Sym/fn.quillet-snippet",
              "<snippet><content>def $1</content><tabTrigger>fn</tabTrigger><scope>source.sym</scope>"
              "<description>Function</description></snippet>");
        write("Packages/Sym/other.quillet-snippet",
              "<snippet><content>x</content><scope>source.quo</scope><description>Elsewhere</description></snippet>");
        write("Packages/Sym/Main.quillet-commands", R"([
            {"caption": "Zed Enabled", "command": "test_enabled"},
            {"caption": "Disabled", "command": "test_disabled"},
            {"caption": "Hidden", "command": "test_hidden"},
            {"caption": "Nobody", "command": "no_such_command"},
            {"caption": "Same", "command": "test_enabled", "args": {"n": 1}},
            {"caption": "Same", "command": "test_enabled", "args": {"n": 2}}
        ])");
        write("work/code.sym", "code\n");
        start();
        env->snippetManager()->load();
        commands = std::make_unique<command_loader>(loader.get());
        EXPECT_TRUE(ui.run_until([&] { return !commands->loading() && env->snippetManager()->size() == 2; }));

        value keys;
        EXPECT_TRUE(parse_json(R"([
            {"keys": ["ctrl+alt+z"], "command": "test_enabled"},
            {"keys": ["ctrl+alt+w"], "command": "test_enabled", "args": {"n": 2},
             "context": [{"key": "overlay_visible", "operator": "equal", "operand": true}]},
            {"keys": ["ctrl+alt+y"], "command": "set_file_type", "args": {"syntax": "Packages/Sym/Sym.quillet-syntax"}}
        ])",
                               keys));
        load_binding_map_from_value(keys, bindings);

        make([this](edit_window_services& s, edit_window_parts& p) {
            s.palette_commands = commands.get();
            p.fill_pane_services = [this](edit_window& w, pane_services& ps) {
                edit_window* window = &w;
                ps.make_command_palette = [this, window] {
                    return SP<overlay_control>(new command_palette_overlay(
                        window, window->services().palette_commands, [window] { return query_field(*window); },
                        [this] { return &bindings; }));
                };
            };
        });
        for (test_command* c : {enabled, disabled, hidden}) window->commands().add(c);
    }
    ~CommandPaletteTest() override {
        host.reset();
        window = nullptr;
        commands.reset();
    }

    command_palette_overlay* palette() {
        return dynamic_cast<command_palette_overlay*>(window->find_overlay("command_palette"));
    }
    // Shows the palette and answers its captions in order.
    std::vector<std::string> captions() {
        window->show_overlay("command_palette", value());
        std::vector<std::string> out;
        for (const command_palette_row& r : palette()->rows()) out.push_back(r.caption);
        return out;
    }
    std::string hint_of(const std::string& caption) {
        auto* source = dynamic_cast<quick_panel_source*>(palette()->window()->source().get());
        const std::vector<command_palette_row>& rows = palette()->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].caption == caption) return i < source->right_texts.size() ? source->right_texts[i] : "?";
        return "missing";
    }
    std::string hint_at(size_t i) {
        auto* source = dynamic_cast<quick_panel_source*>(palette()->window()->source().get());
        return i < source->right_texts.size() ? source->right_texts[i] : "?";
    }
    const command_palette_row* row(const std::string& caption) {
        for (const command_palette_row& r : palette()->rows())
            if (r.caption == caption) return &r;
        return nullptr;
    }
    void focus_code() {
        auto* s = dynamic_cast<text_sheet*>(window->open_file((dir / "work/code.sym"), -1, 0));
        ASSERT_TRUE(s);
        ASSERT_TRUE(ui.run_until([s] { return !s->is_loading(); }));
        s->buffer()->storage().setSyntax(env->syntaxLoader()->getSyntax("Packages/Sym/Sym.quillet-syntax"));
        control::focus(s->text_control());
    }

    binding_map bindings;
    std::unique_ptr<command_loader> commands;
    test_command* enabled = new test_command("test_enabled", true, true);
    test_command* disabled = new test_command("test_disabled", false, true);
    test_command* hidden = new test_command("test_hidden", true, false);
};

TEST_F(CommandPaletteTest, ListsWhatCanRunNowSortedByCaptionStably) {
    const std::vector<std::string> shown = captions();
    // Disabled, hidden and unknown commands are left out, and so is the build addon's entry
    // for a command nobody has; equal captions keep their load order.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Disabled"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Hidden"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Nobody"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Build: New Build System"), 0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    ASSERT_EQ(std::count(shown.begin(), shown.end(), "Same"), 2);
    const auto same = std::find(shown.begin(), shown.end(), "Same") - shown.begin();
    EXPECT_EQ(palette()->rows()[size_t(same)].command, R"(test_enabled {"n": 1})");
    EXPECT_EQ(palette()->rows()[size_t(same) + 1].command, R"(test_enabled {"n": 2})");
    // Outside a text control there are no syntax or snippet rows.
    for (const std::string& c : shown) {
        EXPECT_FALSE(c.starts_with("Set Syntax: ")) << c;
        EXPECT_FALSE(c.starts_with("Snippet: ")) << c;
    }
    // Keys: the context-free binding; a binding with conditions when there is no other.
    EXPECT_EQ(hint_of("Zed Enabled"), "Ctrl+Alt+Z");
    EXPECT_EQ(hint_at(size_t(same)), "");
    EXPECT_EQ(hint_at(size_t(same) + 1), "Ctrl+Alt+W");
    palette()->overlay_handler->hide_overlay();

    // Enabled later: listed at the next showing.
    disabled->enabled = true;
    const std::vector<std::string> again = captions();
    EXPECT_EQ(std::count(again.begin(), again.end(), "Disabled"), 1);
}

TEST_F(CommandPaletteTest, ATextViewAddsSyntaxesAndTheSnippetsAtTheCaret) {
    focus_code();
    captions();
    const command_palette_row* sym = row("Set Syntax: Sym");
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->command, R"(set_file_type {"syntax": "Packages/Sym/Sym.quillet-syntax"})");
    EXPECT_EQ(hint_of("Set Syntax: Sym"), "Ctrl+Alt+Y");
    EXPECT_FALSE(row("Set Syntax: Secret"));
    // A quote and a backslash in the path stay inside the argument.
    const command_palette_row* quoted = row("Set Syntax: Q\"uo\\te");
    ASSERT_TRUE(quoted);
    substring name;
    value args;
    ASSERT_TRUE(parse_command(substring(quoted->command), name, args));
    const value* syntax = nullptr;
    ASSERT_TRUE(args.get_member("syntax", syntax) && syntax->is_string());
    EXPECT_EQ(syntax->as_string(), quote_path);
    // Only the snippet of the caret's scope, its trigger on the right.
    ASSERT_TRUE(row("Snippet: Function"));
    EXPECT_EQ(hint_of("Snippet: Function"), "fn,tab");
    EXPECT_FALSE(row("Snippet: Elsewhere"));
}

TEST_F(CommandPaletteTest, TheChosenRowRunsAfterThePanelHasGoneAndIsLogged) {
    log_lines log;
    command_logging = true;
    window->show_overlay("command_palette", value());
    palette()->window()->set_text("zed");
    filter_window* w = palette()->window();
    w->commit(true);
    EXPECT_FALSE(palette()->parent);
    EXPECT_TRUE(enabled->runs.empty());
    ui.drain();
    command_logging = false;
    ASSERT_EQ(enabled->runs.size(), 1u);
    EXPECT_TRUE(log.has("command: test_enabled"));

    // Reopened, it starts from the last query, all of it selected.
    window->show_overlay("command_palette", value());
    EXPECT_EQ(palette()->window()->query(), "zed");
    palette()->window()->cancel();
    ui.drain();
    EXPECT_EQ(enabled->runs.size(), 1u);

    run_palette_command(*window, "test_enabled {oops");
    EXPECT_TRUE(log.has("Unable to parse command: test_enabled {oops"));
    EXPECT_EQ(enabled->runs.size(), 1u);
}

}  // namespace
