// The token storage's layouts: registering and removing them, keeping every node's layout
// records up to date after edits, and the position queries that descend the tree by them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/critical_section.h"
#include "core/unicode_tables.h"
#include "vantrel/text/layout_walk.h"
#include "vantrel/text/token_storage.h"

// Styles.

void TokenStorage::setStyler(SP<Styler> styler) {
    if (styler.get() == styler_.get()) return;
    if (styler && styler_ && styler->scheme() == styler_->scheme()) return;
    styler_ = std::move(styler);
    // Every node starts and ends in the one styler the storage has.
    for (TokenNode* n = tree_.first; n; n = n->next) n->styler_at_start = n->styler_at_end = styler_.get();
}

const TokenStyle* TokenStorage::styleForScope(substring scope) {
    if (!styler_) return nullptr;
    InternedString interned;
    {
        critical_section_lock hold(syntax_->lock);
        realiseLocked();
        interned = syntax_->lexer->scope_pool.intern(scope);
    }
    return styler_->styleForScope(interned);
}

// Registration.

LayoutHandle TokenStorage::addLayout(const LayoutSettings& settings) {
    // The layouts there are first come up to date, so that the whole pass below leaves every
    // node clean.
    bringUpToDate();
    auto entry = registerLayout(settings);
    const size_t index = size_t(*entry);
    if (settings.font && settings.font != measuring_font_) {
        measuring_font_ = settings.font;
        token_set_.forEach(
            [this](Token* t) { t->width = t->at(0) != U'\t' ? measuring_font_->measure(TokenChars(t).text()) : 0.0f; });
    }
    for (TokenNode* n = tree_.first; n; n = n->next) n->layouts.emplace_back();
    tree_.updateSums();
    int64_t start = 0;
    for (TokenNode* n = tree_.first; n; n = n->next) {
        n->layouts[index].start = n->prev ? n->prev->layouts[index].end : LayoutState::zero();
        layoutNode(n, index, start);
        start += n->chars;
        n->layout_dirty = n->layout_below_dirty = n->layout_sums_dirty = 0;
    }
    computeExtents(tree_.root, index);
    return LayoutHandle(this, entry);
}

void TokenStorage::removeLayout(int32_t index) {
    unregisterLayout(index);
    for (TokenNode* n = tree_.first; n; n = n->next) n->layouts.erase(n->layouts.begin() + index);
}

// Upkeep.

bool TokenStorage::anyFolds() const {
    for (const LayoutSettings& s : layouts_)
        if (s.folds && !s.folds->folds.empty()) return true;
    return false;
}

int64_t TokenStorage::nodeStart(const TokenNode* node) const {
    int64_t start = node->left ? node->left->subtreeChars() : 0;
    for (const TokenNode* n = node; n->parent; n = n->parent)
        if (n == n->parent->right) start += n->parent->chars + (n->parent->left ? n->parent->left->subtreeChars() : 0);
    return start;
}

void TokenStorage::layoutNode(TokenNode* node, size_t index, int64_t start) {
    NodeLayout& record = node->layouts[index];
    const LayoutSettings& settings = layouts_[index];
    if (!settings.font) return;
    ++node_layout_count_;
    NullLayoutAction none;
    LayoutCursor<NullLayoutAction> cursor(settings, record.start, 0.0, start, *code_selector_,
                                          settings.font == measuring_font_, none);
    for (uint32_t i = 0; i < node->count; ++i) cursor.token(node->token(i));
    record.end = cursor.state;
    if (cursor.y != record.height || cursor.max_width != record.max_width) {
        record.height = cursor.y;
        record.max_width = cursor.max_width;
        for (TokenNode* p = node->parent; p && !p->layout_sums_dirty; p = p->parent) p->layout_sums_dirty = 1;
    }
}

// Lays out the node for every layout, and the nodes after it while the state they start in
// changes.
void TokenStorage::relayoutFrom(TokenNode* node) {
    const size_t layouts = layouts_.size();
    int64_t start = anyFolds() ? nodeStart(node) : 0;
    for (size_t i = 0; i < layouts; ++i)
        node->layouts[i].start = node->prev ? node->prev->layouts[i].end : LayoutState::zero();
    while (true) {
        for (size_t i = 0; i < layouts; ++i) layoutNode(node, i, start);
        node->layout_dirty = 0;
        TokenNode* next = node->next;
        if (!next) return;
        bool differs = false;
        for (size_t i = 0; i < layouts; ++i) {
            if (!next->layouts[i].start.agrees(node->layouts[i].end)) {
                next->layouts[i].start = node->layouts[i].end;
                differs = true;
            }
        }
        if (!differs) return;
        start += node->chars;
        node = next;
    }
}

void TokenStorage::relayoutDirty(TokenNode* node) {
    if (!node || !(node->layout_dirty || node->layout_below_dirty)) return;
    relayoutDirty(node->left);
    if (node->layout_dirty) relayoutFrom(node);
    relayoutDirty(node->right);
    node->layout_below_dirty = 0;
}

void TokenStorage::updateExtents(TokenNode* node) {
    if (!node || !node->layout_sums_dirty) return;
    updateExtents(node->left);
    updateExtents(node->right);
    for (size_t i = 0; i < layouts_.size(); ++i) {
        double height = 0.0, width = 0.0;
        for (const TokenNode* child : {node->left, node->right}) {
            if (!child) continue;
            const NodeLayout& c = child->layouts[i];
            height += c.height + c.subtree_height;
            width = std::max({width, c.max_width, c.subtree_max_width});
        }
        node->layouts[i].subtree_height = height;
        node->layouts[i].subtree_max_width = width;
    }
    node->layout_sums_dirty = 0;
}

void TokenStorage::computeExtents(TokenNode* node, size_t index) {
    if (!node) return;
    computeExtents(node->left, index);
    computeExtents(node->right, index);
    double height = 0.0, width = 0.0;
    for (const TokenNode* child : {node->left, node->right}) {
        if (!child) continue;
        const NodeLayout& c = child->layouts[index];
        height += c.height + c.subtree_height;
        width = std::max({width, c.max_width, c.subtree_max_width});
    }
    node->layouts[index].subtree_height = height;
    node->layouts[index].subtree_max_width = width;
}

void TokenStorage::bringUpToDate() {
    tree_.updateSums();
    if (layouts_.empty()) return;
    relayoutDirty(tree_.root);
    updateExtents(tree_.root);
}

// Queries.

vec2 TokenStorage::layoutExtent(int32_t layout) {
    bringUpToDate();
    const NodeLayout& r = tree_.root->layouts[size_t(layout)];
    const double row = layoutSettings(layout).lineHeight();
    return vec2{std::max(r.max_width, r.subtree_max_width), r.height + r.subtree_height + row};
}

namespace {

// Finds where one offset is placed, and the end of the piece before it.
struct PositionAction : NullLayoutAction {
    PositionAction(UnicodeFont& font_, int64_t target_) : font(font_), target(target_) {}

    void piece(const LayoutPiece& p) {
        if (found) return;
        const int64_t length = p.kind == layout_piece_kind::placeholder ? p.fold_end - p.offset : p.end - p.begin;
        if (target >= p.offset && target < p.offset + length) {
            found = true;
            point.y = p.y;
            point.x = p.x;
            if (p.kind == layout_piece_kind::text && target > p.offset)
                point.x += font.measure(usubstring(p.begin, p.begin + (target - p.offset)));
            return;
        }
        if (p.offset + length <= target) {
            before = vec2{p.x_end, p.y};
            has_before = true;
            before_is_line_feed = p.kind == layout_piece_kind::line_feed;
        }
    }

    UnicodeFont& font;
    int64_t target;
    bool found = false;
    vec2 point;
    bool has_before = false;
    bool before_is_line_feed = false;
    vec2 before;  // the end of the last piece that ends at or before the target
};

}  // namespace

struct TokenStorage::PositionHit {
    vec2 point;
    bool has_before;
    bool before_is_line_feed;
    vec2 before;
};

TokenStorage::PositionHit TokenStorage::positionWalk(int32_t layout, int64_t offset) {
    const size_t li = size_t(layout);
    // Descend by characters, summing the rows passed.
    double y = 0.0;
    int64_t base = 0;
    TokenNode* n = tree_.root;
    while (true) {
        const int64_t left = n->left ? n->left->subtreeChars() : 0;
        if (n->left && offset < base + left) {
            n = n->left;
            continue;
        }
        if (n->left) y += n->left->layouts[li].height + n->left->layouts[li].subtree_height;
        if (offset < base + left + n->chars || !n->right) {
            base += left;
            break;
        }
        y += n->layouts[li].height;
        base += left + n->chars;
        n = n->right;
    }
    const LayoutSettings& settings = layouts_[li];
    PositionAction action(*settings.font, offset);
    LayoutCursor<PositionAction> cursor(settings, n->layouts[li].start, y, base, *code_selector_,
                                        settings.font == measuring_font_, action);
    for (uint32_t i = 0; i < n->count && !action.found; ++i) cursor.token(n->token(i));
    PositionHit hit{action.point, action.has_before, action.before_is_line_feed, action.before};
    if (!action.found) {
        // Hidden in a fold that began in an earlier node.
        hit.point = vec2{std::max(n->layouts[li].start.x, 0.0), y};
    }
    return hit;
}

vec2 TokenStorage::layoutPosition(int32_t layout, int64_t offset) {
    if (!layoutSettings(layout).font) return vec2{};
    ensureLexed(offset);
    bringUpToDate();
    const LayoutSettings& settings = layoutSettings(layout);
    const double pad = std::max<double>(settings.line_padding_top, 0.0);
    const int64_t total = size();
    offset = std::max<int64_t>(offset, 0);
    if (offset >= total) {
        const NodeLayout& r = tree_.root->layouts[size_t(layout)];
        const double x = std::max(tree_.last->layouts[size_t(layout)].end.x, 0.0);
        return vec2{x, r.height + r.subtree_height + pad};
    }
    vec2 p = positionWalk(layout, offset).point;
    return vec2{p.x, p.y + pad};
}

vec2 TokenStorage::layoutPositionNear(int32_t layout, int64_t offset, double preferred_x) {
    if (!layoutSettings(layout).font) return vec2{};
    offset = std::max<int64_t>(offset, 0);
    if (preferred_x == -1.0 || offset >= size()) return layoutPosition(layout, offset);
    ensureLexed(offset);
    bringUpToDate();
    const double pad = std::max<double>(layoutSettings(layout).line_padding_top, 0.0);
    const PositionHit hit = positionWalk(layout, offset);
    vec2 p{hit.point.x, hit.point.y + pad};
    // At a wrap the offset also ends the row above.
    if (offset > 0 && hit.has_before && !hit.before_is_line_feed && hit.before.y != hit.point.y) {
        const vec2 q{hit.before.x, hit.before.y + pad};
        if (std::abs(q.x - preferred_x) < std::abs(p.x - preferred_x)) return q;
    }
    return p;
}

TokenNode* TokenStorage::nodeAtY(int32_t layout, double target, double& before, int64_t& chars) {
    const size_t li = size_t(layout);
    before = 0.0;
    chars = 0;
    TokenNode* n = tree_.root;
    while (true) {
        double left_height = 0.0;
        if (n->left) left_height = n->left->layouts[li].height + n->left->layouts[li].subtree_height;
        if (n->left && before + left_height >= target) {
            n = n->left;
            continue;
        }
        if (n->left) {
            before += left_height;
            chars += n->left->subtreeChars();
        }
        if (before + n->layouts[li].height >= target || !n->right) return n;
        before += n->layouts[li].height;
        chars += n->chars;
        n = n->right;
    }
}

namespace {

// Whether every character of the run is a cluster of its own, so that every boundary in it is one
// between whole clusters.
bool single_character_clusters(const char32_t* begin, const char32_t* end) {
    for (const char32_t* c = begin + 1; c < end; ++c)
        if (*c >= 0x300 && is_combining_mark(uint32_t(*c))) return false;
    return true;
}

// Keeps the nearest row to a point and, within it, the nearest character boundary (the later of
// two as near). Widths are never negative and a run of whole clusters is never narrower than one
// it begins with, so along a row x never falls. That lets a run pass without measuring each of
// its boundaries: one that ends left of the point offers nothing nearer than its end, and once a
// boundary stands right of the point and further than the best, nothing after it on the row is
// nearer.
struct HitAction : NullLayoutAction {
    HitAction(UnicodeFont& font_, vec2 target_, double row_height_)
        : font(font_), target(target_), row_height(row_height_) {}

    void consider(double row_y, double x, int64_t offset) {
        if (row_y != best_row) {
            const double d = std::abs(row_y + row_height * 0.5 - target.y);
            if (!(d < best_dy || std::abs(d - best_dy) <= 0.001)) return;
            best_row = row_y;
            best_dy = d;
            best_dx = std::numeric_limits<double>::infinity();
        }
        const double dx = std::abs(x - target.x);
        if (dx <= best_dx) {
            best_dx = dx;
            best = offset;
        }
    }

    // Nothing from x on along the row is nearer than the best.
    bool rowPassed(double row_y, double x) const { return row_y == best_row && x - target.x > best_dx; }

    void piece(const LayoutPiece& p) {
        const int64_t end = p.offset + (p.end - p.begin);
        switch (p.kind) {
        case layout_piece_kind::placeholder:
            consider(p.y, p.x, p.offset);
            consider(p.y, p.x_end, p.fold_end);
            return;
        case layout_piece_kind::line_feed:
            consider(p.y, p.x, p.offset);
            consider(p.y + row_height, 0.0, p.offset + 1);
            return;
        case layout_piece_kind::text: {
            consider(p.y, p.x, p.offset);
            if (best_row != p.y || rowPassed(p.y, p.x)) return;
            // Inside a cluster a boundary is measured as a cluster cut short, which may stand
            // anywhere: such a run has each of its boundaries measured.
            const bool whole_clusters = single_character_clusters(p.begin, p.end);
            if (whole_clusters && p.x_end <= target.x) {
                consider(p.y, p.x_end, end);
                return;
            }
            for (const char32_t* c = p.begin + 1; c < p.end; ++c) {
                const double x = p.x + font.measure(usubstring(p.begin, c));
                consider(p.y, x, p.offset + (c - p.begin));
                if (whole_clusters && rowPassed(p.y, x)) return;
            }
            consider(p.y, p.x_end, end);
            return;
        }
        default: consider(p.y, p.x, p.offset); consider(p.y, p.x_end, end);
        }
    }

    UnicodeFont& font;
    vec2 target;
    double row_height;
    double best_row = -DBL_MAX;
    double best_dy = std::numeric_limits<double>::infinity();
    double best_dx = std::numeric_limits<double>::infinity();
    int64_t best = -1;
};

}  // namespace

int64_t TokenStorage::hitTest(int32_t layout, vec2 point) {
    if (!layoutSettings(layout).font) return 0;
    bringUpToDate();
    const int64_t total = size();
    const size_t li = size_t(layout);
    const LayoutSettings& settings = layouts_[li];
    const double row = settings.lineHeight();
    const NodeLayout& r = tree_.root->layouts[li];
    if (point.y < 0.0) return 0;
    if (point.y >= r.height + r.subtree_height + row) return total;
    // Rows may run across node boundaries: walk from the node holding the row above the point
    // to the one holding the row below it.
    double y = 0.0;
    int64_t chars = 0;
    TokenNode* n = nodeAtY(layout, point.y - row, y, chars);
    HitAction action(*settings.font, point, row);
    const bool may_skip = !anyFolds();
    for (; n && y <= point.y + row; n = n->next) {
        const NodeLayout& laid = n->layouts[li];
        const bool one_row = laid.height == 0.0 && n->newlines == 0;
        // A node that stays in one row, followed by one that starts left of the point, holds no
        // boundary nearer than where the next one starts: within a row x only grows. So a long
        // line is passed node by node without laying out its tokens. (A fold's placeholder may
        // stand in a node whose text a fold then hides from the next.)
        const TokenNode* next = n->next;
        if (may_skip && one_row && next && next->layouts[li].start.x >= 0.0 && next->layouts[li].start.x <= point.x) {
            chars += n->chars;
            continue;
        }
        // Nor does a node on the nearest row so far that starts right of the point, further than
        // the nearest boundary found: the rest of a long line is passed the same way.
        if (one_row && action.rowPassed(y, laid.start.x)) {
            chars += n->chars;
            continue;
        }
        LayoutCursor<HitAction> cursor(settings, laid.start, y, chars, *code_selector_,
                                       settings.font == measuring_font_, action);
        for (uint32_t i = 0; i < n->count; ++i) cursor.token(n->token(i));
        y += laid.height;
        chars += n->chars;
    }
    if (action.best >= 0) return std::min(action.best, total);
    return point.y <= 0.0 ? 0 : total;
}

Region TokenStorage::rectangleToRegion(int32_t layout, const LayoutRect& rect) {
    int64_t first = -1, last = 0;
    walkLayout(layout, rect, nullptr, 0, [&](const LayoutVisit& v) {
        if (first < 0) first = v.chars;
        last = v.chars + v.node->chars;
    });
    if (first < 0) return Region(0, 0);
    return Region(first, last);
}
