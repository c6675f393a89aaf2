// pane_container_control: the view of one group of a main window: the group's tab header on top,
// the sheet container below it, and the group's overlays, shown over the top of the sheet area one
// at a time; with the "show_overlay" and "hide_overlay" commands that reach them by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/overlay_control.h"
#include "quillet_text/sheet_container.h"
#include "quillet_text/sheet_list.h"
#include "ui/control.h"

class sheet;

// The group's tab header as the pane uses it: its control and two calls into its strip.
struct pane_tab_header {
    SP<control> header;
    // Selects the tab at an index with the strip's selection flags.
    std::function<void(int32_t index, int32_t flags)> select_tab;
    // Tints the header (0xAARRGGBB, a sheet's tab background).
    std::function<void(uint32_t colour)> tint;
};

// What a pane asks of its main window.
class pane_window {
public:
    virtual ~pane_window() = default;
    // Opens a file in the active group or adds a folder (asynchronous).
    virtual void open_path(const std::string& path, int32_t flags) = 0;
    // The overlays the window's addons bring, in addon order.
    virtual std::vector<SP<overlay_control>> addon_overlays() = 0;
};

// How a pane makes its parts; the window binds its own services into them. An empty factory
// makes nothing.
struct pane_services {
    std::function<pane_tab_header(sheet_list* list, int32_t group)> make_tab_header;
    std::function<SP<overlay_control>()> make_quick_panel;
    // Handed the window's palette rows and services by the window.
    std::function<SP<overlay_control>()> make_command_palette;
};

// Selection flags the pane hands to the tab strip.
enum : int32_t { pane_select_tab_flags = 16 };

class pane_container_control : public control, public overlay_control::handler {
public:
    pane_container_control(pane_window* window, sheet_list* list, int32_t group, const pane_services& services);
    ~pane_container_control() override;

    // "pane_container_control", no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    sheet_container_control* container() const { return container_.get(); }
    control* tab_header() const { return header_.header.get(); }
    bool tabs_shown() const { return header_.header && header_.header->parent == this; }
    int32_t group() const { return group_; }

    // Selects the tab in the strip and, with a sheet, tints the header with its tab background.
    void select_tab(int32_t index, sheet* s);
    // Adds the tab header as a child or removes it.
    void show_tabs(bool shown);

    // Registers under the overlay's name, replacing an earlier overlay of that name.
    void register_overlay(const SP<overlay_control>& overlay);
    overlay_control* find_overlay(substring name) const;
    overlay_control* shown_overlay() const { return shown_.get(); }
    // Shows the overlay of that name for the group's selected sheet; shown and focused, it is
    // asked whether it stays (and hidden when not). An unknown name does nothing.
    void show_overlay(substring name, const value& args);
    // overlay_control::handler: hides the shown overlay; the selected sheet takes the focus back
    // when the overlay held it.
    void hide_overlay() override;
    // The group's selected sheet changed; the shown overlay is told.
    void active_sheet_changed(sheet* s);

    void layout() override;
    void child_size_hints_changed(control* child) override;
    // A file or folder dropped on the pane opens in its group.
    bool on_key(const px_event& event) override;
    // "overlay_visible"; other keys go to control.
    bool query_context(const binding_context_entry& query) override;
    void add_commands(std::vector<command*>& commands) override;

private:
    sheet* selected_sheet() const;

    pane_window* window_;
    SP<sheet_list> list_;
    int32_t group_;
    pane_tab_header header_;
    SP<sheet_container_control> container_;
    SP<overlay_control> shown_;
    std::map<std::string, SP<overlay_control>> overlays_;
};
