/*
 * Replaces variable references in command text, either plainly or with each value quoted for the
 * shell. The text is parsed into a snippet tree: plain expansion expands the whole tree at once,
 * while shell expansion walks the root's children in order, following the quotes that the literal
 * text opens and closes so that it knows the context of each reference. expand_variables_in_value
 * applies one or the other to the strings of a value.
 */
#include "quillet_text/build_variables.h"

#include <utility>

#include "core/utf.h"
#include "quillet_text/value_variables.h"
#include "vantrel/text/snippet_content.h"

namespace {

SnippetVariables snippet_variables(const value& variables) {
    SnippetVariables out;
    if (!variables.is_object()) return out;
    // A member that is not a string is left out, so a reference to it acts like one to a missing
    // variable.
    for (const auto& [name, v] : variables.as_object())
        if (v.is_string()) out[utf8_to_utf32(name)] = utf8_to_utf32(v.as_string());
    return out;
}

// Where the shell stands at a point of the command line.
enum class quoting { none, single, double_ };

// Follows the shell's quoting through literal text.
void follow_quotes(const std::u32string& text, quoting& state, bool& escaped) {
    // Both state and escaped carry over from one piece of literal text to the next, so a quote
    // opened before a reference is still open after it.
    for (char32_t c : text) {
        if (escaped) {
            escaped = false;
            continue;
        }
        switch (state) {
        case quoting::none:
            if (c == U'\\') escaped = true;
            else if (c == U'\'') state = quoting::single;
            else if (c == U'"') state = quoting::double_;
            break;
        case quoting::single:
            // A backslash is an ordinary character inside single quotes, so only another single
            // quote matters here.
            if (c == U'\'') state = quoting::none;
            break;
        case quoting::double_:
            if (c == U'\\') escaped = true;
            else if (c == U'"') state = quoting::none;
            break;
        }
    }
}

std::u32string quote_for(quoting state, const std::u32string& v) {
    std::u32string out;
    switch (state) {
    case quoting::none:
        // The value it's becomes 'it'\''s', and an empty value becomes '', which the shell still
        // sees as an argument.
        out += U'\'';
        for (char32_t c : v) {
            if (c == U'\'') out += U"'\\''";
            else out += c;
        }
        out += U'\'';
        break;
    case quoting::single:
        // The enclosing quotes belong to the literal text, so none are added. Each quote in the
        // value closes them, adds an escaped quote and opens them again.
        for (char32_t c : v) {
            if (c == U'\'') out += U"'\\''";
            else out += c;
        }
        break;
    case quoting::double_:
        for (char32_t c : v) {
            if (c == U'$' || c == U'`' || c == U'"' || c == U'\\') out += U'\\';
            out += c;
        }
        break;
    }
    return out;
}

}  // namespace

std::string expand_build_variables(substring text, const value& variables) {
    SnippetNode root;
    if (parseSnippetContent(utf8_to_utf32(text), root) != SnippetParseResult::success) return text.str();
    ExpandedSnippet out;
    expandSnippetTree(root, snippet_variables(variables), out);
    return utf32_to_utf8(out.text);
}

std::string expand_shell_variables(substring text, const value& variables) {
    SnippetNode root;
    if (parseSnippetContent(utf8_to_utf32(text), root) != SnippetParseResult::success) return text.str();
    const SnippetVariables vars = snippet_variables(variables);
    std::u32string result;
    quoting state = quoting::none;
    bool escaped = false;
    // Only the root's direct children are visited; whatever is nested in a reference, such as its
    // default, is expanded with it and quoted as one piece.
    for (auto& node : root.children) {
        if (node->kind == SnippetNode::text_node) {
            result += node->text;
            follow_quotes(node->text, state, escaped);
            continue;
        }
        // A backslash right before a reference would take the value's opening quote or escape;
        // a line feed after it makes the pair a line continuation, which the shell drops.
        if (escaped) result += U'\n';
        escaped = false;
        SnippetNode alone;
        // The node moves into a tree of its own so that its text can be expanded apart from its
        // neighbours; its link to the old parent is cleared first.
        node->parent = nullptr;
        alone.children.push_back(std::move(node));
        ExpandedSnippet one;
        expandSnippetTree(alone, vars, one);
        // The value is not run through follow_quotes: quote_for leaves the shell in the state it
        // found, so state still holds for the text that follows.
        result += quote_for(state, one.text);
        // Puts the node back, so that root's list keeps no emptied entry.
        node = std::move(alone.children.front());
    }
    return utf32_to_utf8(result);
}

void expand_variables_in_value(const value& variables, value& v, bool shell) {
    expand_strings_in_value(v, [&](const std::string& text) {
        return shell ? expand_shell_variables(text, variables) : expand_build_variables(text, variables);
    });
}
