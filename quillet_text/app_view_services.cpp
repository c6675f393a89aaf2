/*
 * Styles text views and posts their work to the UI queue. A styler manager passed by the caller
 * wins over the stored one; with neither, stylerForScheme() returns null, which callers must
 * expect.
 */
#include "quillet_text/app_view_services.h"

#include "core/ui_post.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/view_style.h"

void app_view_services::applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                                   StylerManager* stylers) {
    style.canvas = canvas;
    style.apply(from, syntaxes, stylers ? stylers : stylers_);
}

SP<Styler> app_view_services::stylerForScheme(StylerManager* stylers, const std::string& scheme) {
    StylerManager* m = stylers ? stylers : stylers_;
    return m ? m->stylerForScheme(scheme) : nullptr;
}

void app_view_services::post(std::function<void()> work) { px_post_function(std::move(work), 0); }
