/*
 * Checks the context menu of a text control: how the event gets into the arguments of the menu's
 * commands, where the menu opens, and that nothing shows without a menu file.
 */
#include <gtest/gtest.h>

#include "core/json.h"
#include "text_control_fixture.h"

namespace {

value json(const char* text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

TEST(text_control_menu, EventGoesIntoEveryCommandsArguments) {
    struct Case {
        const char* menu;
        const char* expected;
    } cases[] = {
        {R"([{"command": "copy"}])", R"([{"args": {"event": {"x": 1}}, "command": "copy"}])"},
        {R"([{"command": "paste", "args": {"a": 2}}])",
         R"([{"args": {"a": 2, "event": {"x": 1}}, "command": "paste"}])"},
        {R"([{"command": "paste", "args": [1]}])", R"([{"args": [1], "command": "paste"}])"},
        {R"([{"caption": "-"}, 5])", R"([{"caption": "-"}, 5])"},
        {R"([{"caption": "Sub", "children": [{"command": "x"}]}])",
         R"([{"caption": "Sub", "children": [{"args": {"event": {"x": 1}}, "command": "x"}]}])"},
        {R"({"command": "x"})", R"({"command": "x"})"},  // not an array: left alone
    };
    for (const Case& c : cases) {
        value menu = json(c.menu);
        // Missing arguments are created, an object gains the event beside its members, and
        // arguments that are an array stay as they are. Submenus are entered through their
        // children.
        add_event_to_menu(menu, json(R"({"x": 1})"));
        EXPECT_EQ(menu, json(c.expected)) << c.menu;
    }
}

TEST(text_control_menu, FromTheKeyboardTheMenuGoesBelowTheLastCaretsLineTop) {
    text_control_fixture f;
    f.set_text(U"ab\ncd");
    f.select({Region(0, 1), Region(4, 4)});
    control::set_frame(f.control.get(), rect{5, 7, 205, 107});
    const double line = f.control->view()->lineHeight();
    // The point (-1, -1) stands for no mouse position, so the last caret decides; (30, 40) below
    // comes back unchanged.
    const vec2 p = f.control->context_menu_point(vec2{-1, -1});
    const vec2 caret = f.control->view()->textToLayout(4);
    EXPECT_DOUBLE_EQ(p.x, 5 + caret.x);
    EXPECT_DOUBLE_EQ(p.y, 7 + line + line - 1);
    const vec2 given = f.control->context_menu_point(vec2{30, 40});
    EXPECT_EQ(given.x, 30);
    EXPECT_EQ(given.y, 40);
}

TEST(text_control_menu, WithoutAMenuFileNothingShows) {
    text_control_fixture f;
    arena texts(4096);
    px_menu_item root;
    EXPECT_FALSE(f.control->context_menu_items(vec2{0, 0}, root, texts));
    EXPECT_TRUE(root.children.empty());
    f.control->show_context_menu(vec2{-1, -1});  // no window, no menu: nothing happens
}

}  // namespace
