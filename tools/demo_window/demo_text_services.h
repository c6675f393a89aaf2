// The text views' services of the demos that show text: the style from the view's settings, the
// scheme's styler from the demo's manager, work posted to the UI queue. Header-only, so that the
// demos without text need not link the text control.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/ui_post.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/ui/text_view_services.h"

namespace demo_window {

class scheme_view_services : public text_view_services {
public:
    explicit scheme_view_services(StylerManager* stylers) : stylers_(stylers) {}
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes, StylerManager*) override {
        style.canvas = canvas;
        style.apply(from, syntaxes, stylers_);
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string& scheme) override {
        return stylers_->stylerForScheme(scheme);
    }
    void post(std::function<void()> work) override { px_post_function(std::move(work), 0); }
    GutterTextures* gutterTextures() override { return nullptr; }

private:
    StylerManager* stylers_;
};

}  // namespace demo_window
