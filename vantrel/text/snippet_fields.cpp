#include "vantrel/text/snippet_fields.h"

#include <iterator>

bool SnippetMarks::offsetOf(int32_t id, int64_t& offset) const {
    const int32_t i = indexOf(id);
    if (i < 0) return false;
    offset = marks[size_t(i)].offset;
    return true;
}

int32_t SnippetMarks::indexOf(int32_t id) const {
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i].id == id) return int32_t(i);
    return -1;
}

bool FieldTransformation::operator==(const FieldTransformation& other) const {
    return source.sameEnds(other.source) && target.sameEnds(other.target) && pattern == other.pattern &&
           format == other.format && options == other.options && dirty == other.dirty;
}

std::u32string transform_field_text(const std::u32string& text, const utf32_regex& pattern,
                                    const std::u32string& format, int32_t options) {
    std::u32string out;
    boost::regex_replace(std::back_inserter(out), text.begin(), text.end(), pattern, format,
                         static_cast<boost::regex_constants::match_flag_type>(options));
    return out;
}
