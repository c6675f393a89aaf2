// history_text_control: a one-line field with a drop-down button over a history_list. Up on the
// first row and Down on the last row walk the history; the drop-down lists the newest entries;
// a new entry in the history shows up in the field.
#pragma once

#include <string>

#include "core/ref_counted.h"
#include "px/menu.h"
#include "quillet_text/output_panel.h"
#include "ui/history_list.h"
#include "ui/themed_control.h"

class button_control;
class text_line_control;
class vantrel_widget_control;
struct px_event;

class history_text_control : public themed_container_control, public history_list::listener {
public:
    // The history outlives the control. multi_line is the field's widget flag.
    history_text_control(history_list* history, const panel_text_environment& text, bool multi_line);
    ~history_text_control() override;
    // Stops following the history, for an owner whose history goes before the control.
    void release_history();

    std::string text() const;
    // Replaces the whole text in one edit, the caret after it.
    void set_text(const std::string& text);
    // A greyed text the field shows while it is empty.
    void set_hint(const std::string& text);

    vantrel_widget_control* field() const { return field_.get(); }
    button_control* dropdown_button() const { return dropdown_.get(); }
    int32_t history_index() const { return index_; }

    // The drop-down's items: the newest entries, at most 8, newlines shown as blanks.
    void dropdown_menu(px_menu_item& root, arena& texts) const;
    void show_dropdown();

    // Up and Down at the field's edge; seen before the key bindings.
    bool preview_key(const px_event& event) override;
    // history_list::listener
    void changed(bool reset) override;

    ::size_hints size_hints() override;
    void layout() override;

private:
    void show_older();
    void show_newer();

    SP<text_line_control> row_;
    SP<vantrel_widget_control> field_;
    SP<button_control> dropdown_;
    history_list* history_;
    std::string typed_;
    int32_t index_ = -1;
};

// Puts a chosen drop-down entry into the field.
class history_text_popup_menu_delegate : public px_menu_delegate {
public:
    explicit history_text_popup_menu_delegate(history_text_control* control) : control_(control) {}
    void run(const char* command, px_window* window) override;
    void update(const char*, px_window*, px_menu_item_info*, std::string&) override {}

private:
    SP<history_text_control> control_;
};
