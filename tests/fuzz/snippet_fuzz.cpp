// links: vantrel_text
// max_len: 65536
// Snippet files and snippet content on any bytes: the first byte picks the XML or the
// property-list reader of the file, the rest is the file; its content, and the whole input
// as UTF-8, go through the placeholder grammar and the expansion.
#include <cstdint>
#include <string>

#include "core/utf.h"
#include "vantrel/text/snippet_content.h"
#include "vantrel/text/snippet_manager.h"

namespace {

void expand(const std::u32string& content) {
    SnippetNode root;
    if (parseSnippetContent(content, root) != SnippetParseResult::success) return;
    ExpandedSnippet out;
    expandSnippetTree(root, {{U"SELECTION", U"sel"}, {U"1", U"one"}}, out);
    for (const ExpandedField& f : out.fields) {
        for (const auto& [a, b] : f.occurrences)
            if (a >= out.positions.size() || b >= out.positions.size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* path = data[0] & 1 ? "Packages/Fuzz/F.tmSnippet" : "Packages/Fuzz/F.quillet-snippet";
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (auto record = parseSnippetFile(path, file)) expand(record->content.str());
    expand(utf8_to_utf32(file));
    return 0;
}
