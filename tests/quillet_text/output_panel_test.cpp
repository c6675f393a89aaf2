// A window's panels by name: the input panel and console it starts with, output panels made on
// demand, found, written to and reset, their results view, and the panel states a window keeps.
#include "quillet_text/output_panel.h"

#include <gtest/gtest.h>

#include "quillet_text/console_panel.h"
#include "quillet_text/input_panel.h"
#include "quillet_text/window_panels.h"
#include "tests/quillet_text/panel_fixture.h"
#include "ui/themed_control.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

using namespace panel_test;

// Exercises a window_panels object against the fixture's window, which journals the calls it gets
// in window.calls and keeps the control last named as result view. Tests create, find, reset and
// destroy output panels through panels, then compare the panel's own state and that journal.
// Creating and destroying take the short name, such as "exec", while finding and saved states use
// the full one, "output.exec". Tests keep their own references to panels, so a panel can still be
// examined after panels has dropped it.
class OutputPanelTest : public PanelTest {
protected:
    window_panels panels{&window, text, settings_files.get(), nullptr};
};

TEST_F(OutputPanelTest, OutputPanelsAreMadeOnceAndFoundByTheirFullName) {
    EXPECT_EQ(panels.names(), (std::vector<std::string>{"console", "input"}));
    EXPECT_EQ(panels.find("input"), panels.input());
    EXPECT_EQ(panels.find("console"), panels.console());
    EXPECT_EQ(panels.input()->panel_handler, &window);

    SP<output_panel> exec = panels.create_output_panel("exec", false);
    ASSERT_TRUE(exec);
    EXPECT_EQ(exec->name().str(), "output.exec");
    EXPECT_FALSE(exec->is_unlisted());
    EXPECT_EQ(exec->panel_handler, &window);
    EXPECT_EQ(panels.find("output.exec"), exec.get());
    EXPECT_EQ(panels.find("exec"), nullptr);

    // Written to, then asked for again: the same panel with its text.
    type_into(exec->text_control(), "line 1\nline 2\n");
    // The true is the unlisted flag, which differs from the first call; the existing panel is
    // returned all the same.
    EXPECT_EQ(panels.create_output_panel("exec", true).get(), exec.get());
    EXPECT_EQ(utf32_to_utf8(exec->text_view()->buffer()->allText()), "line 1\nline 2\n");

    SP<output_panel> quiet = panels.create_output_panel("quiet", true);
    EXPECT_TRUE(quiet->is_unlisted());
    // Being unlisted does not keep a panel out of names().
    EXPECT_EQ(panels.names(), (std::vector<std::string>{"console", "input", "output.exec", "output.quiet"}));

    // The window hides a panel that goes while shown; a missing name does nothing.
    panels.destroy_output_panel("exec");
    panels.destroy_output_panel("missing");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"removed output.exec"}));
    EXPECT_EQ(panels.find("output.exec"), nullptr);
    // The reference in exec keeps the destroyed panel alive, so its cleared handler can be read
    // here.
    EXPECT_EQ(exec->panel_handler, nullptr);
    // The old panel is still alive at this point, so a new one cannot have been given the same
    // address and the comparison is reliable.
    EXPECT_NE(panels.create_output_panel("exec", false).get(), exec.get());
}

TEST_F(OutputPanelTest, ResetEmptiesTheTextAndMakesItTheResultView) {
    SP<output_panel> exec = panels.create_output_panel("exec", false);
    TextBufferView* view = exec->text_view().get();
    type_into(exec->text_control(), "a.c:1:1: error\n");
    TextBuffer* buffer = view->buffer();
    view->selection()->mutableNamedRegions()[buffer->regionName("match")].regions.add(Region(0, 3));
    view->selection()->mutableNamedRegions()[buffer->regionName("other")].regions.add(Region(0, 1));

    exec->reset();
    EXPECT_EQ(buffer->size(), 0);
    EXPECT_EQ(view->viewportPosition().x, 0);
    EXPECT_EQ(view->viewportPosition().y, 0);
    // The entry itself has to go: a "match" key left with an empty region list would still count
    // as 1.
    EXPECT_EQ(view->selection()->namedRegions().count(buffer->regionName("match")), 0u);
    // One call in all, so typing into the panel did not report a result view; the reset did.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"result_view"}));
    EXPECT_EQ(window.result_view, exec->text_control());
}

TEST_F(OutputPanelTest, FocusInThePanelMakesItsTextTheResultView) {
    SP<output_panel> exec = panels.create_output_panel("exec", false);
    SP<control> root(new control);
    SP<control> other(new control);
    control::add_child(root.get(), other.get());
    control::add_child(root.get(), exec.get());
    active_window w(root.get());
    control::focus(exec->text_control());
    EXPECT_EQ(window.result_view, exec->text_control());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"result_view"}));
    // Its text control is the panel's focused child from the start.
    EXPECT_EQ(exec->focused_child->focused_child->focused_child->focused_child->focused_child, exec->text_control());
    // panels also holds this panel, so it outlives root, which is local to the test. It leaves the
    // tree while root still exists.
    control::remove_child(root.get(), exec.get());
}

TEST_F(OutputPanelTest, ScrollAreaPrefersSixTimesItsMinimumHeight) {
    SP<output_panel> exec = panels.create_output_panel("exec", false);
    auto* frame = dynamic_cast<themed_container_control*>(exec->first_child);
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(control::theme_class(frame), "panel_control");
    // Relies on the frame having a child that has a child; the cast on the next line then checks
    // that this is the scroll area.
    control* area = frame->first_child->first_child;
    ASSERT_NE(dynamic_cast<output_scroll_area_control*>(area), nullptr);
    const size_hints h = area->size_hints();
    // Without this check a minimum of 0 would pass the next one, since 6 * 0 is 0. A minimum of 20
    // must give a preferred height of 120.
    EXPECT_GT(h.min.y, 0);
    EXPECT_EQ(h.preferred.y, 6 * h.min.y);
}

// States by panel name: output panels not made yet keep theirs until they are made, and those
// never made this run are written back unchanged.
TEST_F(OutputPanelTest, PanelStatesRoundTripThroughTheWindowState) {
    value_map state;
    state["console"] =
        value(value_map{{"height", value(80.0)}, {"history", value(value::array_t{value("b"), value("a")})}});
    state["input"] = value(value_map{{"height", value(40.0)}});
    state["output.exec"] = value(value_map{{"height", value(120.0)}});
    state["output.later"] = value(value_map{{"height", value(50.0)}, {"extra", value("kept")}});
    // Not a panel's key. It must be passed over on reading and must not turn up among the written
    // states.
    state["side_bar_width"] = value(200.0);
    // Read before "exec" is created, so its height has to wait inside panels and be applied by
    // create_output_panel.
    panels.read_states(state);

    EXPECT_EQ(panels.console()->height, 80.0);
    ASSERT_EQ(panels.console()->history().size(), 2u);
    EXPECT_EQ(panels.console()->history()[0], "b");
    EXPECT_EQ(panels.input()->height, 40.0);
    EXPECT_EQ(panels.create_output_panel("exec", false)->height, 120.0);

    value_map written;
    panels.write_states(written);
    // console, input, output.exec and output.later; the side bar's width is not among them.
    EXPECT_EQ(written.size(), 4u);
    // This panel was never made, so its state comes back whole, including the "extra" field.
    EXPECT_EQ(written["output.later"], state["output.later"]);
    EXPECT_EQ(written["output.exec"], value(value_map{{"height", value(120.0)}}));
    EXPECT_EQ(written["input"], state["input"]);
    EXPECT_EQ(written["console"], state["console"]);
}

}  // namespace
