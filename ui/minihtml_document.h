// The mini HTML engine's document: name records (atoms), DOM nodes, the parser that builds the
// tree from UTF-8 text, and the tree queries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/arena.h"
#include "core/geometry.h"
#include "core/substring.h"

namespace minihtml {

// A name record: a 4-byte big-endian length followed by the name's bytes. Records of one table
// are unique per name, so they compare by identity.
using atom = const char*;
substring atom_name(atom a);

// The fixed records of the known tags and attributes, shared by every document's table.
namespace names {
extern const atom html, head, style, body, a, br, hr, img, input, link, meta, wbr;
extern const atom class_, height, href, id, src, width;
}  // namespace names

bool is_void_tag(atom tag);

// Open addressing over a power-of-two capacity, keyed by the names' bytes.
class name_table {
public:
    name_table();
    name_table(const name_table&) = delete;
    name_table& operator=(const name_table&) = delete;

    atom intern(substring text);
    void add(atom record);
    void add_known_names();
    uint32_t count() const { return count_; }
    uint32_t capacity() const { return capacity_; }

private:
    struct entry {
        substring key;
        atom record = nullptr;
    };
    void insert(substring key, atom record);
    void grow();

    std::vector<entry> entries_;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    arena arena_;
};

// The replacement of "lt;", "gt;", "amp;" and "nbsp;" (the range runs from the byte after "&"
// up to and including its terminator); none for anything else.
std::optional<substring> lookup_entity(substring reference);
const char* error_name(int32_t code);

class font_face {
public:
    virtual ~font_face() = default;
    virtual double ascent() = 0;
    virtual double descent() = 0;
    // The third metric; layout adds the largest of a line as extra line spacing (0 for
    // platform fonts).
    virtual double underline_offset() = 0;
    virtual double measure(substring utf8) = 0;
};

class font_factory {
public:
    virtual ~font_factory() = default;
    // flags: 0x1 bold, 0x2 italic.
    virtual font_face* make_font(substring family, float size, int32_t flags) = 0;
    virtual void release_font(font_face* face) = 0;
};

class image_loader {
public:
    virtual ~image_loader() = default;
    virtual vec2 image_size(substring src) = 0;
};

enum display_kind : int32_t { display_inline = 0, display_block = 1, display_list_item = 2, display_none = 3 };

struct computed_style {
    int32_t display = display_inline;
    substring font_family = "serif";
    float font_size = 12.0f;
    bool bold = false;
    uint32_t color = 0xFF000000;             // ARGB
    uint32_t background_color = 0x00FFFFFF;  // ARGB; alpha 0 draws nothing
    bool italic = false;
    bool underline = false;
    float margin[4] = {0, 0, 0, 0};  // top, right, bottom, left
    float padding[4] = {0, 0, 0, 0};
    double width = 0, height = 0;
    font_face* font = nullptr;
};

class element_node;

class dom_node {
public:
    explicit dom_node(bool element) : is_element(element) {}
    virtual ~dom_node() = default;
    dom_node(const dom_node&) = delete;
    dom_node& operator=(const dom_node&) = delete;

    element_node* parent = nullptr;
    const bool is_element;
};

class text_node : public dom_node {
public:
    explicit text_node(substring t) : dom_node(false), text(t) {}
    substring text;  // into the parsed text or a fixed replacement text
};

class element_node : public dom_node {
public:
    explicit element_node(atom t) : dom_node(true), tag(t) {}
    // Tears the subtree down without recursion: outside HTML may nest deeply.
    ~element_node() override;

    const substring* attribute(atom name) const;

    atom tag;
    std::map<atom, substring> attributes;  // values point into the parsed text
    std::vector<std::unique_ptr<dom_node>> children;
    computed_style style;
};

class document {
public:
    document(font_factory* fonts, image_loader* images);
    ~document();
    document(const document&) = delete;
    document& operator=(const document&) = delete;

    element_node* root() const { return root_.get(); }
    name_table& names() { return names_; }
    atom intern(substring text) { return names_.intern(text); }
    image_loader* images() const { return images_; }
    const std::vector<font_face*>& fonts() const { return fonts_; }

    // A face from the factory, kept until the document goes; none without a factory.
    font_face* make_font(substring family, float size, int32_t bold, int32_t italic);

    // Style resolution from the root style and the built-in, extra and in-document sheets; the
    // document keeps copies of the sheet texts, which computed styles point into.
    void apply_styles(substring builtin_sheet, substring extra_sheet, const computed_style& initial);

private:
    friend class document_builder;
    name_table names_;
    font_factory* fonts_factory_;
    image_loader* images_;
    std::vector<font_face*> fonts_;
    std::unique_ptr<element_node> root_;
    std::vector<std::unique_ptr<std::string>> sheet_texts_;
};

// Deeper nesting stops the tree where it stands, like a parse error.
constexpr int32_t max_nesting_depth = 256;

// Parses the whole text into the document (which should be fresh). The text must outlive it.
void build_document(substring html, document& doc);

std::vector<element_node*> elements_by_tag(const document& doc, atom tag);
element_node* find_body(const document& doc);
const element_node* ancestor_with_tag(const dom_node* node, atom tag);

}  // namespace minihtml
