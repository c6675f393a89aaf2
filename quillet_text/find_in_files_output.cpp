/*
 * Writes search results as text into a results view, with the regions of the matches. A
 * textual_results_handler gets search_begin, then the files' results, then search_finished, which
 * deletes it. Blocks gather in pending_blocks, their regions counted from the start of the batch,
 * until a full batch, a posted call or a direct write flushes them to the writer. append_results
 * puts such a batch at the end of the buffer and shifts its regions there.
 * prepare_results_settings must come before a search's output, since it gives view and request the
 * tag that append_results compares.
 */
#include "quillet_text/find_in_files_output.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/path.h"
#include "core/settings.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "quillet_text/text_sheet.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr const char* results_syntax = "Packages/Default/Find Results.hidden-tmLanguage";

// back() has a character to read: it is reached only when the ten-character prefix was found.
bool is_untitled_key(const std::string& path) { return path.rfind("<untitled ", 0) == 0 && path.back() == '>'; }

// The dots of a gap line, their last one under the last digit of the line number column.
const char* gap_dots(int32_t first_omitted) {
    // As many dots as the number has digits, up to five: 13 gives two dots after two spaces,
    // filling the four places of a number.
    if (first_omitted < 10) return "   .";
    if (first_omitted < 100) return "  ..";
    if (first_omitted < 1000) return " ...";
    if (first_omitted < 10000) return "....";
    return ".....";
}

}  // namespace

// Three files, "foo", regex and whole word give: Searching 3 files for "foo" (regex, whole word).
// append_results knows a new search by the leading "Searching ", so the two must change together.
std::string search_header_text(int32_t file_count, const std::u32string& find_text, bool regex, bool case_sensitive,
                               bool whole_word) {
    std::string out = "Searching ";
    out += file_count == 1 ? std::string("1 file") : std::to_string(file_count) + " files";
    out += " for \"" + utf32_to_utf8(find_text) + "\"";
    std::string options;
    const auto add = [&](bool on, const char* word) {
        if (!on) return;
        if (!options.empty()) options += ", ";
        options += word;
    };
    add(regex, "regex");
    add(case_sensitive, "case sensitive");
    add(whole_word, "whole word");
    if (!options.empty()) out += " (" + options + ")";
    return out + "\n\n";
}

// Three matches in two files give "3 matches across 2 files"; with no matching file the text stops
// after "0 matches", without a line end.
std::string search_summary_text(int32_t total_matches, int32_t files_with_matches) {
    std::string out = std::to_string(total_matches) + (total_matches == 1 ? " match" : " matches");
    if (files_with_matches == 1) out += " in 1 file\n";
    else if (files_with_matches > 1) out += " across " + std::to_string(files_with_matches) + " files\n";
    return out;
}

textual_results_handler::textual_results_handler(results_writer writer) : pending_(std::make_shared<pending_blocks>()) {
    pending_->writer = std::move(writer);
}

textual_results_handler::~textual_results_handler() { pending_->flush(); }

void textual_results_handler::pending_blocks::flush() {
    // Cleared first, so blocks queued while the writer runs can post a flush of their own. A
    // posted call that arrives after a direct flush finds no text and returns.
    flush_posted = false;
    if (text.empty()) return;
    // Taken out first: the writer may run the queue, and a flush from there finds only newer blocks.
    std::u32string out;
    std::vector<Region> out_regions;
    out.swap(text);
    out_regions.swap(regions);
    writer(out, out_regions, request);
    // The next batch grows into memory already mapped.
    if (text.empty() && regions.empty()) {
        // clear keeps the capacity. If newer blocks came in meanwhile, they stay in place and
        // these buffers are let go.
        out.clear();
        out_regions.clear();
        text.swap(out);
        regions.swap(out_regions);
    }
}

void textual_results_handler::write(const std::string& text) {
    // Behind the blocks still waiting, in one insertion with them.
    pending_->text += utf8_to_utf32(text);
    pending_->flush();
}

void textual_results_handler::search_begin(int32_t file_count, search_request* request) {
    request_ = request;
    // Kept as a plain pointer and passed to the writer with each batch, also from a posted flush,
    // so the request must stay alive until the last one.
    pending_->request = request;
    write(search_header_text(file_count, request->find_text, request->regex, request->case_sensitive,
                             request->whole_word));
}

void textual_results_handler::search_file_results(file_results* result) {
    // The key of an untitled buffer is no path and is shown unchanged.
    const std::string p = is_untitled_key(result->path) ? result->path : to_native_path(substring(result->path));
    const auto status_block = [&](const char* text) { queue_block(utf8_to_utf32(p + text), {}); };
    // An error block does not end the method: if matches were counted as well, their block follows
    // it.
    switch (result->status) {
    case file_unable_to_open: status_block(":\n    ERROR: Unable to open file\n\n"); break;
    case file_too_large: status_block(":\n    File too large, skipping\n\n"); break;
    case file_regex_stack: status_block(":\n    ERROR: Regex exhausted stack searching file\n\n"); break;
    case file_regex_complexity: status_block(":\n    ERROR: Regex complexity too high searching file\n\n"); break;
    default: break;
    }
    if (result->match_count <= 0) return;
    // Binary files count in the summary too, although they show no lines.
    total_matches_ += result->match_count;
    files_with_matches_ += 1;
    if (result->status == file_binary) {
        status_block(":\n    <binary>\n\n");
        return;
    }
    // The block is written straight after the blocks still waiting, its regions with it.
    pending_blocks& out = *pending_;
    std::u32string& block = out.text;
    block += utf8_to_utf32(substring(p));
    block += U":\n";
    // Only an estimate: 16 leaves room for a line's spaces, number, separator and line end, and
    // the string still grows if it falls short.
    size_t length = block.size() + 1;
    for (const result_line& line : result->lines) length += line.text.size() + 16;
    // At least doubles the capacity, so that a long row of files does not copy the whole text
    // again for each one.
    if (block.capacity() < length) block.reserve(std::max(length, 2 * block.capacity()));
    // ASCII straight into the text: there is a number and a separator on every line.
    auto append_ascii = [&block](const char* s) {
        for (; *s; ++s) block += char32_t(*s);
    };
    const int32_t context = request_ ? request_->context_lines : 0;
    for (size_t i = 0; i < result->lines.size(); ++i) {
        const result_line& line = result->lines[i];
        // Only searches with context lines mark the jumps between lines that do not follow each
        // other.
        if (context > 0 && i > 0 && line.line != result->lines[i - 1].line + 1) {
            block += U' ';
            append_ascii(gap_dots(result->lines[i - 1].line + 2));
            block += U'\n';
        }
        // " %4d": the number right-aligned in four places at least, after a space.
        char number[16];
        const char* end = std::to_chars(number, number + sizeof number, line.line + 1).ptr;
        block.append(size_t(1 + std::max<ptrdiff_t>(0, 4 - (end - number))), U' ');
        for (const char* d = number; d < end; ++d) block += char32_t(*d);
        // The colon marks a line with a match and is what result_line_regex looks for; context
        // lines get two spaces and so do not fit it.
        append_ascii(line.regions.empty() ? "  " : ": ");
        // Taken after the number and separator, as a line's regions count from its text. If the
        // line starts at 100 in the batch and "   42: " takes 7, region [4,7) becomes [111,114).
        const int64_t at = int64_t(block.size());
        block += line.text;
        block += U'\n';
        for (const Region& r : line.regions) out.regions.emplace_back(r.a + at, r.b + at, -1.0);
    }
    block += U'\n';
    block_added();
}

// Regions come in counted from the block's own start. The first block of a batch is moved in as it
// is; later ones are shifted by the text already waiting.
void textual_results_handler::queue_block(std::u32string block, std::vector<Region> regions) {
    pending_blocks& p = *pending_;
    const int64_t at = int64_t(p.text.size());
    if (at == 0) {
        p.text = std::move(block);
        p.regions = std::move(regions);
    } else {
        p.text += block;
        for (const Region& r : regions) p.regions.emplace_back(r.a + at, r.b + at, r.x);
    }
    block_added();
}

void textual_results_handler::block_added() {
    pending_blocks& p = *pending_;
    // Bounded batches: the view's copies of a batch stay in memory already mapped.
    if (p.text.size() >= batch_chars) {
        p.flush();
        return;
    }
    // One posted flush serves all blocks queued until it runs.
    if (p.flush_posted) return;
    p.flush_posted = true;
    px_post_function(
        [weak = std::weak_ptr<pending_blocks>(pending_)] {
            if (std::shared_ptr<pending_blocks> held = weak.lock()) held->flush();
        },
        0);
}

void textual_results_handler::search_finished() {
    // Takes ownership of this, so the handler must come from new and may not be used after the
    // call. The summary is flushed by write before the destructor runs.
    std::unique_ptr<textual_results_handler> self(this);
    write(search_summary_text(total_matches_, files_with_matches_));
}

void textual_results_handler::search_error(const std::string& message) { write(message + "\n"); }

// A missing tag or one that is no number gives 0, so the first search prepared on a view gets 1.
int32_t results_output_tag(TextBufferView* view) {
    const value* v = view->viewSettings() ? view->viewSettings()->get("output_tag") : nullptr;
    if (!v) return 0;
    if (v->is_int()) return int32_t(v->as_int());
    if (v->is_number()) return int32_t(v->as_double());
    return 0;
}

void append_results(const std::u32string& text, const std::vector<Region>& regions, search_request* request,
                    const SP<TextBufferView>& view) {
    const value* tag = view->viewSettings() ? view->viewSettings()->get("output_tag") : nullptr;
    // Drops output of a superseded search: once a new search has raised the view's tag from 3 to
    // 4, batches of request 3 no longer go in. The tag is tested apart because a missing one reads
    // as 0 and could equal a request's.
    if (!request || !tag || !tag->is_number() || results_output_tag(view.get()) != request->output_tag) return;
    TextBuffer* b = view->buffer();
    const int64_t before = b->size();
    const RegionSet& sel = view->sel();
    // Both are worked out before the insertion, which can move the carets.
    const bool caret_at_start = sel.empty() || sel[0].begin() == 0;
    const bool caret_before_end = !sel.empty() && sel[0].begin() == before - 1;
    // Tabs must go in as they are: one turned into several spaces would shift the match regions
    // behind it.
    if (b->translateTabsToSpaces()) {
        view->viewSettings()->set("translate_tabs_to_spaces", value(false));
        view->viewSettings()->notify_observers();
    }
    const bool locked = b->readOnly() || b->isLoading();
    if (locked) b->setReadOnly(false);
    // The insertion's undo snapshot is dropped again at once, so the match regions of the
    // results so far (which the insertion leaves where they are) stay out of it: copied for
    // every batch, they made a long search's writing grow with the square of its matches.
    NamedRegionMap& named = view->selection()->mutableNamedRegions();
    const InternedString match_name = b->regionName("match");
    std::optional<NamedRegions> held;
    if (!b->editOpen()) {
        const auto found = named.find(match_name);
        if (found != named.end()) {
            int64_t last_end = -1;
            for (const Region& r : found->second.regions) last_end = std::max(last_end, r.end());
            // Only regions ending before the insertion point are taken out; one that touches it
            // stays, as the insertion could affect it.
            if (last_end < before) {
                held = std::move(found->second);
                named.erase(found);
            }
        }
    }
    b->insertCharacters(before, text, true);
    if (!b->editOpen()) b->clearUndo();
    if (held) {
        // try_emplace leaves its arguments unmoved when the key exists, so held still has its
        // regions for the loop below.
        const auto [at, added] = named.try_emplace(match_name, std::move(*held));
        if (!added)
            for (const Region& r : held->regions) at->second.regions.add(r);
    }
    if (locked) b->setReadOnly(true);
    if (caret_at_start) {
        view->mutableSel().clear();
        view->mutableSel().add(Region(0, 0));
    } else if (text.rfind(U"Searching ", 0) == 0 && caret_before_end) {
        // A caret just before the old end moves to the start of the new search's header: with 200
        // characters before, from 199 to 200.
        view->mutableSel().clear();
        view->mutableSel().add(Region(before, before));
    }
    if (!regions.empty()) {
        NamedRegions& match = view->selection()->mutableNamedRegions()[b->regionName("match")];
        match.scope = InternedString();
        match.flags = 0x70;
        // From batch to buffer positions: with 1000 characters before, [111,114) becomes
        // [1111,1114).
        for (const Region& r : regions) match.regions.add(Region(r.a + before, r.b + before, -1.0));
    }
    if (view->sel().empty() || view->sel()[0].begin() == b->size())
        view->setViewportY(view->maxViewportPosition().y, false);
}

void prepare_results_settings(TextBufferView* view, search_request& request) {
    settings& s = *view->viewSettings();
    s.set("line_numbers", value(false));
    if (view->owner_control) view->owner_control->load_view_settings(s, results_syntax);
    else s.set("syntax", value(results_syntax));
    s.notify_observers();
    // One above the view's last tag, stored in both request and view, so output of earlier
    // requests no longer matches.
    request.output_tag = results_output_tag(view) + 1;
    s.set("output_tag", value(request.output_tag));
    // Fits the file lines of a block, which start without a blank and end in a colon; match lines
    // start with a space.
    s.set("result_file_regex", value("^([^ \t].*):$"));
    s.set("result_line_regex", value("^ +([0-9]+):"));
    s.set("result_base_dir", value(""));
}

// The name alone is not enough: a sheet with a file path or a buffer that is not scratch is
// refused.
bool is_find_results_view(text_sheet* sheet) {
    return sheet && sheet->name() == "Find Results" && sheet->file_path().empty() && sheet->buffer() &&
           sheet->buffer()->isScratch();
}
