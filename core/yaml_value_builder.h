#pragma once

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/mark.h>

#include "core/value.h"

// Turns the YAML parser's events into one value tree. Plain scalars are typed (booleans,
// numbers), mapping keys and quoted scalars stay strings; mappings with non-string or repeated
// keys and nesting beyond 64 levels are refused with a YAML exception at the event's position.
class yaml_value_builder : public YAML::EventHandler {
public:
    static constexpr int max_depth = 64;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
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
    struct entry {
        value node;
        value* pending = nullptr;  // the member of the object below waiting for its value
    };

    void push(const YAML::Mark& mark, value v);
    void pop(const YAML::Mark& mark);
    bool at_mapping_key() const;

    entry stack_[max_depth];
    int depth_ = 0;
    bool done_ = false;
};
