/*
 * Paints a control, then its children, then whatever the control adds on top. Children go from the
 * last sibling to the first, so first_child ends up topmost. The caller sets the clip and
 * translation for c itself; the recursion sets them for each child and restores them afterwards.
 */
#include "px/render_context.h"
#include "ui/control.h"

// ---- painting

void control::paint_tree(px_render_context* context, control* c, const rect& dirty, vec2 origin,
                         const rect* dirty_rects, int32_t count) {
    if (!c || !c->visible) return;
    c->paint(context, dirty);
    control* last = c->first_child;
    while (last && last->next_sibling) last = last->next_sibling;
    for (control* child = last; child; child = child->previous_sibling) {
        if (!child->frame.intersects(dirty)) continue;
        // The child's window rectangle against the window's dirty rectangles: one it meets
        // clips it; when it meets several, the whole dirty rect does.
        rect in_window{child->frame.left + origin.x, child->frame.top + origin.y, child->frame.right + origin.x,
                       child->frame.bottom + origin.y};
        int32_t met = 0;
        rect clip;
        for (int32_t i = 0; i < count; ++i)
            if (in_window.intersects(dirty_rects[i])) {
                // The clip is in c's coordinates. With c at x 100, a child spanning 10 to 50 and a
                // window dirty rect from 120 to 300, the rect becomes 20 to 200 and the clip 20 to
                // 50.
                if (++met == 1)
                    clip = rect_intersection(child->frame,
                                             {dirty_rects[i].left - origin.x, dirty_rects[i].top - origin.y,
                                              dirty_rects[i].right - origin.x, dirty_rects[i].bottom - origin.y});
            }
        // The child lies in a gap between the dirty rectangles, so its whole subtree is skipped.
        if (met == 0) continue;
        if (met > 1) clip = rect_intersection(child->frame, dirty);
        context->save();
        context->intersect_clip(clip);
        context->translate(child->frame.left, child->frame.top);
        rect child_dirty{dirty.left - child->frame.left, dirty.top - child->frame.top, dirty.right - child->frame.left,
                         dirty.bottom - child->frame.top};
        paint_tree(context, child, child_dirty, {origin.x + child->frame.left, origin.y + child->frame.top},
                   dirty_rects, count);
        context->restore();
    }
    c->paint_after_children(context, dirty);
}
