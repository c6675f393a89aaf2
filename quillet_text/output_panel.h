// The output panel: a named text view at the bottom of a main window that the editor and the
// plugins fill ("output.exec", "output.find_results"), and what every bottom panel of this
// family is made with.
#pragma once

#include <functional>
#include <string>

#include "core/ref_counted.h"
#include "quillet_text/dialog_panel_control.h"
#include "ui/scroll_area.h"

class Canvas;
class TextBufferView;
class TextEnvironment;
class text_view_services;
class vantrel_text_control;
class vantrel_widget_control;

// The text services a panel's fields are made over; none is owned.
struct panel_text_environment {
    TextEnvironment* environment = nullptr;
    Canvas* canvas = nullptr;  // the measuring canvas
    text_view_services* services = nullptr;
};

// A scroll area whose preferred height is six times its minimum height.
class output_scroll_area_control : public scroll_area_control {
public:
    using scroll_area_control::scroll_area_control;
    ::size_hints size_hints() override;
};

class output_panel : public dialog_panel_control {
public:
    // Made by the window, which makes a control it is handed its result view.
    using result_view_callback = std::function<void(vantrel_text_control*)>;

    output_panel(std::string name, bool unlisted, result_view_callback on_result_view,
                 const panel_text_environment& text);
    ~output_panel() override;

    substring name() override { return substring(name_); }
    bool is_unlisted() override { return unlisted_; }
    void shown(sheet*, const value&) override {}
    void hidden() override {}
    void find_panel_operation() override {}
    // Clicking into the panel makes its text the window's results.
    void focus_gained() override;
    ::size_hints size_hints() override;
    void layout() override;

    SP<TextBufferView> text_view() const;
    vantrel_widget_control* text_control() const { return text_.get(); }
    // Empties the text, scrolls to the top, drops the "match" regions and hands the window the
    // text control as its result view.
    void reset();

private:
    std::string name_;
    bool unlisted_;
    SP<vantrel_widget_control> text_;
    result_view_callback on_result_view_;
};

// The panel's content fills it (the first child gets the whole frame).
void fill_with_content(control* panel);
