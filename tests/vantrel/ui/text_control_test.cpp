/*
 * Checks that a text control passes buffer events to one handler at a time, leaves nothing
 * registered behind it, and answers a few plain questions about itself. Most tests build their own
 * text_control_fixture, act on its buffer or control, and read the outcome back from the handler,
 * the view or the control. Handlers belong to the control once set, so the tests watch their
 * deletion through a counter that lives outside them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "text_control_fixture.h"

namespace {

TEST(text_control, SecondHandlerLeavesOneRegistrationPerEvent) {
    text_control_fixture f;
    int deleted = 0;
    auto first = std::make_unique<test_handler>(&deleted);
    // Taken before the move, because the control owns the handler afterwards. The pointer is good
    // only until the next setHandler.
    test_handler* first_raw = first.get();
    f.control->setHandler(std::move(first));
    f.buffer->insertCharacters(0, U"a");
    EXPECT_EQ(first_raw->modified, 1);

    auto second = std::make_unique<test_handler>(&deleted);
    test_handler* second_raw = second.get();
    f.control->setHandler(std::move(second));
    // The old handler is deleted inside setHandler itself, so first_raw must not be read from here
    // on.
    EXPECT_EQ(deleted, 1);
    f.buffer->beginEdit("x");
    f.buffer->insertCharacters(0, U"b");
    f.buffer->endEdit();
    // One insert inside one edit group gives one call of each kind; a registration made twice
    // would count 2.
    EXPECT_EQ(second_raw->modified, 1);
    EXPECT_EQ(second_raw->undo_groups, 1);

    f.control->setHandler(nullptr);
    EXPECT_EQ(deleted, 2);
    f.buffer->notifyModified();  // nobody deleted hears it (the sanitizer would see it)
}

TEST(text_control, DestroyedControlLeavesNoCallbackOnTheBufferOrView) {
    text_control_fixture f;
    int deleted = 0;
    f.control->setHandler(std::make_unique<test_handler>(&deleted));
    // This reference keeps the view alive past the control, so that its lists can still be
    // notified below.
    SP<TextBufferView> view = f.control->view();
    f.control = nullptr;
    EXPECT_EQ(deleted, 1);
    // Every list the control was on is told once more; a callback of the control left behind
    // would touch freed memory.
    f.buffer->beginEdit("x");
    f.buffer->insertCharacters(0, U"abc");
    f.buffer->endEdit();
    f.buffer->notifyModified();
    f.buffer->notifyUndo();
    f.buffer->notifyPostSave();
    f.buffer->notifyLoaded();
    view->notifyRedraw();
    view->notifyLayout();
    view->selection()->notifyListeners();
    EXPECT_EQ(view->viewport_callback, nullptr);
}

TEST(text_control, SyntaxIsComparesTheSyntaxSetting) {
    struct Case {
        value setting;
        const char* asked;
        bool expected;
    } cases[] = {
        {value("Packages/Demo/Demo.quillet-syntax"), "Packages/Demo/Demo.quillet-syntax", true},
        {value("Packages/Demo/Demo.quillet-syntax"), "Packages/Other.quillet-syntax", false},
        {value(), "", true},   // missing compares as empty
        {value(3), "", true},  // not a string compares as empty
        {value(3), "3", false},
    };
    for (const Case& c : cases) {
        settings s;
        // A null setting is left out altogether, so that case runs with the key missing.
        if (!c.setting.is_null()) s.set("syntax", c.setting);
        EXPECT_EQ(vantrel_text_control::syntax_is(s, c.asked), c.expected) << c.asked;
    }
}

TEST(text_control, ToggleOverwriteFlipsTheViewsFlag) {
    text_control_fixture f;
    EXPECT_FALSE(f.control->view()->overwrite);
    ASSERT_TRUE(f.control->try_run_command("toggle_overwrite", value()));
    EXPECT_TRUE(f.control->view()->overwrite);
    // The command and the direct call flip the same flag: false, true, then false again.
    f.control->toggle_overwrite();
    EXPECT_FALSE(f.control->view()->overwrite);
}

TEST(text_control, WidgetControlAnswersItsMultiLineFlag) {
    text_control_fixture f;
    for (bool multi : {false, true}) {
        SP<vantrel_widget_control> w(
            new vantrel_widget_control(f.buffer, text_control_environment{}, &f.canvas, multi, &f.services));
        EXPECT_EQ(w->is_multi_line(), multi);
    }
    EXPECT_TRUE(f.control->is_multi_line());
}

TEST(text_control, AllTextIsTheBuffersText) {
    text_control_fixture f;
    f.set_text(U"one\ntwo");
    EXPECT_EQ(f.control->all_text(), U"one\ntwo");
}

TEST(text_control, PropertyClassDerivesTheControlClass) {
    text_control_fixture f;
    const property_class& c = f.control->property_class();
    EXPECT_EQ(std::string(c.name), "vantrel_text_control");
    // Compared by address: the parent has to be the very object that class_properties() returns.
    EXPECT_EQ(c.parent, &control::class_properties());
}

}  // namespace
