// Putting a snippet into a view: the variables of each selection region, the expanded text
// with the line's indentation at every region, and the fields handed to the selection.
#pragma once

#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "vantrel/text/region.h"
#include "vantrel/text/snippet_content.h"

class MetaInfoManager;
class SnippetManager;
class TextBufferView;

// The nine TM_ variables of the region.
void setTmVariables(TextBufferView* view, const Region& region, SnippetVariables& variables);
// The "shellVariables" meta information of the scope.
void setShellVariables(MetaInfoManager* meta, substring scope, SnippetVariables& variables);

// Inserts the content at every selection region in place of its text; nothing when it does not
// parse. meta may be null.
void insertSnippet(const SP<TextBufferView>& view, const std::u32string& content, const SnippetVariables& variables,
                   MetaInfoManager* meta);

// Inserts the stored snippet of the path; content that does not parse is reported to the user.
void insertSnippetByName(const SP<TextBufferView>& view, SnippetManager* manager, substring path,
                         const SnippetVariables& variables, MetaInfoManager* meta);
