/*
 * Expands a snippet at each selection region and hands the result to the selection as marks and
 * fields. Content is parsed before the edit begins, so a parse failure leaves the buffer
 * untouched. For each region the variables are read first, then the expanded text is fitted to the
 * tab settings and line indentation, and then it replaces the region. Fields refer to marks by id
 * rather than by offset, which lets one field gather its places from several regions.
 */
#include "vantrel/ui/snippet_insertion.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/snippet_manager.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"

// Reads the buffer as it stands, so it has to run before the region's text is erased.
void setTmVariables(TextBufferView* view, const Region& region, SnippetVariables& variables) {
    TextBuffer* buffer = view->buffer();
    const int64_t start = region.begin();
    int32_t row = 0, column = 0;
    buffer->rowcol(start, row, column);
    variables[U"TM_SELECTED_TEXT"] = buffer->substr(region);
    // The column is passed on as rowcol gives it, the row plus one: row 4, column 2 yield
    // TM_LINE_INDEX 2 and TM_LINE_NUMBER 5.
    variables[U"TM_LINE_INDEX"] = utf8_to_utf32(std::to_string(column));
    variables[U"TM_LINE_NUMBER"] = utf8_to_utf32(std::to_string(int64_t(row) + 1));
    // Without a source the two file variables keep whatever the caller had put in.
    if (BufferSource* source = buffer->source()) {
        variables[U"TM_FILEPATH"] = utf8_to_utf32(source->path());
        variables[U"TM_FILENAME"] = utf8_to_utf32(source->name());
    }
    variables[U"TM_CURRENT_WORD"] = buffer->substr(word_region_at(view, start));
    variables[U"TM_CURRENT_LINE"] = buffer->substr(lines_cover(buffer, Region(start, start)));
    variables[U"TM_TAB_SIZE"] = utf8_to_utf32(std::to_string(buffer->tabSize()));
    variables[U"TM_SOFT_TABS"] = buffer->translateTabsToSpaces() ? U"YES" : U"NO";
}

// Assignment replaces an entry of the same name. insertSnippet calls this after setTmVariables, so
// a shell variable wins over a TM_ variable and over a command argument.
void setShellVariables(MetaInfoManager* meta, substring scope, SnippetVariables& variables) {
    if (!meta) return;
    for (const auto& [name, value] : meta->collectShellVariables("shellVariables", scope))
        variables[utf8_to_utf32(name)] = utf8_to_utf32(value);
}

namespace {

// Replaces every occurrence of what in the text, moving each position past an occurrence's
// start by the growth.
void replace_moving(std::u32string& text, std::vector<int64_t>& positions, char32_t what, const std::u32string& with,
                    bool keep) {
    std::u32string out;
    std::vector<int64_t> before;  // indexes of the occurrences, in the old text
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == what) {
            before.push_back(int64_t(i));
            if (keep) out += what;
            out += with;
        } else {
            out += text[i];
        }
    }
    if (before.empty()) return;
    // The net gain per occurrence: a tab turned into four spaces gives 4 + 0 - 1 = 3, a kept line
    // break followed by four spaces gives 4 + 1 - 1 = 4.
    const int64_t growth = int64_t(with.size()) + (keep ? 1 : 0) - 1;
    for (int64_t& p : positions) {
        // Tabs move what is after them; a line break moves what starts at or after the index
        // just past it. Both come to "an occurrence at an index below p".
        const int64_t n = std::lower_bound(before.begin(), before.end(), p) - before.begin();
        // Both p and before still count in the old text here. With tabs at 0 and 5 and a growth of
        // 3, position 5 becomes 8 and position 6 becomes 12.
        p += n * growth;
    }
    text = std::move(out);
}

// Replaces a backslash followed by second. Both characters are skipped after a match and the
// replacement is not scanned again; a backslash at the very end is copied.
std::u32string replace_pair(const std::u32string& text, char32_t second, const std::u32string& with) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\\' && i + 1 < text.size() && text[i + 1] == second) {
            out += with;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void insertSnippet(const SP<TextBufferView>& view, const std::u32string& content, const SnippetVariables& variables,
                   MetaInfoManager* meta) {
    SnippetNode root;
    if (parseSnippetContent(content, root) != SnippetParseResult::success) return;
    TextBuffer* buffer = view->buffer();
    SP<TextBuffer> hold(buffer);
    buffer->beginEdit("Insert Snippet");
    TextBufferSelection* sel = view->selection();
    // A copy, because the loop itself moves the regions still to come, by delta.
    std::vector<Region> regions(view->sel().begin(), view->sel().end());
    // One entry from the start keeps list[current] valid further down even when every insertion is
    // refused.
    std::vector<SnippetField> fields(1);
    RegionSet field_regions;
    const int32_t tab_size = buffer->tabSize();
    const bool soft_tabs = buffer->translateTabsToSpaces();

    for (size_t i = 0; i < regions.size(); ++i) {
        const Region r = regions[i];
        SnippetVariables vars = variables;
        vars[U"SELECTION"] = buffer->substr(r);
        setTmVariables(view.get(), r, vars);
        // Scope and variables are taken before the erase, which would change what they describe.
        const std::string scope = buffer->scopeAt(r.b).text().str();
        setShellVariables(meta, scope, vars);
        ExpandedSnippet s;
        expandSnippetTree(root, vars, s);

        const int64_t u = r.begin();
        buffer->eraseCharacters(Region(u, r.end()));
        // Tabs are expanded before the indentation goes in, so tabs that belong to the line's own
        // indentation are kept.
        if (soft_tabs && tab_size > 0)
            replace_moving(s.text, s.positions, U'\t', std::u32string(size_t(tab_size), U' '), false);
        const std::u32string indent = line_indentation_text(buffer, u);
        // The first line lands on a line that already has its indentation; only the lines after a
        // break need it added.
        if (!indent.empty()) replace_moving(s.text, s.positions, U'\n', indent, true);
        for (ExpandedField& f : s.fields) {
            // Transform formats write tabs and line breaks as escapes, so the same tab and
            // indentation rules are applied to them as character pairs.
            for (SnippetFieldMirror& m : f.mirrors) {
                if (soft_tabs)
                    m.transform.format =
                        replace_pair(m.transform.format, U't', std::u32string(size_t(std::max(tab_size, 0)), U' '));
                m.transform.format = replace_pair(m.transform.format, U'n', U"\n" + indent);
            }
        }
        for (int64_t& p : s.positions) p += u;
        const int64_t inserted = buffer->insertCharacters(u, s.text);
        // Replacing 3 selected characters with 10 moves the later regions by 7. This counts on the
        // regions being in ascending order.
        const int64_t delta = inserted - r.size();
        for (size_t k = i + 1; k < regions.size(); ++k) {
            regions[k].a += delta;
            regions[k].b += delta;
        }
        // A refused insertion leaves no field to step to.
        if (inserted != int64_t(s.text.size())) continue;
        // The last field is left out: with three fields, only the places of the first two become
        // field regions.
        for (size_t f = 0; f + 1 < s.fields.size(); ++f)
            for (const auto& [a, b] : s.fields[f].occurrences)
                field_regions.add(Region(s.positions[a], s.positions[b]));
        // The end is shown first and the start second, so the start stays in view when both do not
        // fit.
        show_point(view.get(), u + inserted, false, false);
        show_point(view.get(), u, false, false);

        SnippetMarks& marks = sel->mutableMarks();
        // Ids come from a running counter so they stay distinct from those of an outer snippet.
        // With the counter at 10, three positions get the ids 10 to 12, and a place from position
        // 0 to 2 is stored as 10 and 12.
        const int32_t base = marks.counter;
        marks.counter += int32_t(s.positions.size());
        for (size_t k = 0; k < s.positions.size(); ++k) {
            SnippetMark m;
            m.offset = s.positions[k];
            m.id = base + int32_t(k);
            // Keeps the marks sorted by offset; a new mark goes after existing ones at the same
            // offset, so marks of equal offset stay in id order.
            auto at = std::upper_bound(marks.marks.begin(), marks.marks.end(), m.offset,
                                       [](int64_t o, const SnippetMark& x) { return o < x.offset; });
            marks.marks.insert(at, m);
        }
        // Field f of every region shares entry f, and the list grows to the longest expansion.
        if (fields.size() < s.fields.size()) fields.resize(s.fields.size());
        for (size_t f = 0; f < s.fields.size(); ++f) {
            for (const auto& [a, b] : s.fields[f].occurrences)
                fields[f].places.push_back({base + int32_t(a), base + int32_t(b)});
            for (const SnippetFieldMirror& m : s.fields[f].mirrors) {
                FieldTransform t;
                t.source_start = base + int32_t(m.source_start);
                t.source_end = base + int32_t(m.source_end);
                t.target_start = base + int32_t(m.target_start);
                t.target_end = base + int32_t(m.target_end);
                t.pattern = std::make_shared<const utf32_regex>(m.transform.regex);
                t.format = m.transform.format;
                t.options = int32_t(m.transform.flags);
                fields[f].transforms.push_back(std::move(t));
            }
        }
    }

    // The new fields take the place of the current one, so navigation goes on with an outer
    // snippet after the inner field 0.
    std::vector<SnippetField>& list = sel->mutableFields();
    if (list.empty()) list.resize(1);
    // The clamp guards against a stale index. With three fields and current 1, two new fields make
    // a list of four, and index 1 is then the first new field.
    size_t current = size_t(std::clamp<int32_t>(sel->currentField(), 0, int32_t(list.size()) - 1));
    list.erase(list.begin() + std::ptrdiff_t(current));
    list.insert(list.begin() + std::ptrdiff_t(current), fields.begin(), fields.end());
    sel->setCurrentField(int32_t(current));
    // Text typed into the current field goes inside it: its end marks move at an insertion at
    // their offset, its start marks and every other mark stay.
    SnippetMarks& marks = sel->mutableMarks();
    for (SnippetMark& m : marks.marks) m.moves_at_insert = 0;
    for (const auto& [start, end] : list[current].places) {
        const int32_t k = marks.indexOf(end);
        if (k >= 0) marks.marks[size_t(k)].moves_at_insert = 1;
    }
    sel->enterField();
    // Added to the regions of an outer snippet, whose fields navigation still reaches.
    sel->addFieldRegions(field_regions);
    trim_auto_whitespace(view);
    reindent_auto_whitespace(view);
    buffer->endEdit(false);
}

// Parses the content once just to report an error, as insertSnippet stays silent about one, and
// then leaves the real parse to it. A null manager or an unknown path ends the call without a
// message.
void insertSnippetByName(const SP<TextBufferView>& view, SnippetManager* manager, substring path,
                         const SnippetVariables& variables, MetaInfoManager* meta) {
    if (!manager) return;
    std::u32string content;
    if (!manager->findContent(path, content)) return;
    SnippetNode root;
    const SnippetParseResult result = parseSnippetContent(content, root);
    if (result != SnippetParseResult::success) {
        report_error_message("Error parsing content for snippet " + path.str() + ": " + snippet_parse_message(result));
        return;
    }
    insertSnippet(view, content, variables, meta);
}
