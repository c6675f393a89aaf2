/*
 * Computes the capture tool's rectangles, texts and window choice from plain values, calling no
 * window system. Each function takes what it needs as arguments and shares no state, so results
 * depend on the input alone. Rectangles are half-open: left and top belong to them, right and
 * bottom do not. IsEmpty and Contains carry that rule for the texts, the clipping and the window
 * search.
 */
#include "lumidrafts/tools/screen_capture.h"

#include "lumidrafts/common/string_format.h"

#include <algorithm>

// Corners 300,200 and 100,50 give 100,50,300,200, whichever comes first. Corners that share an x
// or a y give an empty rectangle, which callers must test for.
RECT CaptureRectFromCorners(const POINT& anchor, const POINT& current) {
    return RECT{std::min(anchor.x, current.x), std::min(anchor.y, current.y), std::max(anchor.x, current.x),
                std::max(anchor.y, current.y)};
}

std::string CaptureFileName(const std::tm& local) {
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 2 is written as
    // 202403.
    return FormatString("capture-%04d%02d%02d-%02d%02d%02d.png", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min, local.tm_sec);
}

namespace {
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Contains(const RECT& r, const POINT& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace

std::string CaptureCoordinateText(const RECT& rect) {
    if (IsEmpty(rect)) return {};
    return FormatString("%d,%d ~ %d,%d", int(rect.left), int(rect.top), int(rect.right), int(rect.bottom));
}

std::string CaptureSizeText(const RECT& rect) {
    if (IsEmpty(rect)) return {};
    return FormatString("%d x %d", int(rect.right - rect.left), int(rect.bottom - rect.top));
}

RECT ClipCaptureRect(const RECT& rect, const RECT& screen) {
    RECT clipped{std::max(rect.left, screen.left), std::max(rect.top, screen.top), std::min(rect.right, screen.right),
                 std::min(rect.bottom, screen.bottom)};
    // Rectangles that do not overlap would leave right below left here; callers get one plain
    // empty value instead of negative sizes.
    if (IsEmpty(clipped)) return RECT{0, 0, 0, 0};
    return clipped;
}

namespace {

// The deepest viewable node under the point among these siblings, top-most first.
const CaptureWindowNode* DeepestAt(const std::vector<CaptureWindowNode>& siblings, const POINT& point,
                                   unsigned long own, bool* insideOwn) {
    // Siblings are stored lowest first, so walking backwards meets the window that covers the
    // others first. The first one holding the point settles the search: lower siblings are not
    // tried, even when none of its children match.
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        if (!it->viewable || !Contains(it->rect, point)) continue;
        // An own id of 0 means there is no window to leave out. Meeting the own window ends the
        // whole search through insideOwn, so that neither its parent nor a window beneath it is
        // reported instead.
        if (it->id == own && own != 0) {
            *insideOwn = true;
            return nullptr;
        }
        const CaptureWindowNode* inner = DeepestAt(it->children, point, own, insideOwn);
        if (*insideOwn) return nullptr;
        return inner != nullptr ? inner : &*it;
    }
    return nullptr;
}

}  // namespace

unsigned long FindCaptureWindowAt(const std::vector<CaptureWindowNode>& topLevels, const POINT& point,
                                  unsigned long own, RECT* rect) {
    bool insideOwn = false;
    const CaptureWindowNode* found = DeepestAt(topLevels, point, own, &insideOwn);
    if (found == nullptr) return 0;
    // The rectangle is written only on success; with a result of 0 the caller's value stays as it
    // was.
    if (rect != nullptr) *rect = found->rect;
    return found->id;
}
