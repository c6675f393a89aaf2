// symbol_parser: the symbols of a buffer, from the scopes that the preference files mark with
// "showInSymbolList" (the file's symbol list) or "showInIndexedSymbolList" (the symbols stored in
// the index), each run's text rewritten by the scope's transformation list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vantrel/text/lexer/selector_list.h"
#include "vantrel/text/region.h"
#include "vantrel/text/util/regex_util.h"

class MetaInfoManager;
class TextBuffer;

struct symbol_entry {
    Region region;
    std::string name;  // UTF-8
};

// Built for one extraction (or one file of a crawl); not shared between threads.
class symbol_parser {
public:
    explicit symbol_parser(const MetaInfoManager& meta);

    // The transformation lists, compiled on first use and kept; a regex that does not compile
    // keeps the entries before it (and is logged).
    const std::vector<regex_transform>& parsed_transform(size_t index);
    const std::vector<regex_transform>& parsed_index_transform(size_t index);

    // One selector list matching any shown scope, so that neighbouring runs of different shown
    // scopes join into one symbol.
    selector_list list_show, list_hide, index_show, index_hide;
    selector_list list_transform_selectors;
    std::vector<std::string> list_transform_texts;
    selector_list index_transform_selectors;
    std::vector<std::string> index_transform_texts;

private:
    std::vector<std::unique_ptr<std::vector<regex_transform>>> parsed_list_, parsed_index_;
};

// Applies every transform in order to the whole text; one that fails leaves the text as it was
// and the next still runs.
void transform_symbol_text(const std::vector<regex_transform>& transforms, std::u32string& text);

std::vector<symbol_entry> extract_symbols(TextBuffer& buffer, symbol_parser& parser);
// Names trimmed of blanks and tabs, each region moved to where its name starts in the run.
void extract_index_symbols(TextBuffer& buffer, symbol_parser& parser, std::vector<symbol_entry>& out);
std::vector<symbol_entry> buffer_symbols(TextBuffer& buffer, const MetaInfoManager& meta);
