// Builds a value from the parser's event stream, with source positions.
#pragma once

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/mark.h>

#include <set>
#include <string>

#include "core/substring.h"
#include "core/value.h"

// Turns the YAML parser's events into one value tree. Plain scalars are typed (booleans,
// numbers), mapping keys and quoted scalars stay strings; a plain "null" and an empty node are
// null, while "~", "Null" and "NULL" stay strings. Mappings with non-string or repeated keys
// and nesting beyond 64 levels are refused with a YAML exception at the event's position.
class yaml_value_builder : public YAML::EventHandler {
public:
    static constexpr int max_depth = 64;

    // source: the text the parser reads, from its first byte; the parser reports every null
    // spelling alike, so the builder reads the spelling there.
    explicit yaml_value_builder(substring source) : source_(source) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override { settle(nullptr); }
    void OnNull(const YAML::Mark& mark, YAML::anchor_t) override;
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override;
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t, const std::string& text) override;
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override;
    void OnSequenceEnd() override;
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override;
    void OnMapEnd() override;

    bool done() const { return done_; }
    // The root value, once done.
    value& root() { return stack_[0].node; }

private:
    static constexpr size_t none = size_t(-1);

    // A mapping's members gather unsorted and go into its object sorted at its end, so that a
    // large mapping in no key order reads in n log n; its keys are kept aside for the check of
    // repeats, made where the repeat stands.
    struct entry {
        value node;
        value::object_t::container members;
        std::set<std::string> keys;
        size_t pending = none;  // the member waiting for its value
    };

    // A null event at the same place as the one before means that one was an empty node, whose
    // position is that of the next token; otherwise it was the spelling found there.
    void settle(const YAML::Mark* next);
    void push(const YAML::Mark& mark, value v);
    void pop(const YAML::Mark& mark);
    bool at_mapping_key() const;

    entry stack_[max_depth];
    int depth_ = 0;
    bool done_ = false;
    substring source_;
    bool deferred_ = false;  // a null event whose source reads "~", "Null" or "NULL"
    YAML::Mark deferred_mark_;
    std::string deferred_text_;
};
