/*
 * Builds a value tree from parser events on a stack of open nodes. A scalar is pushed and popped
 * at once, a sequence or mapping is popped at its end event, and pop attaches the finished node to
 * its parent. Nulls spelled ~, Null or NULL are held back until the next event shows what they
 * were, so the handlers call settle before anything else.
 */
#include "core/yaml_value_builder.h"

#include <yaml-cpp/exceptions.h>

#include <cstring>

#include "core/json.h"

namespace {
// Positions beyond the 16-bit fields are unknown rather than wrapped.
int16_t narrow(int n) { return n >= 0 && n <= INT16_MAX ? int16_t(n) : int16_t(-1); }

// The null spelling at a node's position, after its anchor or tag; empty when it is "null" or
// anything else.
std::string null_spelling(substring source, const YAML::Mark& mark) {
    if (mark.pos < 0 || size_t(mark.pos) >= source.size()) return {};
    const char* p = source.begin() + mark.pos;
    const char* end = source.end();
    while (p < end && (*p == '&' || *p == '!')) {  // node properties
        while (p < end && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
    }
    for (const char* spelling : {"~", "Null", "NULL"}) {
        size_t n = std::strlen(spelling);
        if (size_t(end - p) < n || std::memcmp(p, spelling, n) != 0) continue;
        const char* after = p + n;
        // A delimiter or the end of the source must follow, so that ~x is not taken for ~.
        if (after == end || std::strchr(" \t\r\n,]}:#", *after)) return spelling;
    }
    return {};
}

value typed_scalar(const std::string& text) {
    if (text == "true") return value(true);
    if (text == "false") return value(false);
    if (!text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) {
        value number;
        const char* begin = text.data();
        // The scan must use up the whole text: 12 becomes a number, 12ab stays a string.
        if (scan_json_number(begin, begin + text.size(), number) == text.size()) return number;
    }
    return value(text);
}
}  // namespace

void yaml_value_builder::push(const YAML::Mark& mark, value v) {
    if (depth_ == max_depth) throw YAML::ParserException(mark, "nesting too deep");
    entry& e = stack_[depth_];
    e.node = std::move(v);
    e.node.set_position(narrow(mark.line), narrow(mark.column));
    e.members.clear();
    e.keys.clear();
    e.pending = none;
    ++depth_;
}

void yaml_value_builder::pop(const YAML::Mark& mark) {
    entry& done = stack_[depth_ - 1];
    if (done.node.is_object()) {
        // The members were gathered in source order and are stored in one go; the keys set has
        // already refused duplicates.
        done.node.object_ref().assign_unsorted(done.members.begin(), done.members.end());
        done.members.clear();
        done.keys.clear();
    }
    // The root has no parent to join: it stays in stack_[0] and depth_ stays 1.
    if (depth_ == 1) {
        done_ = true;
        return;
    }
    value& child = done.node;
    entry& parent = stack_[depth_ - 2];
    if (parent.node.is_array()) {
        parent.node.array_ref().push_back(std::move(child));
    } else if (parent.pending != none) {
        parent.members[parent.pending].second = std::move(child);
        parent.pending = none;
    } else {
        if (!child.is_string()) throw YAML::ParserException(mark, "Non-string key used in mapping");
        if (!parent.keys.insert(child.as_string()).second)
            throw YAML::ParserException(mark, "Duplicate key in mapping");
        // For {a: 1} the node a arrives first and is added with a null value, and pending becomes
        // 0. The node 1 then finds pending set, fills members[0].second and resets pending.
        parent.members.emplace_back(child.as_string(), value());
        parent.pending = parent.members.size() - 1;
    }
    child = value();
    --depth_;
}

bool yaml_value_builder::at_mapping_key() const {
    if (depth_ == 0) return false;
    const entry& top = stack_[depth_ - 1];
    return top.node.is_object() && top.pending == none;
}

void yaml_value_builder::settle(const YAML::Mark* next) {
    if (!deferred_) return;
    deferred_ = false;
    // An empty node can carry the position of the node after it. When an empty value is followed
    // by the key ~, both nulls have one position and both look spelled: the first settles as null,
    // the second as the string ~.
    const bool empty = next && next->pos == deferred_mark_.pos;
    push(deferred_mark_, empty ? value() : value(deferred_text_));
    pop(deferred_mark_);
}

void yaml_value_builder::OnNull(const YAML::Mark& mark, YAML::anchor_t) {
    settle(&mark);
    std::string spelling = null_spelling(source_, mark);
    // The spelling null and an empty node that has no such text at its position skip this and
    // become null nodes right away.
    if (!spelling.empty()) {
        deferred_ = true;
        deferred_mark_ = mark;
        deferred_text_ = std::move(spelling);
        return;
    }
    push(mark, value());
    pop(mark);
}

// Aliases are not expanded. The alias stands as a null node, so that the keys and values of
// its mapping keep their pairing.
void yaml_value_builder::OnAlias(const YAML::Mark& mark, YAML::anchor_t) {
    settle(&mark);
    push(mark, value());
    pop(mark);
}

void yaml_value_builder::OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t,
                                  const std::string& text) {
    // Must come before at_mapping_key: a held-back null may be the value the mapping is waiting
    // for, and storing it moves the mapping on to its next key.
    settle(&mark);
    // The parser tags quoted scalars "!".
    bool plain_string = at_mapping_key() || tag == "!";
    // In 1: 1 the key stays a string, since pop refuses other keys, while the value becomes a
    // number.
    push(mark, plain_string ? value(text) : typed_scalar(text));
    pop(mark);
}

void yaml_value_builder::OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                                         YAML::EmitterStyle::value) {
    settle(&mark);
    push(mark, value(value::array_t{}));
}

// The parser gives the end events no position.
void yaml_value_builder::OnSequenceEnd() {
    settle(nullptr);
    pop(YAML::Mark());
}

void yaml_value_builder::OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                                    YAML::EmitterStyle::value) {
    settle(&mark);
    push(mark, value(value::object_t{}));
}

void yaml_value_builder::OnMapEnd() {
    // In {a: ~} the ~ is still held back here and must be stored before the mapping is popped.
    settle(nullptr);
    pop(YAML::Mark());
}
