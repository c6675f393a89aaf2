// status_bar: the strip along a main window's bottom edge: the panel switcher, the status text
// (the active view's status values and caret text, or an image's size, then the latest status
// message, cleared 4 s after the last one), the progress of running tasks and one button per
// status element, each opening its element's menu.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "px/menu.h"
#include "quillet_text/image_status_source.h"
#include "quillet_text/status_bar_element.h"
#include "quillet_text/task_progress_list.h"
#include "ui/button.h"
#include "ui/control.h"
#include "ui/control_animation.h"
#include "ui/grid_container.h"
#include "ui/label.h"
#include "ui/themed_control.h"

class SyntaxManager;
class menu_loader;
class resource_loader;
class sheet;
struct px_window;

// What the bar needs of its window; the main window implements it.
class status_bar_host {
public:
    virtual ~status_bar_host() = default;
    // The window's root control: when it gains focus the bar hears the process's status
    // messages; the menus open in its platform window.
    virtual control* window_control() = 0;
    // The bottom panels by name, in the window's order.
    virtual std::vector<std::string> panel_names() = 0;
    // A panel that keeps itself out of the switcher.
    virtual bool panel_unlisted(const std::string& name) = 0;
    // Whether a panel's buffer holds no text.
    virtual bool panel_empty(const std::string& name) = 0;
    // Whether a bottom panel is shown now.
    virtual bool panel_shown() = 0;
};

// A label whose size hints are raised to a minimum width.
class min_width_label_control : public label_control {
public:
    min_width_label_control(std::string text, double min_width)
        : label_control(std::move(text)), min_width_(min_width) {}
    ::size_hints size_hints() override;

private:
    double min_width_;
};

class status_bar;

// Refreshes the progress label at the animation rate while tasks remain.
class update_progress_animation : public control_animation {
public:
    explicit update_progress_animation(status_bar* bar) : bar_(bar) {}
    const char* property_name() const override { return "update_progress"; }
    bool step(double now) override;

private:
    status_bar* bar_;
};

// Shows a popup menu at a point of the window; takes the arena. px_show_popup_menu by default,
// whose delegate gives the items their state and runs the chosen command.
using status_menu_shower = std::function<void(px_window*, vec2, const px_menu_item&, arena*)>;

struct status_bar_services {
    resource_loader* resources = nullptr;
    const menu_loader* menus = nullptr;  // the generated menus that "$" entries stand for
    SP<settings> window_settings;        // show_encoding, show_line_endings
    SP<task_progress_list> tasks;
    const SyntaxManager* syntaxes = nullptr;  // display names of syntaxes
    status_menu_shower show_menu;             // empty: px_show_popup_menu
};

class status_bar : public themed_container_control, public control_listener {
public:
    static constexpr int32_t message_timeout_ms = 4000;
    static constexpr double progress_min_width = 84.0;

    status_bar(status_bar_host* window, status_bar_services services);
    ~status_bar() override;

    // The active sheet (also none); the elements follow it.
    void set_sheet(sheet* s);
    sheet* active_sheet() const { return sheet_.get(); }
    task_progress_list* active_tasks() const { return tasks_.get(); }
    // An empty text clears the message at once; any other stays until 4 s after the last one.
    void set_status_message(const std::string& text);
    void update_status_text();
    // One step of the progress animation.
    void update_progress();

    // Opens the switcher's menu, or an element's menu, under its button.
    void show_panel_menu();
    void show_element_menu(size_t element);

    // control_listener: the window control's focus.
    void focus_gained(control* c) override;

    const std::string& status_text() const { return status_label_->text(); }
    const std::string& status_message() const { return message_; }
    min_width_label_control* progress_label() const { return progress_label_.get(); }
    button_control* panel_button() const { return panel_button_.get(); }
    grid_container_control* grid() const { return grid_.get(); }
    size_t element_count() const { return elements_.size(); }
    status_bar_element* element(size_t i) const { return elements_[i].get(); }
    button_control* element_button(size_t i) const { return buttons_[i].button.get(); }
    // Whether the element's button sits in the grid (its shown text is not empty).
    bool element_button_shown(size_t i) const { return buttons_[i].shown; }
    // The text the element's button shows.
    std::string element_button_text(size_t i) const;

private:
    struct element_button_state {
        SP<button_control> button;
        SP<label_control> label;
        string_source* shown_text = nullptr;  // the element or its setting-gated text
        std::unique_ptr<setting_stream_source> flag;
        std::unique_ptr<stream_map2> gated;
        std::unique_ptr<observer> listener;
        bool shown = false;
    };

    void refresh_element_button(size_t i);
    void detach_sheet();
    void tasks_changed();
    void show_menu_at(button_control* button, const px_menu_item& root, arena* texts);

    status_bar_host* window_;
    status_bar_services services_;
    SP<task_progress_list> tasks_;
    std::vector<SP<status_bar_element>> elements_;
    std::vector<element_button_state> buttons_;
    SP<sheet> sheet_;
    SP<TextBufferView> listened_view_;
    SP<TextBuffer> listened_buffer_;
    SP<grid_container_control> grid_;
    SP<button_control> panel_button_;
    SP<themed_container_control> status_container_;
    SP<min_width_label_control> progress_label_;
    SP<label_control> status_label_;
    std::string message_;
    int32_t message_counter_ = 0;
};

// "output.my_panel" style names made captions: each '_' a blank, each word's first letter upper.
std::string caption_from_name(const std::string& name);
// The switcher's menu for the window's panels now: "Hide Panel" while one is shown, the main
// panels (the first, a separator, the rest) and the output panels after a separator, each group
// sorted by caption without regard to ASCII case.
void build_panel_menu(status_bar_host& window, px_menu_item& root, arena& texts);
// An element's menu from the packages' menu resource, generated menus spliced in; the lone
// top-level item's children when there is just one. False when no copy of it could be loaded.
bool build_element_menu(const char* menu_name, resource_loader* resources, const menu_loader* menus, px_menu_item& root,
                        arena& texts);
