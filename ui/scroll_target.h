// The three interfaces that join a scroll area to its content and its scroll bars: the content
// implements scroll_target, the area implements scroller (for the content) and
// scroll_data_source (for the bars), and each bar subscribes to the data source.
#pragma once

#include <vector>

#include "core/geometry.h"

class control;
class scroller;

// One point of a target-size animation: seconds (the clock of now_seconds) and the content size.
struct scroll_size_keyframe {
    double time = 0;
    vec2 size;
};

// Asked by the content of its scroll area.
class scroller {
public:
    virtual ~scroller() = default;
    virtual void scroll_to(vec2 position, bool animate, bool clamp) = 0;
    // scroll_to (target position + delta, animate, clamp).
    virtual void scroll_by(vec2 delta, bool animate) = 0;
    // Scrolls just far enough to show the rectangle (content coordinates).
    virtual void show_rect(const rect& r, bool animate) = 0;
    virtual void show_point(vec2 point, bool animate) = 0;
    // The content's bar tint or dark-bar wish changed.
    virtual void target_appearance_changed() = 0;
    virtual void animate_target_size(const std::vector<scroll_size_keyframe>& keyframes) = 0;
    virtual void cancel_target_size_animation() = 0;
};

// What the scroll bars read of the area and how they scroll it.
class scroll_data_source {
public:
    // Told after every change of position, content size or viewport.
    class subscriber {
    public:
        virtual ~subscriber() = default;
        virtual void changed() = 0;
    };

    virtual ~scroll_data_source() = default;
    virtual void add_subscriber(subscriber* s) = 0;
    // Removes the first equal entry.
    virtual void remove_subscriber(subscriber* s) = 0;
    // Scrolls with clamping.
    virtual void scroll_to(vec2 position, bool animate) = 0;
    // The content's origin negated; with current false an axis whose smooth scroll runs answers
    // where that scroll is heading.
    virtual vec2 scroll_position(bool current) = 0;
    virtual vec2 content_size() = 0;
    virtual vec2 viewport_size() = 0;
    virtual vec2 line_size() = 0;
    // The pointer entered or left a bar (or its thumb).
    virtual void bar_hover_changed(control* bar, bool entered) {
        (void)bar;
        (void)entered;
    }
};

// Implemented by scrollable content.
class scroll_target {
public:
    virtual ~scroll_target() = default;
    // The area hands itself over when it takes the content, and null when it goes.
    virtual void set_scroller(scroller* s) { (void)s; }
    // The part of the content visible now, and the part visible once a running smooth scroll
    // ends (equal when none runs).
    virtual void viewport_changed(const rect& visible, const rect& target_visible) = 0;
    virtual void set_scroll_position(vec2 position) = 0;
    virtual vec2 scroll_position() = 0;
    // The distance of one wheel line along x and y.
    virtual vec2 line_size() = 0;
    virtual bool scrolls_vertically() { return true; }
    virtual bool scrolls_horizontally() { return true; }
    // False gives the bars and their thumbs the theme attribute "dark".
    virtual bool light_content() { return true; }
    // True with a colour for the bars; out stays untouched otherwise.
    virtual bool bar_tint(color& out) {
        (void)out;
        return false;
    }
};
