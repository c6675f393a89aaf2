// Snippet content: the placeholder grammar parsed into a tree, and its expansion with variables
// into text, positions and fields (occurrences and transformed mirrors).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/usubstring.h"
#include "vantrel/text/util/regex_util.h"

struct SnippetNode {
    enum : int32_t { text_node = 0, placeholder_node = 1 };
    int32_t kind = text_node;
    std::u32string text;  // literal text, or the placeholder's name
    std::u32string regex;
    std::u32string format;
    std::u32string options;
    SnippetNode* parent = nullptr;
    // A placeholder's default content; a text node has none.
    std::vector<std::unique_ptr<SnippetNode>> children;
};

enum class SnippetParseResult : int32_t {
    success,
    empty_key,
    missing_brace,
    malformed_regex,
    nesting_too_deep,
};

// "Empty key", "Missing brace", "Malformed regex", "Nesting too deep"; empty for success.
const char* snippet_parse_message(SnippetParseResult result);

// Defaults nested deeper than this, in the content or after the defaults are copied, refuse
// the content; so does a tree grown beyond max_snippet_nodes by the copies.
constexpr int32_t max_snippet_depth = 64;
constexpr size_t max_snippet_nodes = 100000;

// Builds the top-level sequence as the root's children (the root stays a text node).
SnippetParseResult parseSnippetContent(usubstring content, SnippetNode& root);

using SnippetVariables = std::map<std::u32string, std::u32string>;

// A field number: digits give their value, except that 0 sorts last; -1 for a variable name.
int32_t snippet_field_number(const std::u32string& name);

struct SnippetFieldMirror {
    uint32_t source_start = 0;
    uint32_t source_end = 0;
    uint32_t target_start = 0;
    uint32_t target_end = 0;
    regex_transform transform;
};

struct ExpandedField {
    int32_t number = 0;
    std::vector<std::pair<uint32_t, uint32_t>> occurrences;  // indexes into positions
    std::vector<SnippetFieldMirror> mirrors;
};

struct ExpandedSnippet {
    std::u32string text;
    std::vector<int64_t> positions;
    std::vector<ExpandedField> fields;  // ascending numbers, field 0 last
};

bool expandSnippet(usubstring content, const SnippetVariables& variables, ExpandedSnippet& out);
// The expansion of an already parsed tree.
void expandSnippetTree(const SnippetNode& root, const SnippetVariables& variables, ExpandedSnippet& out);

// The value through the placeholder's transformation; the value itself without one or when the
// regex does not compile.
std::u32string formatValue(const SnippetNode& node, const std::u32string& value);

// Appends a mirror of the field with the target pair; nothing when the regex does not compile.
void buildReplacedRegion(const std::u32string& regex, const std::u32string& format, const std::u32string& options,
                         int32_t field, std::pair<uint32_t, uint32_t> target, std::vector<SnippetFieldMirror>& mirrors);

// The text expanded with these variables only; fields keep their default text. Empty when the
// text does not parse.
std::string expandSnippetVariables(const std::string& text, const std::map<std::string, std::string>& variables);
