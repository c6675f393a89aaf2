// Text, regions and selections: points and lines, words and classes, finding, folding and regions.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "quillet_text/plugin_api.h"
#include "quillet_text/plugin_loader.h"
#include "vantrel/text/lexer/selector_list.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

// Serves plugin requests about positions, regions, selections, folds and named regions of one
// view. Two opcode tables decide which requests belong here and which of them answer.
// run_text_family resolves the view once, keeps it alive for the whole request and notes the text
// size, against which many cases limit the points that plugins send. Most of the text logic lies
// in the view, buffer and caret helpers; the cases translate between them and the wire. Edits need
// an active edit token, whereas folds, selections and named regions are changed without one.
enum : uint32_t {
    op_classify = 62,
    op_find_by_class = 63,
    op_expand_by_class = 64,
    op_extract_scope = 67,
    op_find_by_selector = 71,
    op_rowcol = 72,
    op_text_point = 73,
    op_lines = 75,
    op_split_by_newlines = 76,
    op_line_at = 77,
    op_line_region = 78,
    op_full_line_at = 79,
    op_full_line_region = 80,
    op_word_at = 81,
    op_word_region = 82,
    op_visible_region = 83,
    op_indented_region = 84,
    op_indentation_level = 85,
    op_has_non_empty_selection = 86,
    op_show_point = 87,
    op_show_region = 88,
    op_show_point_at_center = 89,
    op_show_region_at_center = 90,
    op_erase = 92,
    op_replace = 93,
    op_find_all = 97,
    op_find_all_with_format = 98,
    op_is_folded = 108,
    op_folded_regions = 109,
    op_fold = 110,
    op_fold_regions = 111,
    op_unfold = 112,
    op_unfold_regions = 113,
    op_add_regions = 114,
    op_get_regions = 115,
    op_erase_regions = 116,
    op_selection_add_point = 128,
    op_selection_subtract = 129,
    op_selection_contains = 130,
    op_selection_erase = 132,
};

// An opcode belongs to this family just when it is in this table or the next. One that has a case
// but is in neither is refused before the switch, and one in the wrong table would make the caller
// expect an answer that is not written, or miss one that is.
constexpr uint32_t text_ops_with_result[] = {
    op_classify,
    op_find_by_class,
    op_expand_by_class,
    op_extract_scope,
    op_find_by_selector,
    op_rowcol,
    op_text_point,
    op_lines,
    op_split_by_newlines,
    op_line_at,
    op_line_region,
    op_full_line_at,
    op_full_line_region,
    op_word_at,
    op_word_region,
    op_visible_region,
    op_indented_region,
    op_indentation_level,
    op_has_non_empty_selection,
    op_find_all,
    op_find_all_with_format,
    op_is_folded,
    op_folded_regions,
    op_fold,
    op_fold_regions,
    op_unfold,
    op_unfold_regions,
    op_get_regions,
    op_selection_contains,
};

constexpr uint32_t text_ops_without_result[] = {
    op_show_point,  op_show_region,   op_show_point_at_center, op_show_region_at_center, op_erase,           op_replace,
    op_add_regions, op_erase_regions, op_selection_add_point,  op_selection_subtract,    op_selection_erase,
};

// Gives the number as sent, signed and not limited to the text. Callers that need a real position
// pass it through point_in_text.
int64_t read_point(byte_reader& in) { return static_cast<int64_t>(read_word64(in)); }

void write_regions(byte_writer& out, const std::vector<Region>& regions) {
    out.write_u32(static_cast<uint32_t>(regions.size()));
    for (const Region& r : regions) write_region(out, r);
}

// A list of regions from the wire; the count never promises more than the message holds.
std::vector<Region> read_regions(byte_reader& in) {
    // Starts at 0, so a count that could not be read gives an empty list. The count is bounded
    // before reserve(), which keeps a huge number in a short message from asking for a huge
    // allocation.
    uint32_t n = 0;
    in.read_u32(n);
    n = bounded_count(in, n, 24);
    std::vector<Region> out;
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) out.push_back(read_region(in));
    return out;
}

// Forward, with both ends in the text.
Region clamped(const Region& r, int64_t size) {
    // Built from begin() and end(), so a reversed region comes out forward: 12 to 3 in a text of
    // 10 becomes 3 to 10. A region wholly past the end collapses to an empty one at the end. Where
    // the direction matters, the cases below limit `a` and `b` separately instead.
    return Region(std::clamp<int64_t>(r.begin(), 0, size), std::clamp<int64_t>(r.end(), 0, size));
}

// The separators of a class search: the buffer's own for an empty text.
struct separators {
    explicit separators(const std::string& text) : given(utf8_to_utf32(text)) {}
    // Null tells the class search to use the buffer's own separators. Otherwise the pointer leads
    // into this object, so the object has to live as long as the search; the cases keep it as a
    // local.
    const std::u32string* get() const { return given.empty() ? nullptr : &given; }
    std::u32string given;
};

// Pieces of the region ending at each line end (newline left out), the last at the region's end.
std::vector<Region> split_lines(TextBufferView* v, const Region& r) {
    // An empty region gives no pieces at all, not one empty piece.
    const Region span = clamped(r, v->buffer()->size());
    RegionSet pieces;
    if (!span.empty()) split_into_lines(v, span, pieces);
    return pieces.regions();
}

// The matches of a pattern over the whole text; nothing for a pattern that is no valid expression.
bool find_all(TextBuffer* b, const std::string& pattern, uint32_t flags, RegionSet& found,
              const std::u32string* format = nullptr, std::vector<std::string>* texts = nullptr) {
    // The converted pattern is a named local because usubstring refers to it during the search.
    const std::u32string text = utf8_to_utf32(pattern);
    try {
        b->findAll(usubstring(text), flags, found, format, texts);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// A lookup in the first table alone, so it answers false both for the silent operations and for
// opcodes of other families.
bool plugin_api::text_family_replies(uint32_t opcode) {
    return std::find(std::begin(text_ops_with_result), std::end(text_ops_with_result), opcode) !=
           std::end(text_ops_with_result);
}

bool plugin_api::run_text_family(uint32_t opcode, byte_reader& in, byte_writer* out) {
    if (!text_family_replies(opcode) &&
        std::find(std::begin(text_ops_without_result), std::end(text_ops_without_result), opcode) ==
            std::end(text_ops_without_result))
        return false;
    plugin_loader* loader = context_.loader;
    vantrel_text_control* c = loader ? loader->views().lookup(read_i32(in)) : nullptr;
    // This counted pointer lasts until the request is done. `v` and `b` are plain pointers taken
    // from it and rely on it to stay valid.
    const SP<TextBufferView> view = c ? c->view() : SP<TextBufferView>();
    TextBufferView* v = view.get();
    TextBuffer* b = v ? v->buffer() : nullptr;
    // Measured once, before any edit of this request, so it is the size of the text the plugin's
    // points refer to. Without a buffer it is 0, and point_in_text then turns each point into 0.
    const int64_t size = b ? b->size() : 0;
    auto point_in_text = [&](int64_t p) { return std::clamp<int64_t>(p, 0, size); };

    switch (opcode) {
    case op_classify: {
        const int64_t p = read_point(in);
        write_i32(*out, v ? static_cast<int32_t>(classify(v, point_in_text(p))) : 0);
        return true;
    }
    case op_find_by_class: {
        const int64_t p = read_point(in);
        const bool forward = read_byte(in);
        const uint32_t mask = static_cast<uint32_t>(read_i32(in));
        const separators seps(read_str(in));
        write_word64(*out, v ? static_cast<uint64_t>(find_by_class(v, p, forward, mask, seps.get())) : 0);
        return true;
    }
    case op_expand_by_class: {
        const int64_t a = read_point(in), z = read_point(in);
        const uint32_t mask = static_cast<uint32_t>(read_i32(in));
        const separators seps(read_str(in));
        Region r(0, 0);
        // The lower end is searched backward and the higher one forward, so the region grows
        // outward whichever way round it was sent. For 9 to 4 the searches start at 4 going back
        // and at 9 going on.
        if (v)
            r = Region(find_by_class(v, std::min(a, z), false, mask, seps.get()),
                       find_by_class(v, std::max(a, z), true, mask, seps.get()));
        write_region(*out, r);
        return true;
    }
    case op_extract_scope: {
        const int64_t p = read_point(in);
        write_region(*out, b ? b->extractScope(point_in_text(p)) : Region(0, 0));
        return true;
    }
    case op_find_by_selector: {
        const std::string text = read_str(in);
        std::vector<Region> found;
        if (b) {
            selector_list selectors, none;
            push_parsed_selector(selectors, text.c_str());
            // Each run comes with an index that is dropped here. The regions are then sorted by
            // where they begin, so the plugin gets them in text order, and the stable sort keeps
            // runs that share a start in the order found.
            std::vector<std::pair<Region, int32_t>> runs;
            b->selectorRegions(selectors, none, runs);
            for (const auto& [r, index] : runs) found.push_back(r);
            std::stable_sort(found.begin(), found.end(),
                             [](const Region& x, const Region& y) { return x.begin() < y.begin(); });
        }
        write_regions(*out, found);
        return true;
    }
    case op_rowcol: {
        const int64_t p = read_point(in);
        int32_t row = 0, column = 0;
        if (b) b->rowcol(point_in_text(p), row, column);
        write_i32(*out, row);
        write_i32(*out, column);
        return true;
    }
    case op_text_point: {
        const int32_t row = read_i32(in), column = read_i32(in);
        // Negative rows and columns count as 0 before the lookup, and the result is limited to the
        // text afterwards. Row -3 with column 5 asks for row 0, column 5.
        const int64_t p = b ? point_in_text(b->textPoint(std::max(row, 0), std::max(column, 0))) : 0;
        write_word64(*out, static_cast<uint64_t>(p));
        return true;
    }
    case op_lines:
    case op_split_by_newlines: {
        const Region r = read_region(in);
        std::vector<Region> pieces;
        // Here the pieces stop at the region's ends and leave the newlines out: for "ab\ncd" and
        // the region 0 to 5 they are 0 to 2 and 3 to 5. The other operation asks lines_of_region
        // for the lines the region touches.
        if (v && opcode == op_split_by_newlines) pieces = split_lines(v, r);
        if (v && opcode == op_lines) {
            RegionSet lines;
            lines_of_region(v, clamped(r, size), lines);
            pieces = lines.regions();
        }
        // Each piece gets the same x of -1.0, which is also what a caret added by point gets
        // below, so no column value left by the helpers is passed on.
        for (Region& piece : pieces) piece.x = -1.0;
        write_regions(*out, pieces);
        return true;
    }
    case op_line_at:
    case op_full_line_at:
    case op_word_at: {
        const int64_t p = read_point(in);
        // Prepared as the reply for a missing view: an empty region at the point that was sent.
        // Each of the three lines below replaces it for its own operation.
        Region r(p, p);
        if (b && opcode == op_line_at) r = line_region(b, p);
        if (b && opcode == op_full_line_at) r = full_line_region(b, p);
        if (v && opcode == op_word_at) r = word_region_at(v, point_in_text(p));
        write_region(*out, r);
        return true;
    }
    case op_line_region:
    case op_full_line_region:
    case op_word_region: {
        Region r = read_region(in);
        if (b && opcode == op_line_region) r = lines_cover(b, r);
        if (b && opcode == op_full_line_region) r = full_lines_cover(b, r);
        // The words at both ends are found separately and joined. In "foo bar" the region 1 to 5
        // touches 0 to 3 and 4 to 7, which gives 0 to 7.
        if (v && opcode == op_word_region)
            r = word_region_at(v, point_in_text(r.a)).cover(word_region_at(v, point_in_text(r.b)));
        write_region(*out, r);
        return true;
    }
    case op_visible_region: {
        Region r(0, 0);
        if (v) {
            // Comes first because the visible region is asked of a view that may not have been
            // drawn yet.
            v->ensureRenderer();
            r = v->visibleRegion();
        }
        write_region(*out, r);
        return true;
    }
    case op_indented_region: {
        const int64_t p = read_point(in);
        write_region(*out, v ? indentation_block_at(v, point_in_text(p)) : Region(0, 0));
        return true;
    }
    case op_indentation_level: {
        const int64_t p = read_point(in);
        write_i32(*out, v ? indent_level_at(view, p) : 0);
        return true;
    }
    case op_has_non_empty_selection: {
        // Carets are empty regions, so a selection made up of carets alone gives false, as does a
        // missing view.
        bool any = false;
        if (v)
            for (const Region& r : v->sel()) any = any || !r.empty();
        write_byte(*out, any);
        return true;
    }
    case op_show_point: {
        const int64_t p = read_point(in);
        const bool animate = read_byte(in);
        if (v) show_point(v, point_in_text(p), true, animate);
        return true;
    }
    case op_show_region: {
        const Region r = read_region(in);
        read_byte(in);  // showing a region always scrolls smoothly
        // Both ends are limited one by one, so a reversed region keeps its direction, which
        // clamped() would lose.
        if (v) show_region(v, Region(point_in_text(r.a), point_in_text(r.b)), true);
        return true;
    }
    case op_show_point_at_center:
    case op_show_region_at_center: {
        // For a region it is the `b` end that is centred, not the middle. In 100 to 900 that is
        // point 900.
        const int64_t p = opcode == op_show_point_at_center ? read_point(in) : read_region(in).b;
        if (v) show_point_at_center(v, point_in_text(p), true);
        return true;
    }
    case op_erase:
    case op_replace: {
        // Token, region and text are read before the permission check, so a refused edit still
        // consumes the whole request. The text is present on the wire for a replace alone, hence
        // the condition on reading it.
        const int32_t token = read_i32(in);
        const Region r = read_region(in);
        const std::string text = opcode == op_replace ? read_str(in) : std::string();
        // Only a running plugin text command edits.
        if (!b || !loader->is_edit_token_active(token)) return true;
        // The edit group is opened after the check and closed right after the change, so one
        // request makes one named edit. The check itself may use `loader` without a test because a
        // buffer can be found only through a loader.
        b->beginEdit(opcode == op_erase ? "erase" : "replace");
        if (opcode == op_erase) b->eraseCharacters(clamped(r, size));
        else replace_region(view, Region(point_in_text(r.a), point_in_text(r.b)), utf8_to_utf32(text));
        b->endEdit();
        return true;
    }
    case op_find_all:
    case op_find_all_with_format: {
        const std::string pattern = read_str(in);
        const uint32_t flags = static_cast<uint32_t>(read_i32(in));
        const bool with_format = opcode == op_find_all_with_format;
        // The format string is on the wire for the second operation alone; reading it for the
        // first would run past its arguments.
        const std::u32string format = with_format ? utf8_to_utf32(read_str(in)) : std::u32string();
        RegionSet found;
        std::vector<std::string> texts;
        const bool ok =
            b && find_all(b, pattern, flags, found, with_format ? &format : nullptr, with_format ? &texts : nullptr);
        // A search that threw may have left some matches in `found`, so they are used only after
        // success. A bad pattern therefore gives an empty list, the same as a pattern without
        // matches.
        std::vector<Region> regions = ok ? found.regions() : std::vector<Region>();
        if (!with_format) {
            write_regions(*out, regions);
            return true;
        }
        // Pairs only when every match has its text.
        if (texts.size() != regions.size()) regions.clear();
        // Each region is followed by its own text. The size check above is what allows texts[i] to
        // be indexed by the region's position.
        out->write_u32(static_cast<uint32_t>(regions.size()));
        for (size_t i = 0; i < regions.size(); ++i) {
            write_region(*out, regions[i]);
            write_str(*out, texts[i]);
        }
        return true;
    }
    case op_is_folded: {
        const Region r = read_region(in);
        write_byte(*out, v && v->selection()->isFolded(r));
        return true;
    }
    case op_folded_regions:
        write_regions(*out, v ? v->selection()->folds().regions() : std::vector<Region>());
        return true;
    case op_fold:
    case op_fold_regions: {
        // A single region is handled as a list of one, so both operations share the code below.
        const std::vector<Region> given = opcode == op_fold ? std::vector<Region>{read_region(in)} : read_regions(in);
        RegionSet folds;
        for (const Region& r : given)
            if (const Region span = clamped(r, size); !span.empty()) folds.add(span);
        // Regions that are empty after limiting were left out above: in a text of 100, 120 to 130
        // shrinks to 100 to 100 and is dropped. If none remains, fold() is not called and the
        // reply is false.
        write_byte(*out, v && !folds.empty() && v->selection()->fold(folds));
        return true;
    }
    case op_unfold:
    case op_unfold_regions: {
        const std::vector<Region> given = opcode == op_unfold ? std::vector<Region>{read_region(in)} : read_regions(in);
        RegionSet removed;
        if (v) {
            RegionSet each;
            for (const Region& r : given) each.append(r);
            // The regions go in as they were sent. The reply is what unfold() put into `removed`,
            // which lets the plugin see the folds that were really opened.
            v->selection()->unfold(each, &removed);
        }
        write_regions(*out, removed.regions());
        return true;
    }
    case op_add_regions: {
        const std::string key = read_str(in);
        const std::vector<Region> given = read_regions(in);
        const std::string scope = read_str(in), icon = read_str(in);
        const int32_t flags = read_i32(in);
        // Left just after the last argument is read. An empty key names no entry and is ignored.
        if (!v || key.empty()) return true;
        NamedRegions entry;
        // Ends past the text would be drawn past it.
        for (const Region& r : given) entry.regions.add(Region(point_in_text(r.a), point_in_text(r.b)));
        // Scope, icon and key are turned into names through the buffer; an empty scope or icon
        // leaves that field at its default.
        if (!scope.empty()) entry.scope = b->regionName(substring(scope));
        if (!icon.empty()) entry.icon = b->regionName(substring(icon));
        entry.flags = flags;
        // Assigns the whole entry, so regions stored earlier under the same key are replaced, not
        // added to. The redraw has to follow, as the change is made directly in the map.
        v->selection()->mutableNamedRegions()[b->regionName(substring(key))] = std::move(entry);
        v->notifyRedraw();
        return true;
    }
    case op_get_regions: {
        const std::string key = read_str(in);
        // Looks the key up without creating it, unlike the subscript used when adding. An unknown
        // key gives an empty list.
        const NamedRegions* entry = v ? v->selection()->findNamedRegions(substring(key)) : nullptr;
        write_regions(*out, entry ? entry->regions.regions() : std::vector<Region>());
        return true;
    }
    case op_erase_regions: {
        const std::string key = read_str(in);
        if (!v) return true;
        // The key has to go through regionName as it did when the entry was added, so that both
        // name the same entry.
        v->selection()->mutableNamedRegions().erase(b->regionName(substring(key)));
        v->notifyRedraw();
        return true;
    }
    case op_selection_add_point: {
        const int64_t p = read_point(in);
        // Adds an empty region, that is a caret, next to the existing selections. Points outside
        // the text move to its nearest end, so -4 adds a caret at 0.
        if (v) v->mutableSel().add(Region(point_in_text(p), point_in_text(p), -1.0));
        return true;
    }
    case op_selection_subtract: {
        const int64_t a = read_point(in), z = read_point(in);
        if (v) v->mutableSel().subtract(Region(a, z));
        return true;
    }
    case op_selection_contains: {
        const int64_t a = read_point(in), z = read_point(in);
        write_byte(*out, v && v->sel().covers(Region(a, z)));
        return true;
    }
    case op_selection_erase: {
        const int32_t index = read_i32(in);
        // The sign is tested before the cast to an unsigned type. With three selections the
        // indexes 0 to 2 are accepted, and others are ignored without a reply.
        if (v && index >= 0 && static_cast<size_t>(index) < v->sel().size())
            v->mutableSel().erase(static_cast<size_t>(index));
        return true;
    }
    default: return false;
    }
}
