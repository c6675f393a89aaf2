/*
 * Builds the controls that draw the rows of the completion list. make_row splits a row's text at
 * its first tab into a label with highlighted matches and an optional italic hint, and lays them
 * out in a grid. The fonts are read from the view's settings for each row built, while the
 * measurers behind them are shared across the process.
 */
#include "vantrel/ui/auto_complete_source.h"

#include <map>
#include <tuple>
#include <utility>

#include "core/settings.h"
#include "ui/filter_label.h"
#include "ui/grid_container.h"
#include "vantrel/text/font_options.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/px_canvas.h"

namespace {

struct row_fonts {
    glyph_measurer* regular;
    glyph_measurer* bold;
    glyph_measurer* italic;
};

// Measurers over the fonts the measuring canvas makes, one per face, size and option bits, kept
// for the process like the canvas's fonts: labels hold them by plain pointers.
glyph_measurer* measurer_for(const std::string& face, float size, int32_t options) {
    static auto* measurers = new std::map<std::tuple<std::string, float, int32_t>, glyph_measurer*>;
    // A reference into the map: a new key starts as null and is filled in below. There is no lock,
    // so calls must stay on one thread.
    glyph_measurer*& m = (*measurers)[{face, size, options}];
    if (!m) m = new glyph_measurer(px_canvas_platform_font(face, size, options));
    return m;
}

row_fonts fonts_of(const TextBufferView* view) {
    std::string face = "Courier New";
    float size = 10;
    int32_t options = 0;
    const settings* s = view ? view->viewSettings().get() : nullptr;
    if (s) {
        if (const value* v = s->get("font_face"); v && v->is_string()) face = v->as_string();
        // An integer and a fractional size are both accepted; a setting that is missing or of
        // another type leaves the default in place.
        if (const value* v = s->get("font_size"); v && v->is_int()) size = float(v->as_int());
        else if (v && v->is_double()) size = float(v->as_double());
        if (const value* v = s->get("font_options"); v && v->is_array())
            for (const value& word : v->as_array())
                if (word.is_string()) options |= parse_font_option(word.as_string());
    }
    // Bold and italic are added to the configured option bits, so the other font options apply to
    // all three.
    return {measurer_for(face, size, options), measurer_for(face, size, options | font_option_bold),
            measurer_for(face, size, options | font_option_italic)};
}

}  // namespace

// The rows point into texts, so the source owns both and they live equally long.
auto_complete_source::auto_complete_source(std::vector<completion_row> rows, std::unique_ptr<arena> texts,
                                           const std::string& column_prefix, SP<TextBufferView> view)
    : filter_source(std::move(rows), column_prefix), texts_(std::move(texts)), view_(std::move(view)) {}

auto_complete_source::~auto_complete_source() = default;

SP<control> auto_complete_source::make_row(int32_t r) {
    if (r < 0 || r >= row_count()) return nullptr;
    const row_fonts fonts = fonts_of(view_.get());
    const std::string label = item(row_at(r).item).text.str();
    const size_t tab = label.find('\t');
    // "foo\t$foo" shows "foo" with the hint "$foo"; without a tab the whole label is shown.
    const std::string shown = label.substr(0, tab);

    SP<filter_label_control> text = new filter_label_control(fonts.regular, fonts.bold);
    control::set_theme_class(text.get(), label_class().c_str());
    text->set_text(shown);
    text->set_matches(match_mask(r));
    control::size_to_minimum(text.get());

    SP<grid_container_control> grid;
    if (tab == std::string::npos) {
        grid = new grid_container_control(1, 1);
        grid->add_child_at(text.get(), 0, 0, grid_align_left);
    } else {
        // The same font is passed twice and no match mask is set, so the hint is drawn evenly.
        SP<filter_label_control> hint = new filter_label_control(fonts.italic, fonts.italic);
        control::set_theme_class(hint.get(), label_class().c_str());
        hint->set_text(label.substr(tab + 1));
        control::size_to_minimum(hint.get());
        grid = new grid_container_control(2, 1);
        grid->add_child_at(text.get(), 0, 0, grid_align_left);
        grid->add_child_at(hint.get(), 1, 0, grid_align_right);
    }
    // Column 0 gets the weight for spare width, which leaves the hint at the right.
    grid->column_weights[0] = 1.0f;
    grid->row_weights[0] = 1.0f;
    grid->margin_y = 0;
    grid->margin_x = 2.0;
    // Measured after the children and margins are set, so that the frame has room for them.
    const vec2 preferred = grid->size_hints().preferred;
    control::set_frame(grid.get(), {0, 0, preferred.x, preferred.y});
    return grid;
}
