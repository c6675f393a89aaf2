#include "quillet_text/window_visibility.h"

#include <cmath>

window_visibility::window_visibility(host& h) : host_(h), layer_(new settings()) {}

bool window_visibility::side_bar_visible() const {
    double target = 0;
    if (host_.side_bar_x_target(target)) return target == 0;
    return host_.side_bar_x() == 0;
}

void window_visibility::update_side_bar() {
    if (host_.closing()) return;
    const bool wanted = current_->side_bar_visible && (current_->show_open_files || host_.has_folders());
    if (wanted == side_bar_visible()) return;

    const double target = wanted ? 0.0 : -host_.side_bar_width();
    if (host_.restoring_count() > 0 || !host_.animation_enabled()) {
        host_.place_side_bar(target);
    } else {
        // From where the side bar is now, so a slide that turns back takes only the way back.
        const double from = host_.side_bar_x();
        host_.slide_side_bar(from, target, std::fabs(from - target) / side_bar_pixels_per_second);
    }
    host_.mark_for_layout();
}

void window_visibility::set_open_files(bool show) {
    applied_open_files_ = show;
    current_->show_open_files = show;
    host_.show_open_files_section(show);
    update_side_bar();
}

void window_visibility::apply_visibility_flags(bool distraction_free_record) {
    visibility_flags& record = distraction_free_record ? distraction_free_ : normal_;
    // The steps below go through the setters, which must change neither stored record.
    visibility_flags scratch = *current_;
    current_ = &scratch;

    if (record.show_minimap != applied_minimap_) {
        applied_minimap_ = record.show_minimap;
        host_.show_minimaps(applied_minimap_);
    }
    if (record.show_tabs != applied_tabs_) {
        applied_tabs_ = record.show_tabs;
        host_.show_tab_bars(applied_tabs_);
    }
    if (record.show_open_files != applied_open_files_) set_open_files(record.show_open_files);
    if (host_.status_bar_attached() != record.status_bar_visible) {
        host_.attach_status_bar(record.status_bar_visible);
        host_.mark_for_layout();
    }
    if (host_.menu_bar_shown() != record.menu_visible) host_.show_menu_bar(record.menu_visible);

    current_ = &record;
    update_side_bar();
}

void window_visibility::set_distraction_free(bool on) {
    if (distraction_free() == on) return;
    layer_->clear_parents();
    if (on) {
        if (SP<settings> loaded = host_.distraction_free_settings()) layer_->add_parent(loaded);
    }
    layer_->notify_observers();
    apply_visibility_flags(on);
}

void window_visibility::toggle_side_bar() {
    current_->side_bar_visible = !current_->side_bar_visible;
    update_side_bar();
}

void window_visibility::toggle_status_bar() {
    const bool attach = !host_.status_bar_attached();
    host_.attach_status_bar(attach);
    current_->status_bar_visible = attach;
    host_.mark_for_layout();
}

void window_visibility::toggle_menu() {
    if (!host_.has_platform_window()) return;
    const bool hidden = !host_.menu_bar_shown();
    current_->menu_visible = hidden;
    host_.show_menu_bar(hidden);
}

void window_visibility::toggle_minimap() {
    applied_minimap_ = !applied_minimap_;
    current_->show_minimap = applied_minimap_;
    host_.show_minimaps(applied_minimap_);
}

void window_visibility::toggle_tabs() {
    applied_tabs_ = !applied_tabs_;
    current_->show_tabs = applied_tabs_;
    host_.show_tab_bars(applied_tabs_);
}

void window_visibility::toggle_show_open_files() { set_open_files(!applied_open_files_); }
