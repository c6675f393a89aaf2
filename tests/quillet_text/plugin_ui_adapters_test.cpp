/*
 * Checks three parts of the plugin user interface on their own: the CSS body rule built from a
 * view's settings, the quick panel handler that passes highlights to a callable, and the source
 * that holds a panel's items. Each test builds its objects directly, without a program window.
 */
#include "quillet_text/plugin_ui_adapters.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

TEST(popup_body_style, face_and_size_come_from_the_view_settings) {
    struct style_case {
        value::object_t settings;
        bool margin;
        const char* rule;
    };
    // Sizes are scaled and bounded: 12 gives 16, but the same ratio would turn 1 into 1.33 and 200
    // into 266.67, where 3 and 171 are expected. A value of the wrong type, such as the string
    // "12" or the number 4 as a face, gives the same rule as no setting.
    const style_case cases[] = {
        {{}, false, R"(body { font-family: "Courier New"; font-size: 13.000000; })"},
        {{{"font_size", value(1)}}, false, R"(body { font-family: "Courier New"; font-size: 3.000000; })"},
        {{{"font_size", value(200.0)}}, false, R"(body { font-family: "Courier New"; font-size: 171.000000; })"},
        {{{"font_size", value("12")}, {"font_face", value(4)}},
         false,
         R"(body { font-family: "Courier New"; font-size: 13.000000; })"},
        {{{"font_face", value("Mono")}, {"font_size", value(12)}},
         true,
         R"(body { font-family: "Mono"; font-size: 16.000000; margin: 0 4 2 4; })"},
    };
    for (const style_case& c : cases) {
        SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        MockCanvas canvas;
        SP<TextBufferView> view = buffer->createView(&canvas);
        view->setSettings(SP<settings>(new settings(value(c.settings))));
        EXPECT_EQ(popup_body_style(*view, c.margin), c.rule);
    }
}

TEST(quick_panel_handler, a_highlight_before_the_callable_arrives_once_it_is_set) {
    auto handler = std::make_unique<quick_panel_handler>();
    handler->on_highlighted(2, substring(), nullptr);
    // Replaces the waiting 2, so setting the callable delivers 5 alone.
    handler->on_highlighted(5, substring(), nullptr);
    std::vector<int32_t> heard;
    handler->set_highlight_callback([&](int32_t i) { heard.push_back(i); });
    EXPECT_EQ(heard, std::vector<int32_t>{5});
    handler->on_highlighted(1, substring(), nullptr);
    EXPECT_EQ(heard, (std::vector<int32_t>{5, 1}));
}

TEST(plugin_quick_panel_source, items_of_several_strings_match_on_their_first) {
    SP<quick_panel_source> source = make_plugin_quick_panel_source({{"alpha", "first path"}, {"beta"}}, true);
    EXPECT_TRUE(source->monospace());
    ASSERT_EQ(source->further_lines().size(), 1u);
    // The entry holds each item's second string; "beta" has none and gets an empty one, which
    // keeps positions in step with the items.
    EXPECT_EQ(source->further_lines()[0], (std::vector<std::string>{"first path", ""}));
}

}  // namespace
