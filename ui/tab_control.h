// One tab of a tab set: its content label and close button laid out inside squeezable margins,
// its edges faded where a neighbour stacked above it covers them, the press that selects it and
// may drag it off, the middle click that closes it, and its context-menu command.
#pragma once

#include <cstdint>
#include <vector>

#include "core/command.h"
#include "core/geometry.h"
#include "ui/button.h"
#include "ui/drag.h"
#include "ui/themed_control.h"

class tabset_control;

class tab_control : public themed_control {
public:
    // The content becomes the first child; the close button (theme class "tab_close_button")
    // asks the tab set to close this tab.
    tab_control(tabset_control* tab_set, control* content);
    ~tab_control() override;

    // "max_margin_trim"; parent "themed_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    ::size_hints size_hints() override;
    void layout() override;
    void paint(px_render_context* context, const rect& dirty) override;
    void paint_after_children(px_render_context* context, const rect& dirty) override;
    bool on_key(const px_event& event) override;
    void add_commands(std::vector<command*>& commands) override;
    void child_size_hints_changed(control* child) override;

    // In logical units; stored in pixels.
    double max_margin_trim() const { return max_margin_trim_; }
    void set_max_margin_trim(double trim);

    tabset_control* tab_set() const { return tab_set_; }
    // The tab set is going away before the tab.
    void forget_tab_set() { tab_set_ = nullptr; }
    control* content() const { return content_.get(); }
    button_control* close_button() const { return close_button_.get(); }

    int32_t index_hint = -1;
    // While set (painting the picture of a drag) the tab paints without edge fading.
    bool painting_snapshot = false;

private:
    // The band to fade, in the tab's coordinates; false when the tab paints plainly.
    enum class fade { none, hidden, left, right };
    fade fade_kind(double& left_cover, double& right_cover);
    vec2 close_size() const;

    tabset_control* tab_set_;
    SP<control> content_;
    SP<button_control> close_button_;
    double max_margin_trim_ = 0;

    // Edge fading between paint and paint_after_children.
    fade painting_fade_ = fade::none;
    bool clip_saved_ = false;
    rect band_;
    std::vector<uint32_t> band_before_;
};

// Follows the pointer from a press on a tab: a move of more than 3 units hands the tab to the
// tab set's tab drag.
class tab_drag_handler : public drag_handler {
public:
    tab_drag_handler(tab_control* tab, vec2 press_point);
    int32_t handle_event(const px_event& event) override;

private:
    SP<tab_control> tab_;
    vec2 press_point_;
    vec2 press_offset_;
};

// "context_menu": shows the tab's context menu at the "event" argument's "x" and "y".
class tab_context_menu_command : public command {
public:
    explicit tab_context_menu_command(tab_control* tab) : tab_(tab) {}
    const char* name() const override { return "context_menu"; }
    void run(const value& args) override;

private:
    tab_control* tab_;  // the command lives in the tab's own command map
};

// The opacity of column i of n across a faded band: smoothstep from 0 to 255.
double tab_fade_opacity(int32_t i, int32_t n);
