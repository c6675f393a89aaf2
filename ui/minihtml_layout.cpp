/*
 * Turns a parsed document into positioned lines and background rectangles in three passes.
 * document::apply_styles must come first: it stores a computed style, font included, in the
 * elements, and the later passes read it from there. build_render_tree then groups the content
 * into block and inline contexts, and layout_block walks those, handing each inline context to
 * layout_inline, which breaks it into lines. The render tree and the layout result point to
 * styles, nodes and text of the document, so the document must outlive them. Recursion is bounded
 * by max_nesting_depth.
 */
#include "ui/minihtml_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/parse_color.h"

namespace minihtml {

namespace {

// Outside HTML must not ask the font layer for absurd sizes or lay out at absurd offsets.
constexpr double max_font_size = 1024;
// Applied to both signs, so negative margins remain possible.
constexpr double max_length = 100000;

// The no-break space is not white to inline_white, so the bullet stays one run and offers no place
// to break before the first word.
const char bullet_text[] = "\xE2\x80\xA2\xC2\xA0";  // U+2022 U+00A0

// 1.5em under a 12 pixel parent gives 18, and 12pt gives 16; other units are taken as they are. On
// false the output is untouched, so the property keeps the value it had.
bool length_of(const css_declaration& d, int i, float parent_font_size, double& out) {
    double v = d.values[i];
    if (d.units[i] == css_em) v *= parent_font_size;
    else if (d.units[i] == css_pt) v *= 1.3333333333333333;
    if (!std::isfinite(v)) return false;
    out = std::clamp(v, -max_length, max_length);
    return true;
}

// The parsed colour has red in its lowest byte, so red and blue change places: 0xFF0080FF becomes
// 0xFFFF8000. Text that is no colour leaves the output as it was.
bool argb_of(substring text, uint32_t& out) {
    color c;
    if (!parse_color(std::string_view(text.data(), text.size()), c)) return false;
    const uint32_t r = c.rgba & 0xFF, g = c.rgba >> 8 & 0xFF, b = c.rgba >> 16 & 0xFF, a = c.rgba >> 24;
    out = a << 24 | r << 16 | g << 8 | b;
    return true;
}

// Later rules overwrite earlier ones, so the sheet must already be sorted when it gets here.
void apply_sheet(const css_style_sheet& sheet, const element_node& e, computed_style& s, float parent_size) {
    for (const css_rule& r : sheet)
        if (r.selector.matches(e))
            for (const css_declaration& d : r.declarations) apply_declaration(d, s, parent_size);
}

// A negative result means the size is not known, and add_inline_element then asks the image
// itself. A negative number in the attribute has the same effect.
double number_attribute(const substring& v) {
    const double d = css_read_number(v.trim(" \t\r\n"));
    return std::isfinite(d) ? std::clamp(d, -max_length, max_length) : -1;
}

// Copies the parent's style, resets what is not inherited, then lets the sheets a, b, c and last
// the style attribute overwrite it. Font, colour, weight, slant and underline thus pass down
// unless something sets them.
void compute_style_at(document& doc, element_node& e, const css_style_sheet& a, const css_style_sheet& b,
                      const css_style_sheet& c, const computed_style& parent, int32_t depth) {
    computed_style s = parent;
    s.display = display_inline;
    s.background_color = 0x00FFFFFF;
    std::fill(std::begin(s.margin), std::end(s.margin), 0.0f);
    std::fill(std::begin(s.padding), std::end(s.padding), 0.0f);
    s.width = s.height = 0;
    if (e.tag == names::img) {
        // Zero would be a real size, so images start from -1 for "not given". The attributes come
        // before the sheets, so a sheet's width wins over the attribute.
        s.width = s.height = -1;
        if (const substring* w = e.attribute(names::width)) s.width = number_attribute(*w);
        if (const substring* h = e.attribute(names::height)) s.height = number_attribute(*h);
    }
    // Lengths in em refer to the parent's size throughout, so they do not add up: with a 12 pixel
    // parent, 2em from a sheet followed by 1.5em from the style attribute gives 18, not 36.
    apply_sheet(a, e, s, parent.font_size);
    apply_sheet(b, e, s, parent.font_size);
    apply_sheet(c, e, s, parent.font_size);
    if (const substring* inline_style = e.attribute(names::style)) {
        std::vector<css_declaration> ds;
        css_parse_declarations(*inline_style, ds);
        for (const css_declaration& d : ds) apply_declaration(d, s, parent.font_size);
    }
    // An element whose font settings equal its parent's shares the parent's face, so the factory
    // is asked for a new one only where something changes or the parent has none.
    if (!parent.font || s.font_family != parent.font_family || s.font_size != parent.font_size ||
        s.bold != parent.bold || s.italic != parent.italic)
        s.font = doc.make_font(s.font_family, s.font_size, s.bold, s.italic);
    // Must be stored before the children are visited, because they inherit from e.style.
    e.style = s;
    if (depth >= max_nesting_depth) return;
    for (auto& child : e.children)
        if (child->is_element)
            compute_style_at(doc, *static_cast<element_node*>(child.get()), a, b, c, e.style, depth + 1);
}

double measure(const computed_style* s, substring text) { return s && s->font ? s->font->measure(text) : 0.0; }

// Flattens an inline element and its inline descendants into the context's item list in document
// order. Text takes the style of the element directly around it. A child with another display
// value adds nothing here.
void add_inline_element(document& doc, inline_context& ctx, const element_node& e, int32_t depth) {
    if (e.tag == names::br) {
        ctx.items.push_back({item_line_break, {}, &e.style, &e, 0, 0});
    } else if (e.tag == names::wbr) {
        ctx.items.push_back({item_break_opportunity, {}, &e.style, &e, 0, 0});
    } else if (e.tag == names::img) {
        double w = e.style.width, h = e.style.height;
        // The image is asked only when a side is missing, and only that side is filled in. The
        // ratio is not kept: width 100 with no height on a 40 x 30 image gives 100 x 30.
        if (w < 0 || h < 0) {
            const substring* src = e.attribute(names::src);
            if (src && doc.images()) {
                const vec2 size = doc.images()->image_size(*src);
                if (w < 0) w = size.x;
                if (h < 0) h = size.y;
            }
        }
        // Without a size or a source an image takes no room.
        w = std::isfinite(w) ? std::clamp(w, 0.0, max_length) : 0;
        h = std::isfinite(h) ? std::clamp(h, 0.0, max_length) : 0;
        ctx.items.push_back({item_image, {}, &e.style, &e, w, h});
    }
    if (depth >= max_nesting_depth) return;
    for (auto& child : e.children) {
        if (!child->is_element) {
            ctx.items.push_back(
                {item_text, static_cast<const text_node*>(child.get())->text, &e.style, child.get(), 0, 0});
        } else {
            const auto& ce = *static_cast<const element_node*>(child.get());
            if (ce.style.display == display_inline) add_inline_element(doc, ctx, ce, depth + 1);
        }
    }
}

// Neighbouring text and inline children share one inline context, and a block child ends it: "a",
// a bold "b", a paragraph and then "d" give an inline context with a and b, a block, and a second
// inline context with d.
std::unique_ptr<block_context> build_block(document& doc, const element_node& block, int32_t depth) {
    auto out = std::make_unique<block_context>();
    out->style = &block.style;
    inline_context* current = nullptr;
    // Creates the context on first use, so a block holding only blocks gets no empty one. The raw
    // pointer stays valid as the list grows, because the list moves the owning pointers and not
    // the contexts.
    auto current_inline = [&]() -> inline_context& {
        if (!current) {
            auto ctx = std::make_unique<inline_context>();
            current = ctx.get();
            out->children.push_back(std::move(ctx));
        }
        return *current;
    };
    for (auto& child : block.children) {
        if (!child->is_element) {
            // Text directly in a block carries the block as its node, so a hit on it returns the
            // element; inside an inline element the text node itself is recorded.
            current_inline().items.push_back(
                {item_text, static_cast<const text_node*>(child.get())->text, &block.style, &block, 0, 0});
            continue;
        }
        const auto& e = *static_cast<const element_node*>(child.get());
        switch (e.style.display) {
        case display_block:
            if (depth < max_nesting_depth) out->children.push_back(build_block(doc, e, depth + 1));
            current = nullptr;
            break;
        case display_list_item: {
            if (depth >= max_nesting_depth) break;
            std::unique_ptr<block_context> item = build_block(doc, e, depth + 1);
            // The first inline context, depth-first in child order.
            inline_context* first = nullptr;
            // The item's text may sit in nested blocks, so the bullet goes to the first inline
            // context at any depth. Children are pushed in reverse, which makes the first child
            // the next one popped. An item without inline content gets no bullet.
            std::vector<render_node*> stack{item.get()};
            while (!stack.empty() && !first) {
                render_node* n = stack.back();
                stack.pop_back();
                if (auto* ic = dynamic_cast<inline_context*>(n)) {
                    first = ic;
                } else if (auto* bc = dynamic_cast<block_context*>(n)) {
                    for (auto it = bc->children.rbegin(); it != bc->children.rend(); ++it) stack.push_back(it->get());
                }
            }
            if (first) {
                first->items.insert(first->items.begin(), {item_text, substring(bullet_text), &e.style, &e, 0, 0});
                // The indent equals the bullet's width, so the bullet hangs to the left of the
                // block's edge and the text after it starts at the edge, in line with the wrapped
                // lines.
                first->indent = measure(&e.style, substring(bullet_text));
            }
            out->children.push_back(std::move(item));
            current = nullptr;
            break;
        }
        // The current inline context stays open, so text before and after a hidden element flows
        // on as one.
        case display_none: break;
        default: add_inline_element(doc, current_inline(), e, depth + 1); break;
        }
    }
    return out;
}

// Other bytes belong to words. A no-break space is C2 A0 in UTF-8 and therefore does not separate.
bool inline_white(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// One inline context's lines as they fill.
struct line_state {
    layout_result& result;
    layout_line line;
    // Runs parallel to line.fragments: whatever adds, cuts or moves fragments must do the same
    // here, or finish_line pairs the wrong heights.
    std::vector<double> image_heights;  // per fragment; negative for text
    // The left edge of the lines. The first line's pen may start left of it by the indent.
    double start_x;
    // x is the rightmost edge reached so far, y the bottom of the last finished line.
    vec2 end;
    double width;
    double pen;
    // How many fragments stay on the line if it is broken at the last possible place; 0 means
    // there is no such place.
    size_t break_index = 0;
    // The line's right edge if it is broken there, without the blank.
    double break_pen = 0;
    // Where the content after the blank began; it becomes start_x on the next line.
    double pen_after_white = 0;
    // True when the fragment at break_index is a drawn blank, which is dropped if the line breaks
    // there.
    bool white_fragment = false;
    // True at the start and after white space, so leading white space is skipped and a run of it
    // counts once, even across items.
    bool at_break = true;

    // Takes its top from end.y, so finish_line has to run before it.
    void begin_line() {
        line = layout_line{};
        image_heights.clear();
        line.left = line.right = start_x;
        line.top = end.y;
    }

    void finish_line() {
        double a = 0, d = 0, g = 0;
        std::vector<double> ascents(line.fragments.size()), descents(line.fragments.size());
        for (size_t i = 0; i < line.fragments.size(); ++i) {
            const layout_fragment& f = line.fragments[i];
            // An image has no descent, so its bottom edge stands on the baseline.
            if (image_heights[i] >= 0) {
                ascents[i] = image_heights[i];
            } else if (f.style && f.style->font) {
                ascents[i] = f.style->font->ascent();
                descents[i] = f.style->font->descent();
                g = std::max(g, f.style->font->underline_offset());
            }
            a = std::max(a, ascents[i]);
            d = std::max(d, descents[i]);
        }
        for (size_t i = 0; i < line.fragments.size(); ++i) {
            layout_fragment& f = line.fragments[i];
            f.top = line.top + a - ascents[i];
            f.bottom = f.top + ascents[i] + descents[i];
        }
        // The extra spacing goes below the descents: it pushes the next line down but is not part
        // of the fragments' boxes.
        line.bottom = line.top + a + d + g;
        end.y = line.bottom;
        result.lines.push_back(std::move(line));
    }

    // Appends first and wraps afterwards. With width 100 from x = 0, a word of 60, a blank of 5
    // and a word of 50 bring the pen to 115; the line is cut after the first word with right edge
    // 60, and the second word moves left by 65 to start the next line with the pen at 50. Without
    // a break place the fragment stays and sticks out.
    void add(layout_fragment f, double image_height) {
        const double w = f.right - f.left;
        line.fragments.push_back(f);
        image_heights.push_back(image_height);
        pen += w;
        line.right = pen;
        if (pen > start_x + width && break_index != 0) {
            std::vector<layout_fragment> moved;
            std::vector<double> moved_heights;
            // More than one fragment can move, since words in different styles with no white space
            // between them wrap together.
            for (size_t i = break_index + (white_fragment ? 1 : 0); i < line.fragments.size(); ++i) {
                moved.push_back(line.fragments[i]);
                moved_heights.push_back(image_heights[i]);
            }
            line.fragments.resize(break_index);
            image_heights.resize(break_index);
            line.right = break_pen;
            end.x = std::max(end.x, line.right);
            finish_line();
            begin_line();
            const double shift = pen_after_white - start_x;
            for (layout_fragment& m : moved) {
                m.left -= shift;
                m.right -= shift;
            }
            pen -= shift;
            line.fragments = std::move(moved);
            image_heights = std::move(moved_heights);
            line.right = pen;
            // The old index counted fragments of the finished line and means nothing on the new
            // one.
            break_index = 0;
            white_fragment = false;
        } else {
            end.x = std::max(end.x, pen);
        }
    }
};

}  // namespace

// Unknown properties are ignored, and a length, colour or display word that cannot be read keeps
// the earlier value. The style keeps a reference to the family name's text, which must therefore
// outlive it.
void apply_declaration(const css_declaration& d, computed_style& s, float parent_font_size) {
    const substring p = d.property;
    const substring v = d.value_text;
    double len = 0;
    auto set_length = [&](int i, float& field) {
        if (length_of(d, i, parent_font_size, len)) field = float(len);
    };
    if (p == substring("font-family")) {
        s.font_family = v;
    } else if (p == substring("font-size")) {
        // A negative size becomes 0.
        if (length_of(d, 0, parent_font_size, len)) s.font_size = float(std::clamp(len, 0.0, max_font_size));
    } else if (p == substring("font-weight")) {
        // Any other value switches bold off, so "normal" undoes an inherited bold; italic and
        // underline work the same way.
        s.bold = v == substring("bold");
    } else if (p == substring("color")) {
        argb_of(v, s.color);
    } else if (p == substring("background-color")) {
        argb_of(v, s.background_color);
    } else if (p == substring("font-style")) {
        s.italic = v == substring("italic");
    } else if (p == substring("text-decoration")) {
        s.underline = v == substring("underline");
    } else if (p == substring("display")) {
        if (v == substring("block")) s.display = display_block;
        else if (v == substring("inline")) s.display = display_inline;
        else if (v == substring("list-item")) s.display = display_list_item;
        else if (v == substring("none")) s.display = display_none;
    } else if (p == substring("margin") || p == substring("padding")) {
        float* box = p == substring("margin") ? s.margin : s.padding;
        for (int i = 0; i < 4; ++i) set_length(i, box[i]);
    } else if (p.starts_with("margin-") || p.starts_with("padding-")) {
        float* box = p.starts_with("margin-") ? s.margin : s.padding;
        // The 7 and 8 are the lengths of "margin-" and "padding-": "padding-left" leaves "left",
        // which is index 3. An unknown side matches nothing.
        const substring side = p.substr(p.starts_with("margin-") ? 7 : 8);
        const char* sides[] = {"top", "right", "bottom", "left"};
        for (int i = 0; i < 4; ++i)
            if (side == substring(sides[i])) set_length(0, box[i]);
    } else if (p == substring("width") || p == substring("height")) {
        if (length_of(d, 0, parent_font_size, len)) (p == substring("width") ? s.width : s.height) = len;
    }
}

void compute_style(document& doc, element_node& element, const css_style_sheet& a, const css_style_sheet& b,
                   const css_style_sheet& c, const computed_style& parent) {
    compute_style_at(doc, element, a, b, c, parent, 1);
}

// The three sheets are sorted separately and applied in turn, so for the same property a rule of
// the document's own sheet beats the extra sheet, which beats the built-in one, whatever the order
// inside each.
void document::apply_styles(substring builtin_sheet, substring extra_sheet, const computed_style& initial) {
    if (!root_) return;
    auto keep = [&](std::string text) -> substring {
        // Each text is held through its own pointer, because short strings store their bytes
        // inside the object and would move when the vector grows, leaving the styles' references
        // dangling.
        sheet_texts_.push_back(std::make_unique<std::string>(std::move(text)));
        return substring(*sheet_texts_.back());
    };
    css_style_sheet a, b, c;
    css_parse_style_sheet(keep(builtin_sheet.str()), a);
    css_sort_rules(a);
    css_parse_style_sheet(keep(extra_sheet.str()), b);
    css_sort_rules(b);
    for (element_node* style_element : elements_by_tag(*this, names::style)) {
        std::string text;
        // Gathers the text below the style element in document order. An explicit stack with
        // children pushed in reverse does this without recursion.
        std::vector<const dom_node*> stack;
        for (auto it = style_element->children.rbegin(); it != style_element->children.rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            const dom_node* n = stack.back();
            stack.pop_back();
            if (!n->is_element) {
                const substring t = static_cast<const text_node*>(n)->text;
                text.append(t.begin(), t.end());
                continue;
            }
            const auto& kids = static_cast<const element_node*>(n)->children;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
        }
        css_parse_style_sheet(keep(std::move(text)), c);
    }
    // Sorted once, after the last style element has been read, so rules of different elements take
    // part in one order.
    css_sort_rules(c);
    compute_style(*this, *root_, a, b, c, initial);
}

// Needs the styles from apply_styles, since the display values decide the shape of the tree.
// Building it can already start image reads, through the sizes it asks for.
std::unique_ptr<block_context> build_render_tree(document& doc, const element_node& block) {
    return build_block(doc, block, 1);
}

// Returns the rightmost edge and the bottom of the last line, not a size. A context with nothing
// but white space produces no line and no height, so blanks between blocks take no room.
vec2 layout_inline(const inline_context& context, vec2 position, double width, double indent, layout_result& result) {
    // Only the pen is moved by the indent; start_x stays at position.x, where later lines begin.
    line_state ls{result, {}, {}, position.x, position, width, position.x - indent};
    ls.begin_line();
    ls.line.top = position.y;
    for (const inline_item& item : context.items) {
        switch (item.kind) {
        case item_text: {
            const char* p = item.text.begin();
            const char* const e = item.text.end();
            while (p < e) {
                // Splits the text into runs of white and other bytes. Only white runs open a break
                // place here, so a word continued in the next item is not torn apart.
                const bool white = inline_white(*p);
                const char* q = p;
                while (q < e && inline_white(*q) == white) ++q;
                if (!white) {
                    const substring run(p, q);
                    const double w = measure(item.style, run);
                    // The vertical edges are set by finish_line, once the tallest fragment of the
                    // line is known.
                    ls.add({ls.pen, 0, ls.pen + w, 0, item.style, run, item.node}, -1);
                    ls.at_break = false;
                } else if (!ls.at_break) {
                    // The break place lies before the blank, so the blank belongs to neither line
                    // if the line is broken here.
                    ls.break_index = ls.line.fragments.size();
                    ls.break_pen = ls.pen;
                    ls.white_fragment = false;
                    const double blank = measure(item.style, " ");
                    // A blank needs a fragment only if it shows, through an underline or a
                    // background; otherwise moving the pen is enough.
                    const bool visible = item.style && (item.style->underline || item.style->background_color >> 24);
                    if (visible && ls.pen + blank < ls.start_x + width) {
                        ls.line.fragments.push_back({ls.pen, 0, ls.pen + blank, 0, item.style, " ", item.node});
                        ls.image_heights.push_back(-1);
                        ls.white_fragment = true;
                        ls.line.right = ls.pen + blank;
                    }
                    // The pen advances even past the line's end; the next word then overflows and
                    // wraps.
                    ls.pen += blank;
                    ls.at_break = true;
                    // Taken after the pen has moved, because the difference from the line's start
                    // is the shift of the wrapped content.
                    ls.pen_after_white = ls.pen;
                }
                p = q;
            }
            break;
        }
        case item_break_opportunity:
            if (!ls.at_break) {
                ls.break_index = ls.line.fragments.size();
                // There is no blank to drop, so the line's end and the start of the moved content
                // coincide.
                ls.break_pen = ls.pen_after_white = ls.pen;
                ls.white_fragment = false;
            }
            break;
        case item_image:
            // Treated like a word: it breaks away from its neighbours only at white space or a
            // break opportunity.
            ls.add({ls.pen, 0, ls.pen + item.width, 0, item.style, {}, item.node}, item.height);
            ls.at_break = false;
            break;
        case item_line_break:
            // A break on an empty line adds the height of its font without adding a line to the
            // result: of two breaks in a row, the first ends the line and the second leaves the
            // gap.
            if (ls.line.fragments.empty()) {
                if (item.style && item.style->font)
                    ls.end.y +=
                        item.style->font->ascent() + item.style->font->descent() + item.style->font->underline_offset();
            } else {
                ls.finish_line();
            }
            ls.pen = ls.start_x;
            ls.begin_line();
            ls.break_index = 0;
            break;
        }
    }
    if (!ls.line.fragments.empty()) ls.finish_line();
    return ls.end;
}

// Neighbouring vertical margins overlap instead of adding up. The position already includes the
// previous block's bottom margin, passed as collapsed_margin, so only the excess is added: 10
// followed by a top margin of 16 adds 6, and followed by 8 adds nothing.
block_end layout_block(const render_node& node, vec2 position, double width, double collapsed_margin,
                       layout_result& result) {
    // Lines have no margin, so a block after them gets its full top margin.
    if (auto* ic = dynamic_cast<const inline_context*>(&node))
        return {layout_inline(*ic, position, width, ic->indent, result), 0};
    const auto& block = static_cast<const block_context&>(node);
    const computed_style& s = *block.style;
    double x = position.x, y = position.y, w = width;
    y += std::max(0.0, double(s.margin[0]) - collapsed_margin);
    x += s.margin[3];
    w -= double(s.margin[3]) + s.margin[1];
    // An index and not a pointer, because the children may add backgrounds and make the vector
    // reallocate. SIZE_MAX means no background.
    size_t background = SIZE_MAX;
    if (s.background_color >> 24) {
        background = result.backgrounds.size();
        // Added before the children are laid out, so it precedes theirs in the list; the right and
        // bottom edges are filled in once the height is known.
        result.backgrounds.push_back({x, y, x, y, s.background_color});
    }
    x += s.padding[3];
    y += s.padding[0];
    w -= double(s.padding[3]) + s.padding[1];
    double widest = x;
    double c = collapsed_margin;
    for (const auto& child : block.children) {
        const block_end e = layout_block(*child, {x, y}, w, c, result);
        y = e.position.y;
        widest = std::max(widest, e.position.x);
        c = e.bottom_margin;
    }
    y += s.padding[2];
    if (background != SIZE_MAX) {
        // The background spans the available width, even when the content is narrower or sticks
        // out.
        result.backgrounds[background].right = x + w + s.padding[1];
        result.backgrounds[background].bottom = y;
    }
    // The bottom margin is included in y and also reported, so that the next sibling can take it
    // off its own top margin.
    return {{widest + s.padding[1] + s.margin[1], y + s.margin[2]}, s.margin[2]};
}

layout_result layout_document(document& doc, double width) {
    layout_result result;
    if (!doc.root()) return result;
    std::unique_ptr<block_context> tree = build_render_tree(doc, *doc.root());
    // The tree goes away on return, which the result survives because its fragments refer to the
    // document's styles and nodes. The size includes the root's margins and padding.
    result.size = layout_block(*tree, {0, 0}, width, 0, result).position;
    return result;
}

// Left and top edges are inside, right and bottom edges outside, so a point on a shared edge
// belongs to one side. A point within a line but above or below its fragments, as over small text
// beside a tall image, gives null unless another line holds it.
const dom_node* layout_result::node_at(vec2 point) const {
    for (const layout_line& l : lines) {
        if (!(l.left <= point.x && point.x < l.right && l.top <= point.y && point.y < l.bottom)) continue;
        for (const layout_fragment& f : l.fragments)
            if (f.left <= point.x && point.x < f.right && f.top <= point.y && point.y < f.bottom) return f.node;
    }
    return nullptr;
}

}  // namespace minihtml
