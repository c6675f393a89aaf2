/*
 * Gives the control tests a text control that needs no window: a buffer holds the text, the
 * control shows it through its view, and a mock canvas and stub services do the measuring. Tests
 * fill the buffer with set_text, place carets with select and may install a handler, whose
 * counters and lists then record what the control reports. Posted work runs at once, inside the
 * call that posts it. The clock and the command's run counter are static, so a value left by one
 * test is still there for the next.
 */
#pragma once

// A text control on a real buffer over the demo grammar, measured with the mock canvas, plus a
// small command that inserts its "characters" at every caret and a handler that tests steer.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "support/demo_grammar.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_services.h"
#include "vantrel/ui/text_command.h"
#include "vantrel/ui/text_view_services.h"
#include "vantrel/ui/vantrel_text_control.h"

class mock_view_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings&, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        // One font fills the main slot and each of the other slots, so text measures the same
        // whatever style it gets. The settings passed in are not read.
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        for (UnicodeFont*& f : style.layout.fonts) f = font;
        style.layout.tab_width = 40.0f;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

// Inserts the string member "characters" at every caret; does nothing without it. Its caption
// names the characters.
class test_insert_command : public text_command {
public:
    test_insert_command(vantrel_text_control* c, const char* name = "test_insert", bool keep_unchanged = false)
        : text_command(c), name_(name), keep_unchanged_(keep_unchanged) {}
    const char* name() const override { return name_; }
    const char* description(const value& args, inline_buffer& buf) override {
        const value* chars = nullptr;
        std::string caption = "Test Insert";
        if (args.get_member("characters", chars) && chars->is_string()) caption += " " + chars->as_string();
        // The extra char is for the closing zero; the second resize takes it out of the size
        // again. For "ab" the caption "Test Insert ab" has 14 characters, so the buffer is 15 long
        // while the zero is written and 14 on return. The result points into the caller's buffer
        // and lives no longer than that.
        buf.resize(caption.size() + 1);
        std::copy(caption.begin(), caption.end(), buf.data());
        buf.data()[caption.size()] = 0;
        buf.resize(caption.size());
        return buf.data();
    }
    bool is_enabled(const value& args) override {
        const value* flag = nullptr;
        return !(args.get_member("disabled", flag) && flag->as_bool());
    }
    void run_(const SP<TextBufferView>& view, const value& args) override {
        // Counted before the arguments are checked, so a run that inserts nothing counts too.
        ++runs;
        const value* chars = nullptr;
        if (!args.get_member("characters", chars) || !chars->is_string()) return;
        const std::u32string text = utf8_to_utf32(chars->as_string());
        const RegionSet sel = view->sel();
        // Goes from the last region to the first, because an insert shifts the text behind it:
        // with carets at 1 and 3 in "abcd", inserting "x" gives "abcxd" and then "axbcxd". This
        // relies on the regions being in ascending order. An empty selection makes no pass, since
        // i is tested before it is lowered.
        for (size_t i = sel.size(); i-- > 0;) view->buffer()->insertCharacters(sel[i].end(), text);
    }
    bool record_when_unchanged() override { return keep_unchanged_; }

    static inline int runs = 0;

private:
    const char* name_;
    bool keep_unchanged_;
};

// A handler whose answers the test sets.
class test_handler : public vantrel_text_control::handler {
public:
    explicit test_handler(int* deleted = nullptr) : deleted_(deleted) {}
    ~test_handler() override {
        // Shows a test when the handler is destroyed; the counter must outlive it.
        if (deleted_) ++*deleted_;
    }
    void add_commands(vantrel_text_control* c, std::vector<command*>& commands) override {
        for (auto& make : command_makers) commands.push_back(make(c));
    }
    void buffer_modified(vantrel_text_control*) override { ++modified; }
    void undo_group_closed(vantrel_text_control*) override { ++undo_groups; }
    std::pair<std::string, value> rewrite_command(vantrel_text_control*, substring name, const value& args) override {
        ++rewrites;
        return rewrite ? rewrite(name.str(), args) : std::pair<std::string, value>{};
    }
    void command_ran(vantrel_text_control*, substring name, const value&) override { ran.push_back(name.str()); }
    bool query_context(vantrel_text_control*, const binding_context_entry& query) override {
        asked.push_back(query.key.str());
        return context_answer;
    }

    std::vector<std::function<command*(vantrel_text_control*)>> command_makers;
    std::function<std::pair<std::string, value>(const std::string&, const value&)> rewrite;
    std::vector<std::string> ran, asked;
    int modified = 0, undo_groups = 0, rewrites = 0;
    bool context_answer = false;

private:
    int* deleted_;
};

struct text_control_fixture {
    explicit text_control_fixture(value::object_t view_settings = {}) {
        buffer->storage().setSyntax(make_demo_syntax());
        buffer->setClock([] { return clock_now; });
        make_control(std::move(view_settings));
    }

    void make_control(value::object_t view_settings = {}) {
        // The new control is built on the same buffer before the assignment releases the old one.
        // A handler installed on the old control is not carried over.
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        control->view()->setSettings(SP<settings>(new settings(value(std::move(view_settings)))));
    }

    void set_text(const std::u32string& text) {
        // Inserts at offset 0, so earlier text stays behind the new text. Clearing the undo
        // history keeps a test's first undo from taking the text out again.
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
    }
    // Replaces the selection by the regions, outside any undo edit.
    void select(std::vector<Region> regions) {
        RegionSet& sel = control->view()->mutableSel();
        sel.clear();
        for (const Region& r : regions) sel.add(r);
    }
    std::string text() { return utf32_to_utf8(buffer->allText()); }
    // Installs a handler that adds the test insert command, and returns it.
    test_handler* install_handler(std::function<command*(vantrel_text_control*)> maker = nullptr) {
        auto h = std::make_unique<test_handler>();
        if (maker) h->command_makers.push_back(std::move(maker));
        else h->command_makers.push_back([](vantrel_text_control* c) { return new test_insert_command(c); });
        // Taken before the move; afterwards the control owns the handler, and the pointer is good
        // only as long as it keeps it.
        test_handler* raw = h.get();
        control->setHandler(std::move(h));
        return raw;
    }

    // The buffer's clock for coalescing, in milliseconds; tests move it.
    static inline int64_t clock_now = 1000000;

    mock_view_services services;
    MockCanvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    // Declared last so that it is released first, while the canvas and services it was given by
    // raw pointer still exist.
    SP<vantrel_text_control> control;
};
