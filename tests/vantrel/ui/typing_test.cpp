#include <gtest/gtest.h>

#include <memory>

#include "core/json.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "edit_fixture.h"
#include "px/headless/headless.h"
#include "px/keys.h"
#include "ui/key_binding.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// The text control inside a headless window with key bindings, beside a second control that can
// take the focus away.
struct Typing : edit_fixture, testing::Test {
    void SetUp() override {
        set_test_time_us(int64_t(700000000) * 1000000);
        px_headless_install();
        factory = std::make_unique<default_window_factory>();
        root = SP<::control>(new ::control);
        other = SP<::control>(new ::control);
        control->frame = {0, 0, 200, 100};
        other->frame = {200, 0, 300, 100};
        ::control::add_child(root.get(), control.get());
        ::control::add_child(root.get(), other.get());
        root->focused_child = control.get();
        window.reset(factory->create_window(nullptr, 300, 100, "typing", 0, root.get()));
        ASSERT_TRUE(window);
        pw = window->platform_window();
        window->set_binding_source(&keys);
    }
    void TearDown() override {
        window.reset();
        root = other = nullptr;
        factory.reset();
        px_headless_uninstall();
        px_ui_work_queue()->clear();
        clear_test_time();
    }

    void bind(const char* json) {
        value v;
        ASSERT_TRUE(parse_json(json, v));
        keys.clear();
        load_binding_map_from_value(v, keys);
    }
    // A letter key as the keyboard sends it: the key, then its character.
    void press(char16_t letter) {
        px_headless_key(pw, true, int32_t(letter), 0, std::u16string(1, letter));
        px_headless_key(pw, false, int32_t(letter), 0);
        px_headless_dispatch();
    }
    px_event character(char32_t c) {
        px_event e{};
        e.type = px_event_character;
        e.window = pw;
        e.character.code_point = int32_t(c);
        return e;
    }
    bool has_composition() { return view()->selection()->findNamedRegions("input_client") != nullptr; }

    std::unique_ptr<default_window_factory> factory;
    SP<::control> root, other;
    std::unique_ptr<window_impl> window;
    px_window* pw = nullptr;
    binding_map keys;
};

TEST_F(Typing, CharactersAreTypedAtEveryCaretAsInsertEdits) {
    set_text(U"ab\ncd", {Region(1, 1), Region(4, 4)});
    EXPECT_TRUE(control->on_key(character(U'x')));
    EXPECT_TRUE(control->on_key(character(U'y')));
    EXPECT_EQ(text(), U"axyb\ncxyd");
    EXPECT_EQ(buffer->undoSize(), 1);  // typing coalesces
    EXPECT_EQ(buffer->lastCommand().first.substr(0, 6), "insert");
    EXPECT_FALSE(control->on_key(character(U'\x01')));  // control characters are not typed
    EXPECT_TRUE(control->on_key(character(U'\t')));
    EXPECT_EQ(text(), U"axy\tb\ncxy\td");
}

TEST_F(Typing, TypingIsRefusedInCommandModeAndReadOnlyBuffers) {
    set_text(U"ab", {Region(1, 1)});
    view()->setSettings(SP<settings>(new settings(value(value::object_t{{"command_mode", value(true)}}))));
    EXPECT_FALSE(control->on_key(character(U'x')));
    EXPECT_FALSE(control->key_sequence_begin());
    view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
    buffer->setReadOnly(true);
    EXPECT_FALSE(control->on_key(character(U'x')));
    buffer->setReadOnly(false);
    EXPECT_EQ(text(), U"ab");
}

TEST_F(Typing, OverwriteModeTypesOverTheLine) {
    set_text(U"abc\n", {Region(1, 1)});
    view()->overwrite = true;
    control->on_key(character(U'x'));
    control->on_key(character(U'y'));
    control->on_key(character(U'z'));
    EXPECT_EQ(text(), U"axyz\n");
    EXPECT_EQ(buffer->lastCommand().first.substr(0, 9), "overwrite");
}

TEST_F(Typing, TheSecondKeyOfATwoKeyBindingTakesTheFirstBackOut) {
    bind(R"([{"keys": ["j", "j"], "command": "toggle_overwrite"}])");
    set_text(U"", {Region(0, 0)});
    press(u'a');
    ASSERT_EQ(text(), U"a");
    const int32_t groups = buffer->undoSize();
    press(u'j');
    EXPECT_EQ(text(), U"aj");  // shown at once
    press(u'j');
    EXPECT_EQ(text(), U"a");
    EXPECT_TRUE(view()->overwrite);
    EXPECT_EQ(buffer->undoSize(), groups);
    EXPECT_EQ(buffer->lastCommand().first, "insert {\"characters\": \"a\"}");
    // A j followed by another letter stays as typed.
    press(u'j');
    press(u'k');
    EXPECT_EQ(text(), U"ajk");
}

TEST_F(Typing, ACompositionShowsAtEveryCaretAndGoesWithTheFocus) {
    set_text(U"ab\ncd", {Region(1, 1), Region(4, 4)});
    ::control::focus(control.get());
    px_headless_preedit(pw, "ka", 2, 2);
    px_headless_dispatch();
    EXPECT_EQ(text(), U"akab\nckad");
    ASSERT_TRUE(has_composition());
    EXPECT_EQ(view()->selection()->findNamedRegions("input_client")->flags, 96);
    EXPECT_EQ(carets(), (std::vector<int64_t>{3, 8}));
    int64_t a = 0, b = 0;
    control->marked_range(a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 8);
    // The candidate window goes below the last caret.
    const rect caret = control->caret_rect(8);
    EXPECT_EQ(px_headless_candidate_location(pw), caret);
    EXPECT_EQ(caret.top, view()->textToLayout(8).y + view()->lineHeight());

    px_headless_preedit(pw, "k", 1, 1);
    px_headless_dispatch();
    EXPECT_EQ(text(), U"akb\nckd");
    ::control::focus(other.get());
    EXPECT_EQ(text(), U"ab\ncd");
    EXPECT_FALSE(has_composition());
    EXPECT_EQ(carets(), (std::vector<int64_t>{1, 4}));
}

TEST_F(Typing, ACommitLeavesItsTextOnceAtEveryCaret) {
    set_text(U"ab\ncd", {Region(1, 1), Region(4, 4)});
    ::control::focus(control.get());
    px_headless_preedit(pw, "ka", 2, 2);
    px_headless_commit(pw, "\xe3\x81\x8b");
    px_headless_dispatch();
    EXPECT_EQ(text(), U"a\u304bb\nc\u304bd");
    EXPECT_FALSE(has_composition());
    EXPECT_EQ(carets(), (std::vector<int64_t>{2, 6}));
    // A commit without a composition types over the selection like a key would.
    select({Region(0, 1)});
    px_headless_commit(pw, "z");
    px_headless_dispatch();
    EXPECT_EQ(text(), U"z\u304bb\nc\u304bd");
}

TEST_F(Typing, InputClientQueries) {
    set_text(U"hello\nworld", {Region(2, 4)});
    int64_t a = 0, b = 0;
    control->selected_range(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    control->marked_range(a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(control->text_in_range(6, 11), "world");
    control->insert_text("J", 0, 1);
    EXPECT_EQ(text(), U"Jello\nworld");
    std::string face;
    double size = 0;
    control->composition_font(face, size);
    EXPECT_EQ(face, "Courier New");
    EXPECT_EQ(size, 10.0);
}

TEST_F(Typing, PendingKeysAreKeptOrTakenBack) {
    set_text(U"", {Region(0, 0)});
    control->on_key(character(U'a'));
    ASSERT_TRUE(control->key_sequence_begin());
    control->on_key(character(U'c'));
    EXPECT_TRUE(control->key_sequence_commit());
    EXPECT_EQ(text(), U"ac");
    EXPECT_EQ(buffer->undoSize(), 1);  // kept characters join the typing before them
    ASSERT_TRUE(control->key_sequence_begin());
    control->on_key(character(U'b'));
    EXPECT_EQ(text(), U"acb");
    EXPECT_TRUE(control->key_sequence_abort());
    EXPECT_EQ(text(), U"ac");
    EXPECT_EQ(buffer->undoSize(), 1);
    EXPECT_FALSE(buffer->canRedo());
}

}  // namespace
