// A scope selector with its answers cached by scope id. Scope ids belong to the pool of one
// lexer, so the owner resets the cache when the text gets another syntax.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/lexer/scope_selector.h"

class CachedSelector {
public:
    CachedSelector() = default;
    explicit CachedSelector(const std::string& text) { setSelector(text); }

    // Replaces the selector and empties the cache.
    void setSelector(const std::string& text);
    bool empty() const { return !selector_; }
    const std::string& text() const { return text_; }
    // Whether the selector scores above 0 for the scope; false without a selector.
    bool matches(InternedString scope);
    void clearCache() { answers_.clear(); }

private:
    enum : uint8_t { unknown = 0, match = 1, no_match = 2 };
    std::string text_;
    std::unique_ptr<selector_node> selector_;
    std::vector<uint8_t> answers_;
};
