// The snippet field state that a selection keeps (marks, fields and their transforms) and the
// transformations the buffer runs while a field is being typed into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vantrel/text/region.h"
#include "vantrel/text/util/utf32_regex.h"

using shared_pattern = std::shared_ptr<const utf32_regex>;

// A position of an inserted snippet's field boundary.
struct SnippetMark {
    int64_t offset = 0;
    int32_t id = 0;
    uint8_t moves_at_insert = 0;  // the mark moves when text is inserted exactly at its offset

    bool operator==(const SnippetMark&) const = default;
};

// The mark table with its counter, which starts again at 0 when the table is cleared.
struct SnippetMarks {
    std::vector<SnippetMark> marks;
    int32_t counter = 0;

    // The offset of the mark with the id; false when there is none.
    bool offsetOf(int32_t id, int64_t& offset) const;
    // The index of the mark with the id in the table; -1 when there is none.
    int32_t indexOf(int32_t id) const;
    bool operator==(const SnippetMarks&) const = default;
};

// A mirror of a field: the target text is rewritten from the source text through the pattern
// and the format. The four ends are mark ids.
struct FieldTransform {
    int32_t source_start = 0;
    int32_t source_end = 0;
    int32_t target_start = 0;
    int32_t target_end = 0;
    shared_pattern pattern;
    std::u32string format;
    int32_t options = 0;  // the regex library's match and format flags

    bool operator==(const FieldTransform&) const = default;
};

// One field of a snippet: every place where it occurs, as (start mark id, end mark id) pairs.
struct SnippetField {
    std::vector<std::pair<int32_t, int32_t>> places;
    std::vector<FieldTransform> transforms;

    bool operator==(const SnippetField&) const = default;
};

// An active transformation in the buffer: the target is rewritten from the source whenever an
// edit group that touched the source closes.
struct FieldTransformation {
    Region source;
    Region target;
    shared_pattern pattern;
    std::u32string format;
    int32_t options = 0;
    bool dirty = true;
    bool target_before_source = false;

    // Ends, pattern identity, format, options and the dirty flag; x plays no part.
    bool operator==(const FieldTransformation& other) const;
};

// The source text rewritten by the pattern and the format under the option word.
std::u32string transform_field_text(const std::u32string& text, const utf32_regex& pattern,
                                    const std::u32string& format, int32_t options);
