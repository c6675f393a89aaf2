// The input panel's question: its callbacks on Enter, on hiding (Escape hides with cancel) and
// on a second question, each called at most once and the done and cancel ones after the event;
// the field starting over with each question; the change callback on every edit.
#include "quillet_text/input_panel.h"

#include <gtest/gtest.h>

#include "tests/quillet_text/panel_fixture.h"
#include "ui/label.h"

namespace {

using namespace panel_test;

class InputPanelTest : public PanelTest {
protected:
    // The fixture's window acts as the panel's handler and journals what it is asked, such as
    // "hide input".
    InputPanelTest() { panel->panel_handler = &window; }

    // Asks a question whose callbacks journal into answers under a tag.
    SP<TextBufferView> ask(const std::string& tag, const std::string& initial = "") {
        // Returns the field's view, or null when the question could not be asked. Setting a
        // non-empty initial text already calls the change callback, which is why tests clear
        // answers after asking.
        return panel->show(
            "Name:", utf8_to_utf32(substring(initial)),
            [this, tag](const std::u32string& t) { answers.push_back(tag + " done " + utf32_to_utf8(t)); },
            [this, tag](const std::u32string& t) { answers.push_back(tag + " change " + utf32_to_utf8(t)); },
            [this, tag] { answers.push_back(tag + " cancel"); });
    }

    SP<input_panel> panel{new input_panel(settings_files.get(), text)};
    std::vector<std::string> answers;
};

TEST_F(InputPanelTest, EnterPostsDoneOnceWithTheWholeTextAndNeverCancel) {
    struct enter_case {
        int32_t key;
        int32_t modifiers;
        bool taken;
    };
    // Either Enter key answers when pressed alone. With Shift or Ctrl the key is left to others
    // and the question stays open.
    const enter_case cases[] = {
        {px_key_enter, 0, true},
        {px_key_keypad_enter, 0, true},
        {px_key_enter, px_mod_shift, false},
        {px_key_enter, px_mod_ctrl, false},
    };
    for (const enter_case& c : cases) {
        answers.clear();
        window.calls.clear();
        ASSERT_TRUE(ask("q", "ab"));
        type_into(panel->field(), "c");
        // Drops the change entries from the initial text and the typed letter, so that what
        // follows comes from the key alone.
        answers.clear();
        EXPECT_EQ(panel->on_key(key(c.key, true, c.modifiers)), c.taken) << c.key << " " << c.modifiers;
        // Nothing runs during the event.
        EXPECT_TRUE(answers.empty());
        ui.drain();
        if (c.taken) {
            EXPECT_EQ(answers, (std::vector<std::string>{"q done abc"}));
            EXPECT_EQ(window.calls, (std::vector<std::string>{"hide input"}));
        } else {
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(window.calls.empty());
        }
        // A later hide finds no callbacks of an answered question.
        panel->hidden();
        ui.drain();
        // After a plain Enter the done entry stays the only one. After Shift+Enter the question
        // was still open, so hiding cancels it.
        if (c.taken) EXPECT_EQ(answers.size(), 1u);
        else EXPECT_EQ(answers, (std::vector<std::string>{"q cancel"}));
    }
}

TEST_F(InputPanelTest, TheKeymapsEnterInTheFieldAnswersTheQuestion) {
    ASSERT_TRUE(ask("q", "ab"));
    panel->shown(nullptr, value());
    ui.drain();
    answers.clear();
    // With a keymap, Enter arrives as an insert command carrying a newline instead of a key event.
    // The panel catches it in preview_message() before the field can insert it.
    value newline(value::object_t{{"characters", value("\n")}});
    command_message insert_newline{substring("insert"), &newline};
    EXPECT_TRUE(panel->preview_message(msg_run_command, &insert_newline));
    ui.drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"q done ab"}));
    // Carries the same newline argument, so it is the command's name that lets it through.
    command_message other{substring("move"), &newline};
    EXPECT_FALSE(panel->preview_message(msg_run_command, &other));
}

TEST_F(InputPanelTest, HidingPostsCancelOnceAndEndsTheQuestion) {
    ASSERT_TRUE(ask("q"));
    // Both calls come when a panel is dismissed, yet together they post a single cancel.
    panel->cancelled();
    panel->hidden();
    EXPECT_TRUE(answers.empty());
    ui.drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"q cancel"}));
    panel->hidden();
    // Escape is not taken here. Enter is still taken once the question has ended, but there is no
    // callback left for it to post.
    EXPECT_FALSE(panel->on_key(key(px_key_escape)));
    EXPECT_TRUE(panel->on_key(key(px_key_enter)));
    ui.drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"q cancel"}));
}

TEST_F(InputPanelTest, ASecondQuestionReplacesTheCallbacksWithoutCancellingTheFirst) {
    ASSERT_TRUE(ask("first", "old"));
    type_into(panel->field(), "!");
    answers.clear();
    ASSERT_TRUE(ask("second", "new"));
    EXPECT_EQ(panel_test::text_of(panel->field()), "new");
    EXPECT_TRUE(panel->on_key(key(px_key_enter)));
    ui.drain();
    // Replacing the text is two edits, emptying the field and then inserting "new", and both are
    // reported to the second question. Its callbacks are thus in place before the field is reset,
    // and the first question hears nothing more.
    EXPECT_EQ(answers, (std::vector<std::string>{"second change ", "second change new", "second done new"}));
}

TEST_F(InputPanelTest, EachQuestionStartsWithItsCaptionTextAndFreshSettings) {
    EXPECT_EQ(panel->label()->text(), "Default Label");
    SP<TextBufferView> view = ask("q", "start");
    ASSERT_TRUE(view);
    // The caller gets the field's own view, so what it sets there acts on the visible field.
    EXPECT_EQ(view.get(), panel->field()->view().get());
    EXPECT_EQ(panel->label()->text(), "Name:");
    EXPECT_EQ(answers, (std::vector<std::string>{"q change start"}));
    // A plugin's setting on the field lasts for its question only.
    view->viewSettings()->set(substring("plugin_key"), value(true));
    SP<TextBufferView> again = ask("r");
    // Asking again clears what was set on the view for the last question, while theme_key still
    // has a value afterwards. The text "start" is gone too, as this question has no initial text.
    EXPECT_FALSE(again->viewSettings()->get(substring("plugin_key")));
    EXPECT_TRUE(again->viewSettings()->get(substring("theme_key")));
    EXPECT_TRUE(panel->field()->buffer()->allText().empty());
}

TEST_F(InputPanelTest, AQuestionDuringAnOpenEditFailsAndKeepsThePanel) {
    ASSERT_TRUE(ask("q", "kept"));
    answers.clear();
    TextBuffer* buffer = panel->field()->buffer();
    // The open edit makes the question fail before it touches caption, text or callbacks.
    buffer->beginEdit("plugin_edit");
    EXPECT_FALSE(ask("late", "other"));
    buffer->endEdit();
    EXPECT_EQ(panel_test::text_of(panel->field()), "kept");
    EXPECT_EQ(panel->label()->text(), "Name:");
    EXPECT_TRUE(panel->on_key(key(px_key_enter)));
    ui.drain();
    // The exact list shows that the first question's callbacks are still installed and that "late"
    // was never told of a change.
    EXPECT_EQ(answers, (std::vector<std::string>{"q done kept"}));
}

TEST_F(InputPanelTest, ShowingFocusesTheField) {
    active_window w(panel.get());
    // Focus is first put on the label, so finding it in the field proves that shown() moved it.
    control::focus(panel->label());
    panel->shown(nullptr, value());
    EXPECT_TRUE(control::is_focused(panel->field()));
}

}  // namespace
