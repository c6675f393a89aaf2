// The menu delegate over a test window on the headless back end: which command runs and which one
// a menu item shows (innermost enabled control, then the application), captions, states and the
// key chords of the window's bindings with their "panel" gate.
#include "quillet_text/menu_delegate.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "quillet_text/app_extensions.h"
#include "ui/control.h"
#include "ui/key_binding.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// Drives a quillet_menu_delegate by item text and compares what ran, or what the item reports,
// with expected results. Fake commands sit in three places: inner, the control that gets the
// focus; outer, the window's root; and the window list, which stands for the application. A fake
// that runs appends its place and its formatted text to the fixture's ran list, so one list shows
// both the choice and the order. Tests add commands, call open, and then flip flags on the raw
// pointers that add returned.
class fake_command : public command {
public:
    fake_command(std::string name, std::string who) : name_(std::move(name)), who_(std::move(who)) {}
    const char* name() const override { return name_.c_str(); }
    const char* description(const value& args, inline_buffer& buf) override {
        // An empty caption is not the same as no caption: a set but empty string is returned as it
        // is, while an unset one falls back to the base class's text.
        if (!caption) return command::description(args, buf);
        return caption->c_str();
    }
    void run(const value& args) override {
        inline_buffer text;
        // Without arguments the entry ends at the name: "outer act", but "inner act {"n": 1}" when
        // arguments were passed.
        ran->push_back(who_ + " " + format_command(substring(name_), args, text).str());
    }
    bool is_enabled(const value&) override { return enabled; }
    bool is_visible(const value&) override { return visible; }
    bool is_checked(const value&) override { return checked; }

    // Must be set before run, which dereferences it unchecked; both add functions of the fixture
    // do so.
    std::vector<std::string>* ran = nullptr;
    std::optional<std::string> caption;
    bool enabled = true, visible = true, checked = false;

private:
    std::string name_, who_;
};

// Its command map owns the commands once it asked for them.
class command_control : public control {
public:
    // Deletes the commands if add_commands was never called. After the hand-over a delete here
    // would free them a second time.
    ~command_control() override {
        if (!handed)
            for (fake_command* c : commands) delete c;
    }
    // The pointers also stay in this list after the hand-over, so a test can go on changing a
    // command's flags through them.
    void add_commands(std::vector<command*>& out) override {
        out.insert(out.end(), commands.begin(), commands.end());
        handed = true;
    }
    bool accepts_focus() override { return true; }
    bool query_context(const binding_context_entry& q) override {
        // The operator and the operand are ignored, so a condition on "console" gets the same
        // answer as one on another panel.
        if (q.key == substring("panel")) return panel_holds;
        return control::query_context(q);
    }
    std::vector<fake_command*> commands;
    bool handed = false;
    bool panel_holds = true;
};

class test_window_list : public app_window_list {
public:
    void command_line_received(size_t, const char*, std::function<void()>) override {}
    void set_theme(const SP<theme>&) override {}
    bool load_session(const value&, const value&) override { return false; }
    void new_window() override {}
    void apply_command_line(const command_line_options&) override {}
    // Returns the first command of that name even when it is disabled, so it is left to the
    // delegate to refuse it. An unknown name gives null.
    command* find_app_command(substring name) override {
        for (auto& c : commands)
            if (substring(c->name()) == name) return c.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<fake_command>> commands;
};

struct menu_delegate_test : ::testing::Test {
    void SetUp() override {
        px_headless_install();
        outer = new command_control();
        inner = new command_control();
        control::add_child(outer.get(), inner.get());
    }
    void TearDown() override {
        px_headless_uninstall();
        delete window;
    }

    // Commands are gathered on the first look-up, so they are added before the window opens.
    fake_command* add(command_control* to, const char* name, const char* who) {
        to->commands.push_back(new fake_command(name, who));
        to->commands.back()->ran = &ran;
        return to->commands.back();
    }
    fake_command* add(test_window_list* to, const char* name, const char* who) {
        to->commands.push_back(std::make_unique<fake_command>(name, who));
        to->commands.back()->ran = &ran;
        return to->commands.back().get();
    }
    px_window* open() {
        window = factory.create_window(400, 300, "test", 0, outer.get());
        // An EXPECT rather than an ASSERT, because a fatal assertion cannot be used in a function
        // that returns a value; the return below copes with a null window.
        EXPECT_TRUE(window);
        // The focus decides which control is innermost. With inner focused, look-ups start there
        // and go outwards to outer.
        control::focus(inner.get());
        return window ? window->platform_window() : nullptr;
    }
    px_menu_item_info update(const char* text, px_window* w, const char* caption = "") {
        px_menu_item_info info;
        info.caption = caption;
        // A member and not a local, so that a caption the delegate builds in it outlives this
        // call. Read a returned caption before the next update, which clears the string.
        scratch.clear();
        delegate.update(text, w, &info, scratch);
        return info;
    }
    static void load_bindings(binding_map& map, const char* json) {
        value v;
        // A failure leaves this helper but not the calling test, which then goes on with a map
        // that was not loaded.
        ASSERT_TRUE(parse_json(substring(json), v));
        load_binding_map_from_value(v, map);
    }

    default_window_factory factory;
    SP<command_control> outer, inner;
    window_impl* window = nullptr;
    test_window_list windows;
    binding_map app_bindings;
    // Declared after the two members it is built from. The key chord test fills app_bindings later
    // and the delegate still finds the binding, so it works on this very map.
    quillet_menu_delegate delegate{windows, app_bindings};
    std::vector<std::string> ran;
    std::string scratch;
};

TEST_F(menu_delegate_test, run_offers_the_innermost_control_then_outer_ones_then_the_application) {
    fake_command* in = add(inner.get(), "act", "inner");
    add(outer.get(), "act", "outer");
    add(&windows, "act", "app");
    fake_command* app_only = add(&windows, "app_only", "app");
    px_window* w = open();

    // inner and outer and the application all know "act"; the enabled inner one takes it and the
    // other two stay silent.
    delegate.run("act {\"n\": 1}", w);
    in->enabled = false;
    delegate.run("act", w);
    delegate.run("app_only", w);
    app_only->enabled = false;
    delegate.run("app_only", w);
    // Without a window only the application is asked; text that does not parse runs nothing.
    delegate.run("act", nullptr);
    delegate.run("act {", w);
    delegate.run("", w);
    delegate.run("nobody_knows", w);
    // Eight calls leave four entries: the disabled "app_only", the unclosed brace, the empty text
    // and the unknown name add nothing.
    EXPECT_EQ(ran, (std::vector<std::string>{"inner act {\"n\": 1}", "outer act", "app app_only", "app act"}));
}

TEST_F(menu_delegate_test, update_reports_the_innermost_enabled_candidate_else_the_innermost) {
    fake_command* in = add(inner.get(), "act", "inner");
    fake_command* out = add(outer.get(), "act", "outer");
    fake_command* app = add(&windows, "act", "app");
    in->caption = "Inner";
    out->caption = "Outer";
    app->caption = "App";
    px_window* w = open();

    struct step {
        bool inner_on, outer_on, app_on;
        const char* caption;
        uint8_t enabled;
    };
    // The fourth step is the fallback: with all three off, the item shows "Inner" with enabled 0,
    // not the application's caption. The fifth goes back to inner alone, so an earlier answer must
    // not stick.
    const step steps[] = {
        {true, true, true, "Inner", 1},    {false, true, true, "Outer", 1},  {false, false, true, "App", 1},
        {false, false, false, "Inner", 0}, {true, false, false, "Inner", 1},
    };
    for (const step& s : steps) {
        in->enabled = s.inner_on;
        out->enabled = s.outer_on;
        app->enabled = s.app_on;
        px_menu_item_info info = update("act", w);
        EXPECT_STREQ(info.caption, s.caption);
        EXPECT_EQ(info.enabled, s.enabled) << s.caption;
    }
    // The chosen command's own tests decide visibility and the check mark.
    out->enabled = true;
    // The loop's last step left inner on and the other two off, so both flags have to change for
    // outer to be chosen. The application's command is still off, yet its caption is expected
    // below when there is no window.
    in->enabled = false;
    out->visible = false;
    out->checked = true;
    px_menu_item_info info = update("act", w);
    EXPECT_EQ(info.visible, 0);
    EXPECT_EQ(info.checked, 1);
    // Without a window the application's command answers.
    EXPECT_STREQ(update("act", nullptr).caption, "App");
}

TEST_F(menu_delegate_test, update_captions_and_hides_by_the_rules_for_unclaimed_and_broken_items) {
    // A history entry that does not exist: the window's command hides it and gives no caption.
    fake_command* recent = add(outer.get(), "open_recent_file", "outer");
    // Set but empty, so description returns "" and does not fall back to the base class's text.
    recent->caption = "";
    recent->visible = false;
    add(inner.get(), "named", "inner")->caption = "From Command";
    px_window* w = open();

    struct item {
        const char* text;
        const char* own_caption;
        const char* caption;
        uint8_t enabled, visible;
    };
    // For a name nobody claims, a numeric index hides the item, be it 2 or 2.5, while the string
    // "2" does not. An item's own caption wins over the command's and over the one made from the
    // name, but text that does not parse replaces even "Kept" and hides the item.
    const item items[] = {
        {"open_recent_file {\"index\": 3}", "", "", 1, 0},
        {"frob_the_widget", "", "Frob The Widget", 0, 1},
        {"frob_the_widget {\"index\": 2}", "", "Frob The Widget", 0, 0},
        {"frob_the_widget {\"index\": 2.5}", "", "Frob The Widget", 0, 0},
        {"frob_the_widget {\"index\": \"2\"}", "", "Frob The Widget", 0, 1},
        {"named", "Mine", "Mine", 1, 1},
        {"named", "", "From Command", 1, 1},
        {"frob_the_widget", "Kept", "Kept", 0, 1},
        {"broken {", "Kept", "broken {", 0, 0},
    };
    for (const item& it : items) {
        SCOPED_TRACE(it.text);
        px_menu_item_info info = update(it.text, w, it.own_caption);
        EXPECT_STREQ(info.caption, it.caption);
        EXPECT_EQ(info.enabled, it.enabled);
        EXPECT_EQ(info.visible, it.visible);
        // Neither the window nor the application has a binding in this test, so no row may report
        // a chord.
        EXPECT_TRUE(info.key_chords.empty());
    }
}

TEST_F(menu_delegate_test, key_chords_come_from_the_windows_map_and_a_failing_panel_condition_hides_them) {
    add(inner.get(), "show_panel", "inner");
    add(inner.get(), "plain", "inner");
    binding_map window_bindings;
    load_bindings(window_bindings, R"([
        {"keys": ["ctrl+k", "ctrl+b"], "command": "show_panel {\"panel\": \"console\"}",
         "context": [{"key": "panel", "operand": "console"}, {"key": "selector", "operand": "source"}]},
        {"keys": ["f7"], "command": "plain"}
    ])");
    load_bindings(app_bindings, R"([{"keys": ["f8"], "command": "plain"}])");
    px_window* w = open();
    // Taken from the loaded binding instead of being typed again, because chords are looked up by
    // exact text. The pointer is good while window_bindings lives unchanged.
    const char* panel_item = window_bindings.bindings()[0].command;

    // The window has no map of its own: the application's.
    EXPECT_EQ(update("plain", w).key_chords.size(), 1u);
    // app_bindings holds nothing but "plain", so this item has a command but no chord yet.
    EXPECT_EQ(update(panel_item, w).key_chords.size(), 0u);

    window->set_binding_source(&window_bindings);
    px_menu_item_info info = update(panel_item, w);
    ASSERT_EQ(info.key_chords.size(), 2u);  // the "selector" condition is not asked here
    EXPECT_EQ(info.key_chords[0].modifiers, window_bindings.bindings()[0].keys[0].modifiers);
    EXPECT_EQ(info.key_chords[1].key_code, window_bindings.bindings()[0].keys[1].key_code);
    // The key must be that of f7 from the window's map; the application's f8 for the same command
    // no longer counts.
    EXPECT_EQ(update("plain", w).key_chords[0].key_code, window_bindings.bindings()[1].keys[0].key_code);

    // inner has the focus and still answers true, so a true answer from the focused control is not
    // enough to keep the chords.
    outer->panel_holds = false;
    info = update(panel_item, w);
    EXPECT_TRUE(info.key_chords.empty());
    // The condition takes away the chords alone; the item itself stays enabled.
    EXPECT_EQ(info.enabled, 1);
    EXPECT_EQ(update("plain", w).key_chords.size(), 1u);
    // An item's text must match the binding's byte for byte.
    outer->panel_holds = true;
    EXPECT_TRUE(update("show_panel {\"panel\": \"output\"}", w).key_chords.empty());
}

}  // namespace
