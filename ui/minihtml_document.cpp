/*
 * Turns HTML text into a tree of elements and text nodes, and holds the names and fonts that go
 * with it. A state machine scans the text byte by byte and sends events to a builder, which opens
 * and closes elements and adds html and body where the text omits them. Names are interned once
 * per document, so tags and attributes are compared by pointer. Text and attribute values are
 * slices of the source or of static strings, so the source must outlive the document. The first
 * error freezes the tree, but scanning goes on to the end.
 */
#include "ui/minihtml_document.h"

#include <cstring>
#include <string>

#include "core/log.h"
#include "core/murmur_hash.h"

namespace minihtml {

namespace {

// A record is a four-byte length, highest byte first, then the characters. The length is a literal
// of its own because a hex escape would otherwise swallow following letters such as the b of
// "body". It has to equal the length of the text, since atom_name trusts it.
#define MINIHTML_NAME(var, len, text) const char var##_record[] = "\0\0\0" len text;
MINIHTML_NAME(html, "\x04", "html")
MINIHTML_NAME(head, "\x04", "head")
MINIHTML_NAME(style, "\x05", "style")
MINIHTML_NAME(body, "\x04", "body")
MINIHTML_NAME(a, "\x01", "a")
MINIHTML_NAME(br, "\x02", "br")
MINIHTML_NAME(hr, "\x02", "hr")
MINIHTML_NAME(img, "\x03", "img")
MINIHTML_NAME(input, "\x05", "input")
MINIHTML_NAME(link, "\x04", "link")
MINIHTML_NAME(meta, "\x04", "meta")
MINIHTML_NAME(wbr, "\x03", "wbr")
MINIHTML_NAME(class, "\x05", "class")
MINIHTML_NAME(height, "\x06", "height")
MINIHTML_NAME(href, "\x04", "href")
MINIHTML_NAME(id, "\x02", "id")
MINIHTML_NAME(src, "\x03", "src")
MINIHTML_NAME(width, "\x05", "width")
#undef MINIHTML_NAME

bool is_white(unsigned char c) { return c == 9 || c == 10 || c == 13 || c == 32; }
bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Logging of parse errors is bounded: a hostile text could otherwise log its own length squared.
constexpr size_t logged_bytes = 64;
constexpr int32_t logged_errors = 16;

// Text nodes may point at these arrays for as long as the document lives, so they need static
// storage.
const char amp_text[] = "&";
const char lt_text[] = "<";
const char end_tag_text[] = "</";
const char nbsp_text[] = "\xC2\xA0";

}  // namespace

namespace names {
// An atom is the address of its record. These are the same in every document, whereas names
// interned from a text belong to that document's table.
const atom html = html_record, head = head_record, style = style_record, body = body_record, a = a_record,
           br = br_record, hr = hr_record, img = img_record, input = input_record, link = link_record,
           meta = meta_record, wbr = wbr_record;
const atom class_ = class_record, height = height_record, href = href_record, id = id_record, src = src_record,
           width = width_record;
}  // namespace names

// Reads the length back from the four bytes: 0, 0, 0, 4 gives 4, so the name is the four
// characters behind them.
substring atom_name(atom a) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const uint32_t n = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return substring(a + 4, a + 4 + n);
}

// Compares addresses, so it works only for atoms from a table that had the known names added
// first.
bool is_void_tag(atom tag) {
    return tag == names::br || tag == names::hr || tag == names::img || tag == names::input || tag == names::link ||
           tag == names::meta || tag == names::wbr;
}

name_table::name_table() : arena_(4096) {}

// The capacity stays a power of two, which the hash masks rely on. Reinserting cannot grow the
// table again, because the doubled size has room for the old entries.
void name_table::grow() {
    std::vector<entry> old = std::move(entries_);
    capacity_ = capacity_ ? capacity_ * 2 : 2;
    entries_.assign(capacity_, entry{});
    count_ = 0;
    for (const entry& e : old)
        if (e.record) insert(e.key, e.record);
}

// Does not look for an equal key, so callers must know the name is new.
void name_table::insert(substring key, atom record) {
    // Grows when the new entry would fill more than three quarters: a capacity of 4 takes three
    // entries, and the fourth makes it 8. Free slots therefore always remain, and the probe loops
    // end on one.
    if (capacity_ * 3 < count_ * 4 + 4) grow();
    uint32_t i = murmur_hash2(key.data(), key.size(), 7) & (capacity_ - 1);
    // The steps grow by one each time (1, 2, 3), which visits every slot of a power-of-two table.
    // intern() must probe with the same seed and steps, or it would miss stored names.
    for (uint32_t k = 1; entries_[i].record; ++k) i = (i + k) & (capacity_ - 1);
    entries_[i] = entry{key, record};
    ++count_;
}

// Equal text gives the same pointer each time. The characters are copied into the arena, so the
// caller's text may be a temporary, as the folded tag name in the builder is.
atom name_table::intern(substring text) {
    if (capacity_) {
        uint32_t i = murmur_hash2(text.data(), text.size(), 7) & (capacity_ - 1);
        for (uint32_t k = 1; entries_[i].record; ++k) {
            if (entries_[i].key == text) return entries_[i].record;
            i = (i + k) & (capacity_ - 1);
        }
    }
    const uint32_t n = uint32_t(text.size());
    char* block = static_cast<char*>(arena_.alloc(size_t(n) + 4));
    block[0] = char(n >> 24);
    block[1] = char(n >> 16);
    block[2] = char(n >> 8);
    block[3] = char(n);
    if (n) std::memcpy(block + 4, text.data(), n);
    add(block);
    return block;
}

// The key is a slice of the record itself, so it lives exactly as long as the record does.
void name_table::add(atom record) { insert(atom_name(record), record); }

// Has to run before any name is interned. Otherwise "body" could get a record in the arena, and
// comparisons with names::body would fail.
void name_table::add_known_names() {
    for (atom a : {names::html, names::head, names::style, names::body, names::a, names::br, names::hr, names::img,
                   names::input, names::link, names::meta, names::wbr, names::class_, names::height, names::href,
                   names::id, names::src, names::width})
        add(a);
}

// The reference comes without its "&" but with the character that ended it, so "lt;" is found and
// "lt" followed by a space is not. Case matters.
std::optional<substring> lookup_entity(substring reference) {
    if (reference == substring("lt;")) return substring(lt_text);
    if (reference == substring("gt;")) return substring(">");
    if (reference == substring("amp;")) return substring(amp_text);
    if (reference == substring("nbsp;")) return substring(nbsp_text);
    return std::nullopt;
}

const char* error_name(int32_t code) {
    switch (code) {
    case 0: return "Unexpected character";
    case 1: return "Unexpected EOF";
    case 2: return "Unexpected NULL";
    case 3: return "Unknown entity";
    default: return "Unknown error";
    }
}

// Flattens the subtree into a list, so each node is destroyed with no children left and the
// destructor does not recurse down the tree.
element_node::~element_node() {
    std::vector<std::unique_ptr<dom_node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<dom_node> n = std::move(pending.back());
        pending.pop_back();
        if (n->is_element) {
            auto& kids = static_cast<element_node*>(n.get())->children;
            for (auto& c : kids) pending.push_back(std::move(c));
            kids.clear();
        }
    }
}

// Null means the attribute is absent. One written without a value gives a pointer to an empty
// substring.
const substring* element_node::attribute(atom name) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

document::document(font_factory* fonts, image_loader* images) : fonts_factory_(fonts), images_(images) {
    names_.add_known_names();
}

// The fonts go back to the factory they came from, so the factory has to outlive the document.
document::~document() {
    if (fonts_factory_)
        for (font_face* f : fonts_) fonts_factory_->release_font(f);
    root_.reset();
}

// Only the value 1 turns a style on; bold and italic together give flags 3. The document records
// the face and releases it in its destructor, so callers must not. Null comes back without a
// factory or when the factory gives none.
font_face* document::make_font(substring family, float size, int32_t bold, int32_t italic) {
    if (!fonts_factory_) return nullptr;
    const int32_t flags = (bold == 1 ? 0x1 : 0) | (italic == 1 ? 0x2 : 0);
    font_face* face = fonts_factory_->make_font(family, size, flags);
    if (face) fonts_.push_back(face);
    return face;
}

// Turns the tokenizer's events into the tree; stops for good at the first error.
class document_builder {
public:
    document_builder(document& doc, substring text) : doc_(doc), text_(text) {}

    // Creates the element before its attributes are known; they follow as separate events and are
    // attached by on_attributes_done.
    void on_start_tag(substring name) {
        if (stopped_) return;
        std::string folded = name.str();
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        const atom tag = doc_.intern(folded);
        if (phase_ == 0) {
            make_root();
            // The root is already the html element, so the tag adds nothing, and its attributes
            // land on the root through last_.
            if (tag == names::html) return;
        }
        // Opens the body when the text skips it: "<p>" as the first tag gives html, body, p. An
        // explicit body tag is appended once, by the last line of this function.
        if (phase_ == 1 && tag != names::head) {
            if (tag != names::body) append_element(names::body, true);
            phase_ = 2;
        }
        // Void tags do not become current, so what follows them is their sibling and they need no
        // end tag.
        append_element(tag, !is_void_tag(tag));
    }

    void on_attribute_name(substring name) {
        if (stopped_) return;
        // The value starts out empty, for attributes that have none. Names are interned as
        // written, without the case folding tags get.
        pending_.push_back({doc_.intern(name), substring(name.end(), name.end())});
    }

    void set_value(substring v) {
        if (stopped_ || pending_.empty()) return;
        pending_.back().second = v;
    }

    // Attributes met after an error are dropped too: they would land on an earlier element.
    void on_attributes_done() {
        if (stopped_ || !last_) return;
        // A repeated attribute keeps its last value. pending_ is not cleared here but by the next
        // new element, so the call after a plain end tag just sets the same values again.
        for (auto& [name, v] : pending_) last_->attributes[name] = v;
    }

    void on_end_tag(substring name) {
        if (stopped_) return;
        // An end tag must name the innermost open element, in any ASCII case. "<b><i>x</b>" stops
        // at the b, and so does "</br>", since a void element is never open.
        if (!current_ || atom_name(current_->tag).compare_nocase(name) != 0) {
            stopped_ = true;
            return;
        }
        current_ = current_->parent;
        --depth_;
        // Closing the root leaves no element to append to. Stopping here keeps later events from
        // using a null current_.
        if (!current_) stopped_ = true;
    }

    void on_text(substring t) {
        if (stopped_) return;
        // Blank text ahead of the body is dropped; anything else opens the body first. A no-break
        // space does not count as blank.
        if (phase_ < 2) {
            bool blank = true;
            for (char c : t) blank = blank && is_white(static_cast<unsigned char>(c));
            if (blank) return;
            if (phase_ == 0) make_root();
            append_element(names::body, true);
            phase_ = 2;
        }
        // Each call makes its own node: "a&lt;b" becomes the three nodes "a", "<" and "b".
        auto node = std::make_unique<text_node>(t);
        node->parent = current_;
        current_->children.push_back(std::move(node));
    }

    void on_error(substring range, int32_t code) {
        // Set before the logging limits are checked, so an error stops the tree even when it is
        // not logged.
        stopped_ = true;
        if (++errors_ > logged_errors) return;
        // Errors 1 to 15 are logged in full, the 16th is replaced by this notice, and later ones
        // are silent.
        if (errors_ == logged_errors) {
            LOG << "Parse Error: further errors of this document are not logged";
            return;
        }
        const bool cut = range.size() > logged_bytes;
        if (cut) range = substring(range.begin(), range.begin() + logged_bytes);
        // The bytes are outside input: control bytes and NUL go to the log escaped.
        std::string shown;
        for (char ch : range) {
            const auto u = static_cast<unsigned char>(ch);
            // Byte 27 is written as \x1b: 27 >> 4 is 1 and 27 & 15 is 11, the digit b. Bytes from
            // 128 up pass unchanged, so UTF-8 text stays readable.
            if (u < 32 || u == 127) {
                const char* hex = "0123456789abcdef";
                shown += "\\x";
                shown += hex[u >> 4];
                shown += hex[u & 15];
            } else {
                shown += ch;
            }
        }
        LOG << "Parse Error: " << shown << (cut ? "..." : "") << " code: " << error_name(code);
    }

    void finish() {
        // Even an empty text gets a root, so root() is not null once build_document has returned.
        if (phase_ == 0) make_root();
        pending_.clear();
        pending_.shrink_to_fit();
    }

    bool stopped() const { return stopped_; }

private:
    void make_root() {
        doc_.root_ = std::make_unique<element_node>(names::html);
        current_ = last_ = doc_.root_.get();
        depth_ = 1;
        pending_.clear();
        phase_ = 1;
    }

    // Needs a non-null current_, which holds once make_root has run and until the root is closed.
    void append_element(atom tag, bool becomes_current) {
        // Only elements that can hold children count, with the root as the first, so at most
        // max_nesting_depth are open at once. A void element is still accepted at the limit.
        if (becomes_current && depth_ >= max_nesting_depth) {
            LOG << "Parse Error: elements nested deeper than " << max_nesting_depth;
            stopped_ = true;
            return;
        }
        auto e = std::make_unique<element_node>(tag);
        element_node* raw = e.get();
        raw->parent = current_;
        current_->children.push_back(std::move(e));
        if (becomes_current) {
            current_ = raw;
            ++depth_;
        }
        last_ = raw;
        // Clears the attributes of the previous element; those reported from now on belong to this
        // one.
        pending_.clear();
    }

    document& doc_;
    substring text_;
    // The innermost open element, which receives new children. It differs from last_ after a void
    // tag: for "<img>" last_ is the image and current_ still its parent.
    element_node* current_ = nullptr;
    element_node* last_ = nullptr;
    std::vector<std::pair<atom, substring>> pending_;
    bool stopped_ = false;
    // 0: no root yet; 1: root made, no body opened; 2: body opened. It never goes back.
    int32_t phase_ = 0;
    int32_t depth_ = 0;
    int32_t errors_ = 0;
};

namespace {

enum class state {
    data,
    tag_open,
    end_tag_open,
    start_tag_name,
    end_tag_name,
    before_attribute_name,
    attribute_name,
    after_attribute_name,
    before_attribute_value,
    quoted_value,
    unquoted_value,
    character_reference,
};

}  // namespace

// Does not leave the loop when the builder stops: later events are ignored, but further errors
// still reach the bounded log.
void build_document(substring html, document& doc) {
    document_builder b(doc, html);
    const char* const begin = html.begin();
    const char* const end = html.end();
    // Start of the piece being collected: text, a tag or attribute name, a value or a reference.
    // It is reset whenever such a piece begins.
    const char* mark = begin;
    const char* p = begin;
    state s = state::data;
    auto emit_text = [&] {
        // Skips empty runs, so "<b><i>" makes no empty text node between the tags.
        if (mark < p) b.on_text(substring(mark, p));
    };
    auto error_here = [&](int32_t code) { b.on_error(substring(p, end), code); };
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // A state that sets this to false hands the same byte to the next state, which then sees
        // the first character of the name or value itself.
        bool advance = true;
        switch (s) {
        case state::data:
            if (c == '<') {
                emit_text();
                mark = p + 1;
                s = state::tag_open;
            } else if (c == '&') {
                emit_text();
                mark = p + 1;
                s = state::character_reference;
            } else if (c == 0) {
                error_here(2);
            }
            break;
        case state::tag_open:
            if (c == '/') {
                mark = p + 1;
                s = state::end_tag_open;
            } else if (is_letter(c)) {
                mark = p;
                s = state::start_tag_name;
                advance = false;
            } else {
                error_here(0);
                b.on_text(substring(lt_text));
                mark = p;
                s = state::data;
                advance = false;
            }
            break;
        case state::end_tag_open:
            if (is_letter(c)) {
                mark = p;
                s = state::end_tag_name;
                advance = false;
            } else {
                error_here(0);
                mark = p;
                s = state::data;
                advance = false;
            }
            break;
        case state::start_tag_name:
        case state::end_tag_name: {
            const bool start = s == state::start_tag_name;
            if (is_white(c) || c == '>') {
                if (start) b.on_start_tag(substring(mark, p));
                else b.on_end_tag(substring(mark, p));
                if (c == '>') {
                    // End tags come through here as well; the builder copes with the repeated
                    // call.
                    b.on_attributes_done();
                    s = state::data;
                } else {
                    s = state::before_attribute_name;
                }
                mark = p + 1;
            } else if (c == 0) {
                error_here(2);
            }
            break;
        }
        case state::before_attribute_name:
            if (is_white(c)) break;
            if (c == '>') {
                b.on_attributes_done();
                mark = p + 1;
                s = state::data;
                break;
            }
            if (c == '"' || c == '\'' || c == '<' || c == '=') error_here(0);
            else if (c == 0) error_here(2);
            mark = p;
            s = state::attribute_name;
            advance = false;
            break;
        case state::attribute_name:
            if (is_white(c) || c == '=' || c == '>') {
                b.on_attribute_name(substring(mark, p));
                mark = p + 1;
                if (is_white(c)) s = state::after_attribute_name;
                else if (c == '=') s = state::before_attribute_value;
                else {
                    b.on_attributes_done();
                    s = state::data;
                }
            } else if (c == '"' || c == '\'' || c == '<') {
                error_here(0);
            } else if (c == 0) {
                error_here(2);
            }
            break;
        // Allows blanks before the "=". Any other character begins a new attribute, and the
        // previous one keeps its empty value.
        case state::after_attribute_name:
            if (is_white(c)) break;
            if (c == '=') {
                mark = p + 1;
                s = state::before_attribute_value;
                break;
            }
            if (c == '>') {
                b.on_attributes_done();
                mark = p + 1;
                s = state::data;
                break;
            }
            if (c == '"' || c == '\'' || c == '<') error_here(0);
            else if (c == 0) error_here(2);
            mark = p;
            s = state::attribute_name;
            advance = false;
            break;
        case state::before_attribute_value:
            if (is_white(c)) break;
            // Only double quotes delimit a value; a single quote is an error here.
            if (c == '"') {
                mark = p + 1;
                s = state::quoted_value;
                break;
            }
            if (c == '>') {
                error_here(0);
                b.on_attributes_done();
                mark = p + 1;
                s = state::data;
                break;
            }
            if (c == '\'' || c == '<' || c == '=' || c == '`') error_here(0);
            else if (c == 0) error_here(2);
            mark = p;
            s = state::unquoted_value;
            advance = false;
            break;
        case state::quoted_value:
            if (c == '"') {
                // The value is the raw slice between the quotes. References such as "&amp;" inside
                // it are not replaced.
                b.set_value(substring(mark, p));
                mark = p + 1;
                s = state::before_attribute_name;
            } else if (c == 0) {
                error_here(2);
            }
            break;
        case state::unquoted_value:
            if (is_white(c) || c == '>') {
                b.set_value(substring(mark, p));
                mark = p + 1;
                if (c == '>') {
                    b.on_attributes_done();
                    s = state::data;
                } else {
                    s = state::before_attribute_name;
                }
            } else if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') {
                error_here(0);
            } else if (c == 0) {
                error_here(2);
            }
            break;
        case state::character_reference:
            // An "&" directly before a blank, "&" or "<" is plain text, and so is that next
            // character: "a & b" gives the nodes "a ", "&", " " and "b".
            if (p == mark && (is_white(c) || c == '&' || c == '<')) {
                b.on_text(substring(amp_text));
                b.on_text(substring(p, p + 1));
                mark = p + 1;
                s = state::data;
            } else if (c == ';' || is_white(c)) {
                // Includes the character that ended the reference, because lookup_entity expects
                // the semicolon.
                const substring reference(mark, p + 1);
                if (auto replacement = lookup_entity(reference)) {
                    if (!replacement->empty()) b.on_text(*replacement);
                } else {
                    b.on_error(reference, 3);
                }
                mark = p + 1;
                s = state::data;
            } else if (!is_letter(c)) {
                error_here(0);
            }
            break;
        }
        if (advance) ++p;
    }
    switch (s) {
    // Only this state is a proper end of the text. Elements still open need no closing.
    case state::data: emit_text(); break;
    case state::tag_open:
        b.on_error(substring(end, end), 1);
        b.on_text(substring(lt_text));
        break;
    case state::end_tag_open:
        b.on_error(substring(end, end), 1);
        b.on_text(substring(end_tag_text));
        break;
    default: b.on_error(substring(end, end), 1); break;
    }
    b.finish();
}

std::vector<element_node*> elements_by_tag(const document& doc, atom tag) {
    std::vector<element_node*> out;
    if (!doc.root()) return out;
    std::vector<element_node*> stack{doc.root()};
    while (!stack.empty()) {
        element_node* e = stack.back();
        stack.pop_back();
        if (e->tag == tag) out.push_back(e);
        // Pushed in reverse so that the first child is popped first, which gives the result in
        // document order with parents ahead of their descendants.
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it)
            if ((*it)->is_element) stack.push_back(static_cast<element_node*>(it->get()));
    }
    return out;
}

// Looks only at the direct children of the root and returns the first match, or null.
element_node* find_body(const document& doc) {
    if (!doc.root()) return nullptr;
    for (auto& c : doc.root()->children)
        if (c->is_element && static_cast<element_node*>(c.get())->tag == names::body)
            return static_cast<element_node*>(c.get());
    return nullptr;
}

// The search includes the node itself when it is an element. A text node starts at its parent, and
// a null node gives null.
const element_node* ancestor_with_tag(const dom_node* node, atom tag) {
    if (node && !node->is_element) node = node->parent;
    for (const element_node* e = static_cast<const element_node*>(node); e; e = e->parent)
        if (e->tag == tag) return e;
    return nullptr;
}

}  // namespace minihtml
