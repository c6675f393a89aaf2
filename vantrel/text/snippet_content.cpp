/*
 * Parses snippet text into a tree of text and placeholder nodes, then expands the tree into plain
 * text with numbered fields. The parser is a character state machine; once it succeeds, defaults
 * are copied between placeholders of the same number. Expansion substitutes variables and records
 * every field boundary as an index into a shared list of text offsets. Syntax errors stop the
 * parse with a result code, whereas a regex that throws is logged and its transform left out.
 */
#include "vantrel/text/snippet_content.h"

#include <climits>
#include <exception>
#include <iterator>

#include "core/log.h"
#include "core/utf.h"

const char* snippet_parse_message(SnippetParseResult result) {
    switch (result) {
    case SnippetParseResult::success: return "";
    case SnippetParseResult::empty_key: return "Empty key";
    case SnippetParseResult::missing_brace: return "Missing brace";
    case SnippetParseResult::malformed_regex: return "Malformed regex";
    case SnippetParseResult::nesting_too_deep: return "Nesting too deep";
    }
    return "";
}

// Returns -1 for a name that isn't all digits. Zero becomes INT32_MAX so that it sorts after every
// other field, and larger numbers are held one below that so they can't collide with it: "007"
// gives 7, "0" gives 2147483647, "99999999999" gives 2147483646.
int32_t snippet_field_number(const std::u32string& name) {
    if (name.empty()) return -1;
    int64_t n = 0;
    for (char32_t c : name) {
        if (c < U'0' || c > U'9') return -1;
        n = std::min<int64_t>(n * 10 + (c - U'0'), INT32_MAX - 1);
    }
    return n == 0 ? INT32_MAX : int32_t(n);
}

namespace {

using node_list = std::vector<std::unique_ptr<SnippetNode>>;

bool is_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Counts ancestors, so a top-level node has depth 0.
int32_t depth_of(const SnippetNode* n) {
    int32_t d = 0;
    for (const SnippetNode* p = n->parent; p; p = p->parent) ++d;
    return d;
}

// Counts levels of nodes: an empty list has height 0, a list of plain text nodes 1.
int32_t height_of(const node_list& list) {
    int32_t h = 0;
    for (const auto& n : list) h = std::max(h, 1 + height_of(n->children));
    return h;
}

size_t count_nodes(const node_list& list) {
    size_t count = list.size();
    for (const auto& n : list) count += count_nodes(n->children);
    return count;
}

// Makes a deep copy and appends it. Parent pointers are set to the new nodes, because the upward
// walks in depth_of and inside would otherwise lead into the source tree.
void copy_nodes(const node_list& from, node_list& to, SnippetNode* parent) {
    for (const auto& n : from) {
        auto copy = std::make_unique<SnippetNode>();
        copy->kind = n->kind;
        copy->text = n->text;
        copy->regex = n->regex;
        copy->format = n->format;
        copy->options = n->options;
        copy->parent = parent;
        copy_nodes(n->children, copy->children, copy.get());
        to.push_back(std::move(copy));
    }
}

// Inner placeholders come before the one that holds them. In "${1:a ${2}} ${2:b} $1" the inner 2
// is therefore filled with "b" before the last $1 copies the default of 1, which by then reads "a
// b".
void collect_post_order(const node_list& list, std::vector<SnippetNode*>& out) {
    for (const auto& n : list) {
        collect_post_order(n->children, out);
        if (n->kind == SnippetNode::placeholder_node) out.push_back(n.get());
    }
}

bool inside(const SnippetNode* n, const SnippetNode* ancestor) {
    for (const SnippetNode* p = n->parent; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

// Gives every occurrence of a field the default content of its first defaulted occurrence. A
// placeholder inside that default keeps its own (empty) content, so a default never contains
// itself.
SnippetParseResult copy_defaults(SnippetNode& root) {
    // The list is taken before anything is copied, so placeholders inside copies are never visited
    // and the work ends even when two defaults refer to each other.
    std::vector<SnippetNode*> placeholders;
    collect_post_order(root.children, placeholders);
    std::map<int32_t, SnippetNode*> defaults;
    for (SnippetNode* p : placeholders) {
        const int32_t number = snippet_field_number(p->text);
        // emplace keeps the first entry, so "${1:a} ${1:b}" shows "a" twice. A placeholder with a
        // transform never supplies the default, though it can receive one.
        if (number >= 0 && p->regex.empty() && !p->children.empty()) defaults.emplace(number, p);
    }
    if (defaults.empty()) return SnippetParseResult::success;
    size_t total = count_nodes(root.children);
    // Replaced contents stay alive until the end: a default may sit inside one.
    std::vector<node_list> replaced;
    for (SnippetNode* p : placeholders) {
        const int32_t number = snippet_field_number(p->text);
        if (number < 0) continue;
        auto found = defaults.find(number);
        if (found == defaults.end() || found->second == p || inside(p, found->second)) continue;
        const SnippetNode* d = found->second;
        if (depth_of(p) + 1 + height_of(d->children) > max_snippet_depth) return SnippetParseResult::nesting_too_deep;
        const size_t added = count_nodes(d->children), removed = count_nodes(p->children);
        // p's ancestors are handled after it, so its old children are still part of total and the
        // unsigned subtraction can't wrap.
        if (total + added - removed > max_snippet_nodes) return SnippetParseResult::nesting_too_deep;
        total = total + added - removed;
        node_list copy;
        copy_nodes(d->children, copy, p);
        // In "${1:x ${1:y}} $1" the inner placeholder supplies the default. The outer one's old
        // children hold it, and the last $1 still has to read it after they have been replaced.
        replaced.push_back(std::move(p->children));
        p->children = std::move(copy);
    }
    return SnippetParseResult::success;
}

}  // namespace

// Any earlier tree in root is discarded. On a result other than success root may hold a partial
// tree, so it should not be expanded.
SnippetParseResult parseSnippetContent(usubstring content, SnippetNode& root) {
    root.children.clear();
    // Top-level nodes have a null parent, not root. The test for a closing brace and the depth
    // count rely on this.
    auto container = [&root](SnippetNode* n) -> node_list& { return n->parent ? n->parent->children : root.children; };
    auto add_to = [](node_list& list, int32_t kind, SnippetNode* parent) {
        auto n = std::make_unique<SnippetNode>();
        n->kind = kind;
        n->parent = parent;
        list.push_back(std::move(n));
        return list.back().get();
    };
    SnippetNode* current = add_to(root.children, SnippetNode::text_node, nullptr);
    auto new_sibling = [&](int32_t kind) { current = add_to(container(current), kind, current->parent); };
    int32_t depth = 0;  // of current
    // Opens a default with an empty text node as first child; the matching brace lowers depth
    // again.
    auto open_default = [&]() {
        if (++depth > max_snippet_depth) return false;
        current = add_to(current->children, SnippetNode::text_node, current);
        return true;
    };

    // State 0 reads text and 1 the character after a backslash. 2 follows a dollar sign, 3 and 4
    // read a bare name or number, and 5 reads a key in braces. 6 and 7 read the regex, 8 and 9 the
    // format, each with its escape state, and 10 reads the options. The check for malformed_regex
    // after the loop depends on the transform states being the highest.
    int state = 0;
    const char32_t* p = content.begin();
    while (p != content.end()) {
        const char32_t c = *p;
        bool again = false;
        switch (state) {
        case 0:
            if (c == U'$') {
                new_sibling(SnippetNode::placeholder_node);
                state = 2;
            } else if (c == U'}' && current->parent) {
                SnippetNode* parent = current->parent;
                current = add_to(container(parent), SnippetNode::text_node, parent->parent);
                --depth;
            } else if (c == U'\\') {
                state = 1;
            } else {
                current->text += c;
            }
            break;
        case 1:
            // Only the four special characters lose their backslash: \$ gives a dollar sign, while
            // \n stays two characters.
            if (c != U'$' && c != U'\\' && c != U'{' && c != U'}') current->text += U'\\';
            current->text += c;
            state = 0;
            break;
        case 2:
            if (c == U'{') {
                state = 5;
            } else if (is_digit(c)) {
                current->text += c;
                state = 4;
            } else if (is_letter(c) || c == U'_') {
                current->text += c;
                state = 3;
            } else {
                return SnippetParseResult::empty_key;
            }
            break;
        case 3:
        case 4:
            // A bare number ends at the first non-digit, so "$12ab" is field 12 followed by the
            // text "ab", while "$a1" is one name.
            if (is_digit(c) || (state == 3 && (is_letter(c) || c == U'_'))) {
                current->text += c;
            } else {
                new_sibling(SnippetNode::text_node);
                // The character that ends a bare key is read again as text, so in "$1$2" the
                // second dollar sign opens a placeholder.
                again = true;
                state = 0;
            }
            break;
        case 5:
            if (c == U':' || c == U'}' || c == U'/') {
                if (current->text.empty()) return SnippetParseResult::empty_key;
                if (c == U':') {
                    if (!open_default()) return SnippetParseResult::nesting_too_deep;
                    state = 0;
                } else if (c == U'}') {
                    new_sibling(SnippetNode::text_node);
                    state = 0;
                } else {
                    state = 6;
                }
            } else {
                current->text += c;
            }
            break;
        case 6:
            if (c == U'\\') {
                // The backslash stays in the regex; state 7 only keeps an escaped slash from
                // ending it.
                current->regex += c;
                state = 7;
            } else if (c == U'/') {
                state = 8;
            } else {
                current->regex += c;
            }
            break;
        case 7:
            current->regex += c;
            state = 6;
            break;
        case 8:
            if (c == U'\\') {
                current->format += c;
                state = 9;
            } else if (c == U'/') {
                state = 10;
            } else {
                current->format += c;
            }
            break;
        case 9:
            current->format += c;
            state = 8;
            break;
        case 10:
            if (c == U':') {
                // A default may follow a transform, as in "${1/a/b/g:text}".
                if (!open_default()) return SnippetParseResult::nesting_too_deep;
                state = 0;
            } else if (c == U'}') {
                new_sibling(SnippetNode::text_node);
                state = 0;
            } else {
                current->options += c;
            }
            break;
        }
        if (!again) ++p;
    }
    if (state >= 6) return SnippetParseResult::malformed_regex;
    // A backslash at the very end has nothing to escape and is kept as text.
    if (state == 1) current->text += U'\\';
    if (state == 2) return SnippetParseResult::empty_key;
    if (current->parent) return SnippetParseResult::missing_brace;
    return copy_defaults(root);
}

std::u32string formatValue(const SnippetNode& node, const std::u32string& value) {
    if (node.regex.empty()) return value;
    try {
        const utf32_regex re = compile_transform_regex(regex_transform_text{node.regex, node.format, node.options});
        std::u32string out;
        boost::regex_replace(std::back_inserter(out), value.begin(), value.end(), re, rewriteFormatString(node.format),
                             transform_flags(node.options));
        return out;
    } catch (const std::exception& e) {
        LOG << "regex error: " << e.what();
        // A failed replacement returns the value unchanged; partial output in out is dropped.
        return value;
    }
}

void buildReplacedRegion(const std::u32string& regex, const std::u32string& format, const std::u32string& options,
                         int32_t field, std::pair<uint32_t, uint32_t> target,
                         std::vector<SnippetFieldMirror>& mirrors) {
    try {
        SnippetFieldMirror m;
        // Holds the field number only for now: finish replaces it with the positions of the
        // field's first occurrence, or drops the mirror if there is none.
        m.source_start = m.source_end = uint32_t(field);
        m.target_start = target.first;
        m.target_end = target.second;
        m.transform.regex = compile_transform_regex(regex_transform_text{regex, format, options});
        m.transform.format = rewriteFormatString(format);
        m.transform.flags = transform_flags(options);
        mirrors.push_back(std::move(m));
    } catch (const std::exception& e) {
        LOG << "regex error: " << e.what();
    }
}

namespace {

class expander {
public:
    expander(const SnippetVariables& variables, ExpandedSnippet& out) : variables_(variables), out_(out) {}

    void expand(const node_list& list) {
        for (const auto& n : list) {
            if (n->kind == SnippetNode::text_node) {
                out_.text += n->text;
                continue;
            }
            auto var = variables_.find(n->text);
            // Variables are looked up before numbers, so a variable named "1" hides field 1. One
            // with an empty value still counts as found, and the default is not used.
            if (var != variables_.end()) {
                out_.text += formatValue(*n, var->second);
                continue;
            }
            const int32_t number = snippet_field_number(n->text);
            if (!n->children.empty()) {
                if (number >= 0 && !n->regex.empty()) {
                    // The default is expanded into a scratch result because the transform needs
                    // its finished text. Fields and positions made inside it are discarded with
                    // the scratch.
                    ExpandedSnippet scratch;
                    expander(variables_, scratch).expand(n->children);
                    const uint32_t start = mark();
                    out_.text += formatValue(*n, scratch.text);
                    add_mirror(*n, number, {start, mark()});
                } else if (number >= 0) {
                    const uint32_t start = mark();
                    expand(n->children);
                    fields_[number].occurrences.push_back({start, mark()});
                } else {
                    // An unknown variable shows its default as it is, without the transform.
                    expand(n->children);
                }
            } else if (number >= 0) {
                const uint32_t p = mark();
                if (!n->regex.empty()) add_mirror(*n, number, {p, p});
                else fields_[number].occurrences.push_back({p, p});
            } else {
                // Without a default the transform still runs on an empty value, so a regex that
                // matches nothing but the empty string can add text.
                out_.text += formatValue(*n, std::u32string());
            }
        }
    }

    void finish() {
        // A snippet without field 0 gets one at the end of the text. The map is ordered, so fields
        // 2, 0 and 1 come out as 1, 2 and INT32_MAX.
        if (!fields_.count(INT32_MAX)) {
            const uint32_t p = mark();
            fields_[INT32_MAX].occurrences.push_back({p, p});
        }
        for (auto& [number, field] : fields_) {
            field.number = number;
            // With mirrors only, there is no source to transform, so their targets become ordinary
            // occurrences.
            if (field.occurrences.empty()) {
                for (const SnippetFieldMirror& m : field.mirrors)
                    field.occurrences.push_back({m.target_start, m.target_end});
                field.mirrors.clear();
            } else {
                for (SnippetFieldMirror& m : field.mirrors) {
                    m.source_start = field.occurrences.front().first;
                    m.source_end = field.occurrences.front().second;
                }
            }
            out_.fields.push_back(std::move(field));
        }
    }

private:
    // Each call adds an entry, even for an offset already listed. "a${1:bc}" gives the offsets 1
    // and 3 with occurrence {0, 1}, and finish then adds another 3 for field 0.
    uint32_t mark() {
        out_.positions.push_back(int64_t(out_.text.size()));
        return uint32_t(out_.positions.size() - 1);
    }
    void add_mirror(const SnippetNode& n, int32_t number, std::pair<uint32_t, uint32_t> target) {
        std::vector<SnippetFieldMirror> made;
        buildReplacedRegion(n.regex, n.format, n.options, number, target, made);
        for (SnippetFieldMirror& m : made) fields_[number].mirrors.push_back(std::move(m));
    }

    const SnippetVariables& variables_;
    ExpandedSnippet& out_;
    std::map<int32_t, ExpandedField> fields_;
};

}  // namespace

void expandSnippetTree(const SnippetNode& root, const SnippetVariables& variables, ExpandedSnippet& out) {
    out = ExpandedSnippet();
    expander e(variables, out);
    e.expand(root.children);
    e.finish();
}

bool expandSnippet(usubstring content, const SnippetVariables& variables, ExpandedSnippet& out) {
    SnippetNode root;
    // On a parse error out is left as it was.
    if (parseSnippetContent(content, root) != SnippetParseResult::success) return false;
    expandSnippetTree(root, variables, out);
    return true;
}

// Only the text is returned, so numbered fields leave just their defaults: "${1:x}" gives "x".
// Text that does not parse gives an empty string, as does a snippet that expands to nothing.
std::string expandSnippetVariables(const std::string& text, const std::map<std::string, std::string>& variables) {
    SnippetVariables vars;
    for (const auto& [name, value] : variables) vars[utf8_to_utf32(name)] = utf8_to_utf32(value);
    ExpandedSnippet out;
    if (!expandSnippet(utf8_to_utf32(text), vars, out)) return std::string();
    return utf32_to_utf8(out.text);
}
