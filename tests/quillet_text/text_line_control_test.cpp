// Widget text controls over a real text environment (their settings chain and handler) and text
// lines: the tint that follows the view's colour, and the scroll area and grid they are made of.
#include "quillet_text/text_line_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "core/settings.h"
#include "quillet_text/plugin_handler.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "ui/catalogue.h"
#include "ui/grid_container.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace {

// Styles with the mock font; the background colour comes from the view's "background" setting.
class colour_services : public text_view_services {
public:
    // Points the main font and every slot of the font table at the same mock font, then reads the
    // background from the settings it is given. A "background" that is missing or is no string
    // leaves the style's colour as it was.
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        for (UnicodeFont*& f : style.layout.fonts) f = font;
        const value* background = from.get("background");
        if (background && background->is_string())
            parse_colorf(substring(background->as_string()), style.globals.background);
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    // Runs the work at once on the caller's stack, so posted work is finished when post() returns
    // and the tests need not turn the loop for it.
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

// A text environment over a package that holds the four settings files of a widget. Each file
// names itself under "layer" and sets a key of its own.
class WidgetControlTest : public app_fixture::PackageTreeTest {
protected:
    // The files have to be on disk before load_packages() runs. The result is checked with
    // EXPECT_TRUE because the ASSERT macros return from the function and so cannot be used in a
    // constructor.
    WidgetControlTest() {
        write("Packages/Default/Base File.quillet-settings", R"({"layer": "base", "base_key": 1})");
        write("Packages/Default/Preferences.quillet-settings", R"({"layer": "preferences", "preferences_key": 2})");
        write("Packages/Default/Widget.quillet-settings", R"({"layer": "widget", "widget_key": 3})");
        write("Packages/Default/Widget - Theme.quillet-settings", R"({"layer": "theme", "theme_key": 4})");
        EXPECT_TRUE(load_packages());
    }
    // This body runs before the members are destroyed, so the canvas and the services are still
    // there while the packages are unloaded and the loop is drained.
    ~WidgetControlTest() override {
        unload_packages();
        ui.drain();
    }

    SP<vantrel_widget_control> widget(bool layer_flag = true, SP<settings> own = nullptr) {
        return create_widget_control(*environment, &canvas, &services, layer_flag, std::move(own));
    }
    // Gives an empty string both for a missing key and for a value that is no string.
    static std::string text_of(const SP<vantrel_widget_control>& w, const char* key) {
        const value* v = w->view()->viewSettings()->get(substring(key));
        return v && v->is_string() ? v->as_string().str() : std::string();
    }

    // Refers to the base's pointer rather than to the environment behind it, so it shows whatever
    // env holds at the moment of use.
    std::unique_ptr<TextEnvironment>& environment = env;
    MockCanvas canvas;
    colour_services services;
};

TEST_F(WidgetControlTest, SettingsChainEndsInTheWidgetThemeAndOwnKeysWin) {
    SP<vantrel_widget_control> w = widget();
    const SP<settings>& s = w->view()->viewSettings();
    ASSERT_TRUE(s);
    EXPECT_EQ(text_of(w, "layer"), "theme");
    // "layer" is set by all four files and so shows which one wins. These keys are set by one file
    // each, so finding them all proves that no file dropped out of the chain.
    for (const char* key : {"base_key", "preferences_key", "widget_key", "theme_key"})
        EXPECT_TRUE(s->get(substring(key))) << key;
    EXPECT_EQ(w->buffer()->syntaxLoader(), environment->syntaxLoader());

    SP<settings> own(new settings);
    own->set(substring("layer"), value("own"));
    SP<vantrel_widget_control> with_own = widget(true, own);
    // The addresses are compared: the view uses the very object passed in, not a copy. That object
    // sets only "layer", so the theme_key found through it below must come from the chain placed
    // behind it.
    EXPECT_EQ(with_own->view()->viewSettings().get(), own.get());
    EXPECT_EQ(text_of(with_own, "layer"), "own");
    EXPECT_TRUE(own->get(substring("theme_key")));
}

TEST_F(WidgetControlTest, HandlerIsAPluginHandlerAndTheLayerFlagIsKept) {
    SP<vantrel_widget_control> set = widget(true);
    SP<vantrel_widget_control> clear = widget(false);
    auto* h = dynamic_cast<plugin_handler*>(set->currentHandler());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->control(), set.get());
    EXPECT_EQ(h->loader(), global_plugin_loader());
    EXPECT_TRUE(set->is_multi_line());
    // The third argument of create_widget_control() comes back through is_multi_line(); both
    // values are tried so that a fixed answer cannot pass.
    EXPECT_FALSE(clear->is_multi_line());
    EXPECT_TRUE(set->accepts_focus());
}

TEST_F(WidgetControlTest, TextLineFollowsItsViewsColour) {
    SP<vantrel_widget_control> w = widget();
    SP<text_line_control> line = make_text_line(w);
    // Opaque white until a colour is set.
    EXPECT_EQ(line->tint().rgba, 0xFFFFFFFFu);

    const SP<settings>& s = w->view()->viewSettings();
    s->set(substring("background"), value("#20408080"));
    // The tint is looked at only after the observers have been notified, since the colour travels
    // from the settings through the view's style to the line.
    s->notify_observers();
    // Red in the low byte, alpha in the high one.
    EXPECT_EQ(line->tint(), color::from_rgba(0x20, 0x40, 0x80, 0x80));

    // Six digits carry no alpha, and the expected alpha is then FF. The eight digits above gave
    // 80.
    s->set(substring("background"), value("#102030"));
    s->notify_observers();
    EXPECT_EQ(line->tint(), color::from_rgba(0x10, 0x20, 0x30, 0xFF));

    // A line that is gone hears no more redraws of the widget it held.
    line.reset();
    // The test still holds the widget, so it outlives the line and can go on redrawing. Nothing is
    // compared here: the check is that neither the settings change nor the redraw reaches the
    // destroyed line.
    s->set(substring("background"), value("#000000"));
    s->notify_observers();
    w->view()->notifyRedraw();
}

TEST_F(WidgetControlTest, TextLinesWrapTheWidgetInABareScrollArea) {
    SP<vantrel_widget_control> w = widget();
    SP<text_line_control> line = make_text_line(w);
    EXPECT_EQ(line->widget(), w.get());
    auto* area = dynamic_cast<scroll_area_control*>(line->first_child);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->content(), w.get());
    EXPECT_FALSE(area->stick_to_top);
    EXPECT_FALSE(area->bars_enabled);
    EXPECT_STREQ(line->property_class().name, "text_line_control");
    // Property classes are compared by address, so the parent must be the one object that
    // themed_container_control hands out.
    EXPECT_EQ(line->property_class().parent, &themed_container_control::class_properties());

    SP<vantrel_widget_control> w2 = widget(false);
    SP<control> accessory(new control);
    SP<text_line_control> with = make_text_line_with_accessory(w2, accessory.get());
    auto* grid = dynamic_cast<grid_container_control*>(with->first_child);
    ASSERT_NE(grid, nullptr);
    // An ASSERT, because the checks below index cells[0] and cells[1].
    ASSERT_EQ(grid->cells.size(), 2u);
    auto* field = dynamic_cast<scroll_area_control*>(grid->child_at(0, 0));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->content(), w2.get());
    EXPECT_EQ(grid->cells[0].flags, grid_align_top | grid_align_left);
    // child_at() takes the row first: the grid has one row weight and two column weights, so (0,
    // 1) is the second column of the only row.
    EXPECT_EQ(grid->child_at(0, 1), accessory.get());
    EXPECT_EQ(grid->cells[1].flags, 0);
    EXPECT_EQ(grid->column_weights, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(grid->row_weights, (std::vector<float>{1.0f}));
    EXPECT_EQ(grid->spacing, 4.0);
    EXPECT_EQ(grid->margin_x, 0.0);
    EXPECT_EQ(grid->margin_y, 0.0);
}

}  // namespace
