// The text control's fold buttons: the button beside a line that starts an indented block (or a
// folded line), what a click on it folds or unfolds, the states of the buttons' fade and the
// animation that steps it. UI thread only.
#pragma once

#include <cstdint>

#include "ui/button.h"
#include "ui/control_animation.h"

class TextBufferView;
class vantrel_text_control;

// States of the fold buttons' fade.
enum : int32_t {
    fold_buttons_shown = 0,
    fold_buttons_about_to_show = 1,  // shows 1/30 s after the state time
    fold_buttons_fading = 2,         // fading out since the state time
    fold_buttons_hidden = 3,
};

// The buttons' opacity in a state at time t; fading lasts 0.18 s along a smooth step.
double fold_buttons_opacity(int32_t state, double state_time, double t);

// Shows "expanded" while its block is open.
class fold_button_control : public button_control {
public:
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // For an open block the start of its first line (the line below the button); for a folded
    // line its own start.
    int64_t offset = 0;
};

// An open button folds its block from the end of the header line, leaving the block's last
// newline visible; a folded one unfolds the folds on its line.
void fold_button_clicked(TextBufferView* view, const fold_button_control& button);

// Steps the control's fold fade while it goes on.
class fold_button_animation : public control_animation {
public:
    explicit fold_button_animation(vantrel_text_control* c) : control_(c) {}
    const char* property_name() const override { return "fold_button_animation"; }
    bool step(double now) override;

private:
    vantrel_text_control* control_;  // not owned
};
