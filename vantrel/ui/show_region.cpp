/*
 * Scrolls a view so that an offset, a region or the selection comes into sight, and lets a lone
 * caret follow when the view scrolls by lines. Showing a point unfolds the text there, measures
 * its layout position, compares it with the visible rectangle and moves the viewport by what is
 * missing, within the scrollable range. The region functions choose which offsets to show and
 * leave the scrolling to show_point.
 */
#include "vantrel/ui/show_region.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/unicode_font.h"

namespace {

// Without a font the width is 0, so callers that divide by it must check first.
double char_advance(TextBufferView* view, char32_t c) {
    UnicodeFont* font = view->style().layout.font;
    return font ? double(font->charWidth(c)) : 0.0;
}

// Half-open: a point exactly on the right or bottom edge is outside.
bool inside(const rect& r, vec2 p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

// So that the point is laid out where it is.
void unfold_at(TextBufferView* view, int64_t offset) { view->selection()->unfold(Region(offset, offset)); }

// Signed distance to the nearer edge: with left at 80, x of 50 gives -30. Anything between the
// edges gives 0.
double horizontal_step(const rect& r, double x) {
    if (x < r.left) return x - r.left;
    if (x > r.right) return x - r.right;
    return 0.0;
}

void move_clamped(TextBufferView* view, double dx, double dy, bool animate) {
    const vec2 current = view->viewportPosition();
    const vec2 most = view->maxViewportPosition();
    const vec2 next{std::clamp(current.x + dx, 0.0, most.x), std::clamp(current.y + dy, 0.0, most.y)};
    // No scroll is started when clamping cancels the move, for example going up while already at
    // 0.
    if (next == current) return;
    view->setViewportPosition(next, animate);
}

double distance(vec2 a, vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The offset one line above (step < 0) or below the caret at x; the caret itself when there is
// no line above.
int64_t line_step(TextBufferView* view, int64_t caret, double remembered_x, double step) {
    const vec2 at = view->textToLayout(caret);
    // A remembered x of 0 or more wins over the caret's own, so the column survives a walk across
    // shorter lines.
    const double x = remembered_x >= 0.0 ? remembered_x : at.x;
    const double y = at.y + step;
    if (y < 0.0) return caret;
    return view->layoutToText(vec2{x, y});
}

}  // namespace

rect visible_layout_rect(TextBufferView* view) {
    const vec2 position = view->viewportPosition();
    rect r{position.x, position.y, position.x + view->viewport_size.x, position.y + view->viewport_size.y};
    // Points are compared by the top of their line, so the last line height is taken off: a caret
    // counts as visible only if its whole line fits.
    r.bottom -= double(view->lineHeight());
    // Unwrapped text keeps a margin of three wide characters, so the view scrolls before the caret
    // reaches the right edge.
    if (!view->style().layout.word_wrap) r.right -= 3.0 * char_advance(view, U'M');
    const double zoom = double(view->zoom());
    r.right = r.left + (r.right - r.left) * zoom;
    r.bottom = r.top + (r.bottom - r.top) * zoom;
    // A viewport smaller than the margins would turn the rectangle inside out; it collapses to
    // zero size instead.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

vec2 caret_position(TextBufferView* view, int64_t offset) {
    vec2 p = view->textToLayout(offset);
    // Moves from the text up to the top of the line, including its upper padding.
    p.y -= double(view->style().layout.line_padding_top);
    return p;
}

Region visible_text_region(TextBufferView* view) {
    const double line = double(view->lineHeight());
    // The line height is a divisor below, so a view without one yields an empty region.
    if (line <= 0.0) return Region(0, 0);
    const vec2 position = view->viewportPosition();
    // Rounds up to the first line that is fully visible: a scaled y of 50 with lines of 20 gives
    // 60.
    const double top = std::ceil(view->scaleByZoom(position).y / line) * line;
    const int64_t a = view->layoutToText(vec2{0.0, top});
    const vec2 far = view->scaleByZoom(vec2{position.x + view->viewport_size.x, position.y + view->viewport_size.y});
    // Rounds down and steps back one unit to stay inside the last full line: 250 with lines of 20
    // gives 239. The huge x below then asks for the end of that line.
    const double bottom = std::floor(far.y / line) * line - 1.0;
    const int64_t b = view->layoutToText(vec2{DBL_MAX, bottom});
    return Region(a, b);
}

void show_point(TextBufferView* view, int64_t offset, bool centre, bool animate) {
    // Must precede the measuring, because unfolding changes where the offset is laid out.
    unfold_at(view, offset);
    const vec2 p = caret_position(view, offset);
    const rect r = visible_layout_rect(view);
    if (!inside(r, p)) {
        const double dx = horizontal_step(r, p.x);
        // Half the height is added to the move. With a rectangle from 0 to 400 and a caret at 700,
        // dy is 700 - 400 + 200 = 500, which leaves the caret at 200, the middle.
        const double margin = centre ? (r.bottom - r.top) * 0.5 : 0.0;
        double dy = 0.0;
        if (p.y < r.top) dy = std::floor(p.y - r.top - margin);
        else if (p.y > r.bottom) dy = std::floor(p.y - r.bottom + margin);
        move_clamped(view, dx, dy, animate);
    }
    // Runs even when no scrolling was needed.
    view->selection()->dropFieldsIfLeft();
}

void show_point_at_center(TextBufferView* view, int64_t offset, bool animate) {
    unfold_at(view, offset);
    const vec2 p = caret_position(view, offset);
    const rect r = visible_layout_rect(view);
    // Moves vertically even if the point is already visible, unlike show_point; horizontally it
    // moves only as far as needed.
    move_clamped(view, horizontal_step(r, p.x), std::floor(p.y - r.top - (r.bottom - r.top) * 0.5), animate);
}

void show_point_at_top(TextBufferView* view, int64_t offset) {
    unfold_at(view, offset);
    // Also returns the view to the left edge.
    const vec2 target{0.0, caret_position(view, offset).y};
    if (view->viewportPosition() == target) return;
    view->setViewportPosition(target, true);
}

void show_region(TextBufferView* view, const Region& region, bool centre) {
    show_point(view, region.a, centre, true);
    // b is shown last, so it has the final say when both ends do not fit.
    if (!region.empty()) show_point(view, region.b, centre, true);
}

void show_regions(TextBufferView* view, const RegionSet& regions, bool centre) {
    if (regions.empty()) return;
    const rect r = visible_layout_rect(view);
    const Region* nearest = nullptr;
    double best = 0.0;
    for (const Region& region : regions) {
        const vec2 p = caret_position(view, region.b);
        // One visible region is enough: the view then stays where it is.
        if (inside(r, p)) return;
        // The distance is taken to the nearer of the top-left and bottom-right corners, and the
        // smallest one decides which region to show.
        const double d = std::min(distance(p, vec2{r.left, r.top}), distance(p, vec2{r.right, r.bottom}));
        if (!nearest || d < best) {
            nearest = &region;
            best = d;
        }
    }
    show_point(view, nearest->b, centre, true);
}

void show_selection(TextBufferView* view, bool centre) {
    const RegionSet regions = view->sel();  // showing may unfold, which may touch the selection
    show_regions(view, regions, centre);
}

void scroll_lines(TextBufferView* view, float lines, float columns, bool by_pages, bool keep_caret_visible) {
    vec2 position = view->viewportPosition();
    const vec2 most = view->maxViewportPosition();
    const double line = double(view->lineHeight());
    if (lines != 0.0f) {
        // A page is a whole number of lines: a height of 410 with lines of 20 gives 400. The
        // position is reduced by the unit, so positive counts go up, or left for columns.
        const double unit = by_pages && line > 0.0 ? std::floor(view->viewport_size.y / line) * line : line;
        position.y = std::clamp(position.y - unit * double(lines), 0.0, most.y);
    }
    if (columns != 0.0f) {
        const double m = char_advance(view, U'm');
        const double unit = by_pages && m > 0.0 ? std::floor(view->viewport_size.x / m) * m : m;
        position.x = std::clamp(position.x - unit * double(columns), 0.0, most.x);
    }
    view->setViewportPosition(position, true);

    if (!keep_caret_visible || lines == 0.0f) return;
    // Only a single empty caret follows the view; a real selection or several carets stay
    // untouched.
    if (view->sel().size() != 1 || !view->sel()[0].empty()) return;
    const Region caret = view->sel()[0];
    const Region visible = visible_text_region(view);
    int64_t p = caret.b;
    // A step that leaves the caret where it was (the first line, the last) ends the walk.
    while (p > visible.end()) {
        const int64_t next = line_step(view, p, caret.x, -line);
        if (next == p) break;
        p = next;
    }
    while (p < visible.begin()) {
        const int64_t next = line_step(view, p, caret.x, line);
        if (next == p) break;
        p = next;
    }
    // A caret that did not move leaves the selection unmodified.
    if (p == caret.b) return;
    RegionSet& sel = view->mutableSel();
    sel.clear();
    // Carries the remembered x over, so later vertical moves still aim for the original column.
    sel.add(Region(p, p, caret.x));
}
