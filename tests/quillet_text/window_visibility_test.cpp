/*
 * Checks window_visibility through a fake host that holds plain fields and writes a text line for
 * each change asked of it. A test sets the host's fields, calls the object, then compares the
 * lines taken from the journal, so both the changes and their order are checked. Nothing here runs
 * on a clock: a slide stays under way at its old position until the side bar is placed or the test
 * itself moves x and clears the sliding flag. The side bar is hidden at minus its width and shown
 * at 0.
 */
#include "quillet_text/window_visibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window's parts as plain state, with every change journalled.
class visibility_host : public window_visibility::host {
public:
    bool closing() const override { return is_closing; }
    bool has_folders() const override { return folders; }
    int32_t restoring_count() const override { return restoring; }
    bool animation_enabled() const override { return animations; }
    double side_bar_width() const override { return width; }
    double side_bar_x() const override { return x; }
    // Leaves target untouched and answers false while no slide runs; the caller then has only
    // side_bar_x to go by.
    bool side_bar_x_target(double& target) const override {
        if (!sliding) return false;
        target = slide_target;
        return true;
    }
    void place_side_bar(double at) override {
        sliding = false;
        x = at;
        add("place " + std::to_string(int(at)));
    }
    // Records the slide's target but leaves x where it was, so a test can set x to any point of
    // the way.
    void slide_side_bar(double from, double to, double seconds) override {
        sliding = true;
        slide_target = to;
        // Half a millisecond is added because int() cuts off the fraction: 119.9999 would
        // otherwise be journalled as 119, not 120.
        add("slide " + std::to_string(int(from)) + " " + std::to_string(int(to)) + " " +
            std::to_string(int(seconds * 1000 + 0.5)) + "ms");
    }
    void show_minimaps(bool show) override { add(std::string("minimap ") + on(show)); }
    void show_tab_bars(bool show) override { add(std::string("tabs ") + on(show)); }
    void show_open_files_section(bool show) override { add(std::string("open_files ") + on(show)); }
    bool status_bar_attached() const override { return status_bar; }
    void attach_status_bar(bool attach) override {
        status_bar = attach;
        add(std::string("status_bar ") + on(attach));
    }
    bool has_platform_window() const override { return platform_window; }
    bool menu_bar_shown() const override { return menu; }
    void show_menu_bar(bool show) override {
        menu = show;
        add(std::string("menu ") + on(show));
    }
    void mark_for_layout() override { add("layout"); }
    SP<settings> distraction_free_settings() override { return df_settings; }

    std::vector<std::string> take() { return std::exchange(journal, {}); }

    bool is_closing = false, folders = false, animations = true, platform_window = true;
    bool status_bar = true, menu = true, sliding = false;
    int32_t restoring = 0;
    double width = 150, x = -150, slide_target = 0;
    SP<settings> df_settings{new settings(value(value::object_t{{"gutter", value(false)}}))};
    std::vector<std::string> journal;

private:
    static const char* on(bool b) { return b ? "on" : "off"; }
    void add(std::string line) { journal.push_back(std::move(line)); }
};

using lines = std::vector<std::string>;

TEST(window_visibility, the_side_bar_waits_for_folders_unless_open_files_shows) {
    visibility_host host;
    window_visibility v(host);
    v.update_side_bar();
    EXPECT_TRUE(host.take().empty());
    EXPECT_FALSE(v.side_bar_visible());

    host.folders = true;
    v.update_side_bar();
    // 150 units in 120 ms is 0.8 ms for each unit; the later slides keep that speed.
    EXPECT_EQ(host.take(), (lines{"slide -150 0 120ms", "layout"}));
    EXPECT_TRUE(v.side_bar_visible());
    v.update_side_bar();  // already heading there
    EXPECT_TRUE(host.take().empty());

    // A slide that turns back starts where the side bar is and takes only that way.
    host.x = -50;
    v.toggle_side_bar();
    // 100 of the 150 units are left: 100 * 0.8 = 80 ms.
    EXPECT_EQ(host.take(), (lines{"slide -50 -150 80ms", "layout"}));
    EXPECT_FALSE(v.side_bar_visible());

    // OPEN FILES alone is enough; a wider side bar slides for longer.
    host.folders = false;
    host.sliding = false;
    host.x = -300;
    host.width = 300;
    // Turns the side bar's flag on again, yet journals nothing: with neither folders nor OPEN
    // FILES there is nothing to show. The next toggle brings the slide.
    v.toggle_side_bar();
    v.toggle_show_open_files();
    EXPECT_EQ(host.take(), (lines{"open_files on", "slide -300 0 240ms", "layout"}));
}

TEST(window_visibility, the_side_bar_moves_at_once_without_animation_or_while_restoring) {
    for (int kind = 0; kind < 2; ++kind) {
        visibility_host host;
        host.folders = true;
        host.sliding = true;  // a slide still running is replaced
        host.slide_target = -150;
        if (kind == 0) host.animations = false;
        else host.restoring = 1;
        window_visibility v(host);
        v.update_side_bar();
        EXPECT_EQ(host.take(), (lines{"place 0", "layout"})) << kind;
        EXPECT_TRUE(v.side_bar_visible());
    }
    visibility_host host;
    host.folders = true;
    host.is_closing = true;
    window_visibility v(host);
    v.update_side_bar();
    EXPECT_TRUE(host.take().empty());
}

TEST(window_visibility, distraction_free_mode_keeps_its_own_record_and_restores_the_normal_one) {
    visibility_host host;
    host.folders = true;
    window_visibility v(host);
    v.update_side_bar();
    // The slide in is finished by hand, then its lines are dropped, so the journal starts empty
    // for the mode change.
    host.x = 0;
    host.sliding = false;
    host.take();
    const visibility_flags normal = v.normal_flags();
    int told = 0;
    v.distraction_free_layer()->add_observer(&told, [&] { ++told; });

    v.set_distraction_free(true);
    EXPECT_TRUE(v.distraction_free());
    // Two layouts: the first follows the status bar, the second the side bar. OPEN FILES and the
    // menu have no line, as neither changes.
    EXPECT_EQ(host.take(),
              (lines{"minimap off", "tabs off", "status_bar off", "layout", "slide 0 -150 120ms", "layout"}));
    EXPECT_EQ(told, 1);
    ASSERT_NE(v.distraction_free_layer()->get("gutter"), nullptr);
    v.set_distraction_free(true);  // already on
    EXPECT_TRUE(host.take().empty());

    // Toggles in this mode write its record only.
    v.toggle_side_bar();
    v.toggle_minimap();
    EXPECT_TRUE(v.distraction_free_flags().side_bar_visible);
    EXPECT_TRUE(v.distraction_free_flags().show_minimap);
    EXPECT_EQ(v.normal_flags(), normal);
    // The toggle slid the bar back in; finishing that leaves it where the normal record wants it,
    // so leaving the mode needs no slide.
    host.x = 0;
    host.sliding = false;
    host.take();

    v.set_distraction_free(false);
    EXPECT_FALSE(v.distraction_free());
    EXPECT_EQ(v.normal_flags(), normal);
    EXPECT_EQ(v.current_flags(), normal);
    EXPECT_EQ(host.take(), (lines{"tabs on", "status_bar on", "layout"}));  // minimap was on already
    EXPECT_TRUE(v.minimap_applied() && v.tabs_applied() && !v.open_files_applied());
    // One call on entering and one on leaving; the repeated set_distraction_free(true) added none.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(v.distraction_free_layer()->get("gutter"), nullptr);
    // told is declared after v and so is destroyed first; the observer that refers to it has to go
    // before that.
    v.distraction_free_layer()->remove_observers(&told);
}

TEST(window_visibility, applying_a_record_writes_neither_stored_record) {
    visibility_host host;
    window_visibility v(host);
    // Writing the record through the reference changes nothing in the host until it is applied.
    v.normal_flags().show_open_files = true;
    v.normal_flags().menu_visible = false;
    const visibility_flags normal = v.normal_flags();
    const visibility_flags distraction_free = v.distraction_free_flags();
    v.apply_visibility_flags(false);
    // The host has no folders, so it is show_open_files that brings the side bar out.
    EXPECT_EQ(host.take(), (lines{"open_files on", "slide -150 0 120ms", "layout", "menu off"}));
    EXPECT_TRUE(v.open_files_applied());
    EXPECT_EQ(v.normal_flags(), normal);
    EXPECT_EQ(v.distraction_free_flags(), distraction_free);
    v.apply_visibility_flags(false);  // everything in line already
    EXPECT_TRUE(host.take().empty());
}

TEST(window_visibility, single_toggles_write_the_current_record) {
    visibility_host host;
    window_visibility v(host);
    v.toggle_minimap();
    v.toggle_tabs();
    v.toggle_status_bar();
    v.toggle_menu();
    // Only the status bar asks for a layout here; minimap, tabs and menu change without one.
    EXPECT_EQ(host.take(), (lines{"minimap off", "tabs off", "status_bar off", "layout", "menu off"}));
    const visibility_flags& f = v.normal_flags();
    EXPECT_FALSE(f.show_minimap || f.show_tabs || f.status_bar_visible || f.menu_visible);
    EXPECT_FALSE(v.minimap_applied() || v.tabs_applied());

    v.toggle_menu();
    v.toggle_status_bar();
    EXPECT_EQ(host.take(), (lines{"menu on", "status_bar on", "layout"}));
    EXPECT_TRUE(f.menu_visible && f.status_bar_visible);

    // Without a platform window the toggle reaches neither the host nor the record: menu_visible
    // stays true.
    host.platform_window = false;
    v.toggle_menu();
    EXPECT_TRUE(host.take().empty());
    EXPECT_TRUE(f.menu_visible);
}

}  // namespace
