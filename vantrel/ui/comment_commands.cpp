/*
 * Plans every marker edit on the unedited text first and changes the buffer last. For each
 * selected region, run_ finds the markers of the scope at its start and hands the region to the
 * planner, which works either line by line or around the region. The regions share one edit list
 * and one set of handled lines. Because all planned offsets refer to the text before any edit,
 * apply has to run once, after the last region.
 */
#include "vantrel/ui/comment_commands.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/utf.h"
#include "core/value.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

std::u32string trimmed(const std::u32string& text) {
    size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// An empty part never matches, so a missing marker can't pass for one that is present. The size
// test comes before compare, which would throw for a position past the end.
bool starts_with(const std::u32string& text, size_t at, const std::u32string& part) {
    return !part.empty() && text.size() >= at + part.size() && text.compare(at, part.size(), part) == 0;
}

// The first line marker and the first start/end pair the scope's shell variables give.
struct markers {
    std::u32string line, block_start, block_end;
};

// Without a manager the result stays empty, and run_ then leaves the region alone.
markers markers_at(MetaInfoManager* meta, substring scope) {
    markers m;
    if (!meta) return m;
    const std::map<std::string, std::string> vars = meta->collectShellVariables("shellVariables", scope);
    auto var = [&](const std::string& name) {
        const auto it = vars.find(name);
        return it == vars.end() ? std::u32string() : utf8_to_utf32(it->second);
    };
    for (const char* suffix : {"", "_2", "_3"}) {
        const std::u32string start = var(std::string("TM_COMMENT_START") + suffix);
        const std::u32string end = var(std::string("TM_COMMENT_END") + suffix);
        if (trimmed(start).empty()) continue;
        if (trimmed(end).empty()) {
            if (m.line.empty()) m.line = start;
        } else if (m.block_start.empty()) {
            m.block_start = start;
            m.block_end = end;
        }
    }
    return m;
}

// One replacement planned on the text before any edit.
struct edit {
    int64_t at, erase;
    std::u32string text;
    // Position in planning order. std::sort is not stable, so apply needs this to settle edits at
    // the same offset.
    size_t order;
};

struct planner {
    TextBuffer* buffer;
    std::vector<edit> edits;
    // Start offsets of lines already toggled, valid because nothing is edited while planning goes
    // on.
    std::set<int64_t> done_lines;

    void add(int64_t at, int64_t erase, std::u32string text) {
        edits.push_back(edit{at, erase, std::move(text), edits.size()});
    }

    // Line comments on the lines the region covers, not counting a last line it only reaches
    // the start of; lines an earlier selection toggled stay as that one left them.
    void toggle_lines(const Region& r, const std::u32string& marker) {
        struct line {
            int64_t start;
            std::u32string text;
        };
        std::vector<line> lines;
        // In "ab\ncd\n" the selection 0 to 3 ends at the start of "cd", so last steps back to 2
        // and just "ab" is toggled.
        int64_t last = r.end();
        if (!r.empty() && last == line_start(buffer, last) && last > line_start(buffer, r.begin())) --last;
        const int64_t last_start = line_start(buffer, last);
        // The exit test sits after the push, so a caret still yields its line, and the loop ends
        // before stepping past a last line that has no newline.
        for (int64_t s = line_start(buffer, r.begin());; s = full_line_end(buffer, s)) {
            if (!done_lines.count(s)) lines.push_back(line{s, buffer->substr(Region(s, line_end(buffer, s)))});
            if (s >= last_start) break;
        }
        // Pointers into lines, which must not grow from here on.
        std::vector<line*> filled;
        for (line& l : lines)
            if (!trimmed(l.text).empty()) filled.push_back(&l);
        // A selection of blank lines only: the comment starts there.
        if (filled.empty())
            for (line& l : lines) filled.push_back(&l);
        // Reached when an earlier selection has already handled all of these lines.
        if (filled.empty()) return;
        for (line* l : filled) done_lines.insert(l->start);

        const std::u32string bare = trimmed(marker);
        // One filled line without the marker is enough to comment them all. "// a" and "b" become
        // "// // a" and "// b", and the next toggle takes one marker off each, giving back the
        // mix.
        const bool commented = std::all_of(filled.begin(), filled.end(), [&](const line* l) {
            return starts_with(l->text, leading_whitespace(l->text).size(), bare);
        });
        if (commented) {
            for (const line* l : filled) {
                const size_t at = leading_whitespace(l->text).size();
                // For "  // x" and the marker "// ", at is 2 and n grows from 2 to 3, leaving "
                // x". For "//x" n stays 2.
                size_t n = bare.size();
                // The blank the marker brought along goes with it.
                if (marker.size() > bare.size() && at + n < l->text.size() && is_blank(l->text[at + n])) ++n;
                add(l->start + int64_t(at), int64_t(n), {});
            }
            return;
        }
        // The common indentation: the longest start every filled line's whitespace shares.
        std::u32string common = leading_whitespace(filled.front()->text);
        // Compares character by character, so a tab and a space never count as equal. Indents of
        // four and eight spaces share four, and both markers line up there; a tab against spaces
        // shares nothing, and the markers go to the line starts.
        for (const line* l : filled) {
            const std::u32string ws = leading_whitespace(l->text);
            size_t n = 0;
            while (n < common.size() && n < ws.size() && common[n] == ws[n]) ++n;
            common.resize(n);
        }
        for (const line* l : filled) add(l->start + int64_t(common.size()), 0, marker);
    }

    // Wraps the region, or the caret's line without its outer blanks, in the markers; unwraps
    // it when the markers are already there, just inside or just around it.
    void toggle_block(const Region& selected, const std::u32string& start, const std::u32string& end) {
        Region r = selected;
        // On a blank line r stays an empty region at the caret, and the markers are inserted
        // there.
        if (r.empty()) {
            const Region l = line_region(buffer, r.begin());
            const std::u32string text = buffer->substr(l);
            const std::u32string inner = trimmed(text);
            if (!inner.empty()) {
                const int64_t b = l.begin() + int64_t(leading_whitespace(text).size());
                r = Region(b, b + int64_t(inner.size()));
            }
        }
        const std::u32string bare_start = trimmed(start), bare_end = trimmed(end);
        const std::u32string text = buffer->substr(r);
        if (text.size() >= bare_start.size() + bare_end.size() && starts_with(text, 0, bare_start) &&
            starts_with(text, text.size() - bare_end.size(), bare_end)) {
            size_t head = bare_start.size(), tail = bare_end.size();
            if (start.size() > bare_start.size() && head + tail < text.size() && is_blank(text[head])) ++head;
            if (end.size() > bare_end.size() && head + tail < text.size() && is_blank(text[text.size() - tail - 1]))
                ++tail;
            add(r.begin(), int64_t(head), {});
            add(r.end() - int64_t(tail), int64_t(tail), {});
            return;
        }
        // Clamped to the buffer, so near an edge the piece read is shorter than the marker and
        // can't match. Unlike the test inside the region, this one compares the markers with their
        // blanks.
        const int64_t before = std::max<int64_t>(0, r.begin() - int64_t(start.size()));
        const int64_t after = std::min<int64_t>(buffer->size(), r.end() + int64_t(end.size()));
        if (buffer->substr(Region(before, r.begin())) == start && buffer->substr(Region(r.end(), after)) == end) {
            add(before, r.begin() - before, {});
            add(r.end(), after - r.end(), {});
            return;
        }
        // For an empty region both edits share one offset. Start is planned first, so apply
        // inserts end before it and start lands in front.
        add(r.begin(), 0, start);
        add(r.end(), 0, end);
    }

    // Later places first, so earlier offsets stay right; of two edits at one place the later
    // planned goes in first and so ends up behind the other.
    void apply() {
        std::sort(edits.begin(), edits.end(),
                  [](const edit& a, const edit& b) { return a.at != b.at ? a.at > b.at : a.order > b.order; });
        for (const edit& e : edits) {
            if (e.erase > 0) buffer->eraseCharacters(Region(e.at, e.at + e.erase));
            if (!e.text.empty()) buffer->insertCharacters(e.at, e.text);
        }
    }
};

}  // namespace

void toggle_comment_command::run_(const SP<TextBufferView>& view, const value& args) {
    const value* block = nullptr;
    // Anything but a real boolean true counts as not asking for block markers.
    const bool want_block = args.get_member("block", block) && block->is_bool() && block->as_bool();
    TextBuffer* buffer = view->buffer();
    MetaInfoManager* meta = text_control()->environment().meta_info_manager;
    if (!meta) meta = buffer->metaInfoManager();
    planner plan{buffer, {}, {}};
    const RegionSet sel = view->sel();
    for (const Region& r : sel) {
        const markers m = markers_at(meta, buffer->scopeNameAt(r.begin()));
        // Each kind stands in for the other: block markers serve a scope without a line marker,
        // and the line marker serves a block request without a pair. With neither, the region is
        // skipped.
        if (!m.block_start.empty() && (want_block || m.line.empty())) plan.toggle_block(r, m.block_start, m.block_end);
        else if (!m.line.empty()) plan.toggle_lines(r, m.line);
    }
    plan.apply();
}
