// The tab header over one group's sheets: the strip of sheet tabs (the toolkit's tab set over
// the group's tab source), optionally inside a scrolling frame with scroll buttons and a
// drop-down list of the group's sheets; and what the strip's user actions do to the sheet list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/value.h"
#include "px/menu.h"
#include "quillet_text/sheet_list.h"
#include "ui/button.h"
#include "ui/grid_container.h"
#include "ui/scroll_area.h"
#include "ui/tab_control.h"
#include "ui/tab_set.h"
#include "ui/themed_control.h"

class resource_loader;
class sheet_tab_header_control;
class StylerManager;
class window_factory;

// Sets every member named "group" to the group and every member named "index" to the index, in
// objects at any depth (also inside arrays); other members are walked in turn.
void address_tab_commands(value& v, int32_t group, int32_t index);

// What the strip's user actions do to the sheet list.
class pane_tabset_handler : public tabset_control_handler {
public:
    // grid: the window's grid control (focus and the platform window).
    pane_tabset_handler(SP<sheet_list> list, int32_t group, control* grid, resource_loader* loader);

    // Selects the tab with activation and focuses the grid control.
    void tab_chosen(int32_t index);
    // Shows a sheet that needs saving before it asks; closes it when confirmed.
    void close_tab(tabset_control* set, int32_t index) override;
    // "Tab Context.quillet-menu" with its "group" and "index" arguments set to this tab.
    void context_menu(vec2 point, int32_t index);
    // Offers a dragged sheet to the list's handlers; true when one took it.
    bool dropped_outside(vec2 point, drag_data* data);
    void new_tab_requested();

    // The context menu's entries for a tab; false when no package has the menu.
    bool context_menu_value(int32_t index, value& out) const;

private:
    SP<sheet_list> list_;
    int32_t group_;
    control* grid_;
    resource_loader* loader_;
};

// One tab: a tab control that takes its label's "dirty" and "transient" attributes and its
// background colour as tint.
class sheet_tab_control : public tab_control {
public:
    sheet_tab_control(tabset_control* set, control* content);
    // Property class "sheet_tab_control", parent "tab_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;
};

// The strip over one group's tab source.
class pane_tabset_control : public tabset_control {
public:
    pane_tabset_control(sheet_tab_header_control* header, const SP<table_data_source>& source);
    // Property class "pane_tabset_control", parent "tabset_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // The strip's selection is index: the header takes the tint of that tab.
    void selection_shown(int32_t index);
    void forget_header() { header_ = nullptr; }

protected:
    SP<tab_control> make_tab(control* content) override;

private:
    sheet_tab_header_control* header_;
};

class sheet_tab_header_control : public themed_container_control {
public:
    // Made by the group's pane. settings: where "color_scheme" and "enable_tab_scrolling" come
    // from; stylers (may be null) resolves the scheme; drags (may be null) makes the pictures of
    // dragged tabs.
    sheet_tab_header_control(SP<sheet_list> list, int32_t group, control* grid, resource_loader* loader, SP<settings> s,
                             StylerManager* stylers, window_factory* drags);
    ~sheet_tab_header_control() override;

    // "tab_width", "tab_min_width", "tab_height", "tab_overlap", "mouse_wheel_switch", each the
    // strip's own; parent "themed_container_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    double tab_width() const { return strip_->tab_width(); }
    void set_tab_width(double v) { strip_->set_tab_width(v); }
    double tab_min_width() const { return strip_->tab_min_width(); }
    void set_tab_min_width(double v) { strip_->set_tab_min_width(v); }
    double tab_height() const { return strip_->tab_height(); }
    void set_tab_height(double v) { strip_->set_tab_height(v); }
    double tab_overlap() const { return strip_->tab_overlap(); }
    void set_tab_overlap(double v) { strip_->set_tab_overlap(v); }
    bool mouse_wheel_switch() const { return strip_->mouse_wheel_switch(); }
    void set_mouse_wheel_switch(bool v) { strip_->set_mouse_wheel_switch(v); }

    pane_tabset_control* strip() const { return strip_.get(); }
    pane_tabset_handler* handler() const { return handler_.get(); }
    bool tab_scrolling() const { return tab_scrolling_ != 0; }
    // Present only while tab scrolling is on.
    grid_container_control* scrolling_frame() const { return frame_.get(); }
    scroll_area_control* scroll_area() const { return scroll_area_.get(); }
    button_control* dropdown_button() const { return dropdown_.get(); }
    button_control* scroll_left_button() const { return left_.get(); }
    button_control* scroll_right_button() const { return right_.get(); }
    int32_t group() const { return group_; }

    // The drop-down's entries: one per stacked sheet, its name and its index as command.
    void tab_list_menu(px_menu_item& root, arena& texts) const;
    void show_tab_list();
    // A choice of the drop-down list: selects that tab with activation and scrolls it into view.
    void choose_tab(int32_t index);

private:
    void settings_changed();
    void arrange();
    void arrange_plain();
    void arrange_scrolling();

    SP<sheet_list> list_;
    SP<grid_container_control> frame_;
    SP<scroll_area_control> scroll_area_;
    SP<button_control> left_, right_, dropdown_;
    SP<pane_tabset_control> strip_;
    std::unique_ptr<pane_tabset_handler> handler_;
    SP<settings> settings_;
    control* grid_;
    int32_t group_;
    uint8_t tab_scrolling_ = 1;
};

// The drop-down list's delegate: runs a choice, updates nothing.
class select_tab_popup_menu_delegate : public px_menu_delegate {
public:
    explicit select_tab_popup_menu_delegate(sheet_tab_header_control* header) : header_(header) {}
    void run(const char* command, px_window* window) override;
    void update(const char*, px_window*, px_menu_item_info*, std::string&) override {}

private:
    sheet_tab_header_control* header_;
};
