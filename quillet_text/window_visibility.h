// window_visibility: how a main window shows and hides its parts (the side bar and its slide,
// the minimap, the tabs, OPEN FILES, the status bar, the menu) and switches distraction-free
// mode. It keeps the window's two visibility records, the applied flags and the distraction-free
// settings layer; the parts themselves are reached through a host that the window implements.
#pragma once

#include <cstdint>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "quillet_text/visibility_flags.h"

// The side bar slides at this speed, not scaled by the DPI.
constexpr double side_bar_pixels_per_second = 1250.0;

class window_visibility {
public:
    class host {
    public:
        virtual ~host() = default;
        // Set while the window is being destroyed.
        virtual bool closing() const = 0;
        virtual bool has_folders() const = 0;
        // Above zero while a window state is being read: the side bar moves at once.
        virtual int32_t restoring_count() const = 0;
        // The setting "animation_enabled".
        virtual bool animation_enabled() const = 0;
        virtual double side_bar_width() const = 0;
        virtual double side_bar_x() const = 0;
        // The last target of the side bar's running "position.x" animation; false when none runs.
        virtual bool side_bar_x_target(double& target) const = 0;
        // Removes any "position.x" animation of the side bar and places it at x.
        virtual void place_side_bar(double x) = 0;
        // A layout-influencing smoothstep "position.x" animation from x from to x to, in place of
        // one still running.
        virtual void slide_side_bar(double from, double to, double seconds) = 0;
        // Every sheet, stacked and transient.
        virtual void show_minimaps(bool show) = 0;
        // Every pane container.
        virtual void show_tab_bars(bool show) = 0;
        // Puts the OPEN FILES section and the side bar controller first into the side bar, or
        // takes them out.
        virtual void show_open_files_section(bool show) = 0;
        virtual bool status_bar_attached() const = 0;
        virtual void attach_status_bar(bool attach) = 0;
        virtual bool has_platform_window() const = 0;
        // Whether the platform window shows the application menu (false without one).
        virtual bool menu_bar_shown() const = 0;
        virtual void show_menu_bar(bool show) = 0;
        virtual void mark_for_layout() = 0;
        // The settings of "Distraction Free.quillet-settings"; null when they cannot be had.
        virtual SP<settings> distraction_free_settings() = 0;
    };

    explicit window_visibility(host& h);
    window_visibility(const window_visibility&) = delete;
    window_visibility& operator=(const window_visibility&) = delete;

    visibility_flags& normal_flags() { return normal_; }
    visibility_flags& distraction_free_flags() { return distraction_free_; }
    const visibility_flags& current_flags() const { return *current_; }
    bool distraction_free() const { return current_ == &distraction_free_; }
    // The minimap, tabs and OPEN FILES states last applied.
    bool minimap_applied() const { return applied_minimap_; }
    bool tabs_applied() const { return applied_tabs_; }
    bool open_files_applied() const { return applied_open_files_; }
    // In the settings chain of the window's text sheets; parented only in distraction-free mode.
    const SP<settings>& distraction_free_layer() const { return layer_; }

    // Brings every part in line with one of the two stored records and makes it current.
    void apply_visibility_flags(bool distraction_free_record);
    void set_distraction_free(bool on);
    void update_side_bar();
    // True when the side bar is at x 0 or slides towards it.
    bool side_bar_visible() const;

    // The toggles of the window commands; each writes the current record.
    void toggle_side_bar();
    void toggle_status_bar();
    void toggle_menu();
    void toggle_minimap();
    void toggle_tabs();
    void toggle_show_open_files();

private:
    void set_open_files(bool show);

    host& host_;
    visibility_flags normal_;
    visibility_flags distraction_free_ = distraction_free_defaults();
    visibility_flags* current_ = &normal_;
    bool applied_minimap_ = true;
    bool applied_tabs_ = true;
    bool applied_open_files_ = false;
    SP<settings> layer_;
};
