// The mini HTML engine's style resolution, render tree and layout into positioned fragments.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/substring.h"
#include "ui/minihtml_css.h"
#include "ui/minihtml_document.h"

namespace minihtml {

// Fills the element's computed style and those of its descendants.
void compute_style(document& doc, element_node& element, const css_style_sheet& a, const css_style_sheet& b,
                   const css_style_sheet& c, const computed_style& parent);

// Applies one declaration to a style; parent_font_size converts em lengths.
void apply_declaration(const css_declaration& d, computed_style& style, float parent_font_size);

// Common base of both context types, so that a block can hold inline and block children in one
// list; the virtual destructor lets each be deleted through a base pointer.
class render_node {
public:
    virtual ~render_node() = default;
};

enum inline_item_kind : int32_t { item_text = 0, item_line_break = 1, item_break_opportunity = 2, item_image = 3 };

// The style and node pointers own nothing, so what they point at has to outlive the render tree.
struct inline_item {
    int32_t kind = item_text;
    substring text;
    const computed_style* style = nullptr;
    const dom_node* node = nullptr;
    double width = 0, height = 0;
};

class inline_context : public render_node {
public:
    std::vector<inline_item> items;
    double indent = 0;  // a list bullet's width
};

class block_context : public render_node {
public:
    const computed_style* style = nullptr;
    // Owned here: destroying a block destroys its whole subtree.
    std::vector<std::unique_ptr<render_node>> children;
};

std::unique_ptr<block_context> build_render_tree(document& doc, const element_node& block);

// Edges are stored instead of the width and height an inline_item has. The pointers own nothing,
// so a layout_result is usable only while the styles and nodes behind its fragments exist.
struct layout_fragment {
    double left = 0, top = 0, right = 0, bottom = 0;
    const computed_style* style = nullptr;
    substring text;  // empty for an image
    const dom_node* node = nullptr;
};

struct layout_line {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::vector<layout_fragment> fragments;
};

struct layout_background {
    double left = 0, top = 0, right = 0, bottom = 0;
    uint32_t color = 0;  // ARGB
};

struct layout_result {
    std::vector<layout_line> lines;
    std::vector<layout_background> backgrounds;
    vec2 size;

    const dom_node* node_at(vec2 point) const;
};

// The bottom margin travels beside the position as a value of its own, matching layout_block,
// which takes a collapsed margin separately from its start position.
struct block_end {
    vec2 position;
    double bottom_margin = 0;
};

layout_result layout_document(document& doc, double width);
block_end layout_block(const render_node& node, vec2 position, double width, double collapsed_margin,
                       layout_result& result);
vec2 layout_inline(const inline_context& context, vec2 position, double width, double indent, layout_result& result);

}  // namespace minihtml
