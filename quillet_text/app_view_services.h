// app_view_services: what the text views of the main windows are styled and posted with: the
// style from the view's settings, the scheme's styler from the text environment, posts to the UI
// queue and the canvas's gutter pictures.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vantrel/ui/text_view_services.h"

class GutterTextures;
class StylerManager;

class app_view_services : public text_view_services {
public:
    app_view_services(StylerManager* stylers, GutterTextures* gutters) : stylers_(stylers), gutters_(gutters) {}
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override;
    SP<Styler> stylerForScheme(StylerManager* stylers, const std::string& scheme) override;
    void post(std::function<void()> work) override;
    GutterTextures* gutterTextures() override { return gutters_; }

private:
    StylerManager* stylers_;
    GutterTextures* gutters_;
};
