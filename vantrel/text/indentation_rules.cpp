/*
 * Answers indentation questions for a scope and a line, asking the manager once and caching the
 * result. A question indexes its key's cache by scope id; an empty or mismatched entry is filled
 * from the manager's value, with patterns passing through a second cache keyed by their text. A
 * change notice from the manager empties the per-scope caches, so the next question looks its
 * value up again.
 */
#include "vantrel/text/indentation_rules.h"

#include <boost/any.hpp>

#include "core/log.h"
#include "core/utf.h"
#include "vantrel/text/meta_info.h"

namespace {

// Indexed by pattern_key, so the order must follow the enum: index 2 is decrease_indent_pattern
// and gives "decreaseIndentPattern". An enumerator added without a string here would leave a null
// key.
const char* const kPatternKeys[IndentationRules::pattern_key_count] = {
    "increaseIndentPattern",        "batchIncreaseIndentPattern",
    "decreaseIndentPattern",        "batchDecreaseIndentPattern",
    "bracketIndentNextLinePattern", "disableIndentNextLinePattern",
    "unIndentedLinePattern",        "cancelCompletion",
};
const char* const kFlagKeys[IndentationRules::flag_key_count] = {"preserveIndent", "indentParens",
                                                                 "indentSquareBrackets"};

// What a scope without a pattern gets: it never matches.
const char* const kNeverMatches = "a^";

}  // namespace

// Detaches the listener while changes_ still exists, since its callback holds this.
IndentationRules::~IndentationRules() { setManager(nullptr); }

void IndentationRules::setManager(MetaInfoManager* manager) {
    if (manager_ == manager) return;
    if (manager_) manager_->remove_listener(&changes_);
    manager_ = manager;
    // Answers taken from the previous manager must not survive the switch.
    clear();
    if (manager_) {
        changes_.set_callback([this] { clear(); });
        manager_->add_listener(&changes_);
    }
}

// patterns_ is kept: a compiled pattern depends on its text alone, so it stays right when the meta
// information changes.
void IndentationRules::clear() {
    for (auto& cache : pattern_caches_) cache.clear();
    for (auto& cache : flag_caches_) cache.clear();
}

oniguruma::regex_ptr IndentationRules::compiled(const std::string& text) {
    auto found = patterns_.find(text);
    if (found != patterns_.end()) return found->second;
    oniguruma::regex_ptr pattern;
    try {
        pattern = oniguruma::compile(usubstring(utf8_to_utf32(text)), 0);
    } catch (const oniguruma::regex_error& e) {
        LOG << "Unable to use indentation pattern: " << e.what();
        // The never-matching pattern is then stored under the faulty text, so that text is
        // compiled and logged once, however many scopes use it.
        pattern = oniguruma::compile(usubstring(utf8_to_utf32(kNeverMatches)), 0);
    }
    patterns_.emplace(text, pattern);
    return pattern;
}

bool IndentationRules::testPattern(pattern_key key, InternedString scope, usubstring line) {
    if (!manager_) return false;
    std::vector<pattern_entry>& cache = pattern_caches_[key];
    if (scope.id() >= cache.size()) cache.resize(size_t(scope.id()) + 1);
    pattern_entry& entry = cache[scope.id()];
    if (!entry.pattern || entry.scope != scope.record()) {
        // Stays in force when the value is missing or is not a string.
        std::string text = kNeverMatches;
        if (const boost::any* v = manager_->find(kPatternKeys[key], scope.text()))
            if (const substring* s = boost::any_cast<substring>(v)) text = s->str();
        entry.scope = scope.record();
        entry.pattern = compiled(text);
    }
    oniguruma::match_result match;
    return oniguruma::search(line.begin(), line.end(), line.begin(), line.end(), match, entry.pattern);
}

bool IndentationRules::testFlag(flag_key key, InternedString scope) {
    if (!manager_) return false;
    std::vector<flag_entry>& cache = flag_caches_[key];
    if (scope.id() >= cache.size()) cache.resize(size_t(scope.id()) + 1);
    flag_entry& entry = cache[scope.id()];
    if (entry.answer == 255 || entry.scope != scope.record()) {
        const boost::any* v = manager_->find(kFlagKeys[key], scope.text());
        // A value of another type gives null, so an integer 1 counts as false.
        const bool* b = v ? boost::any_cast<bool>(v) : nullptr;
        entry.scope = scope.record();
        entry.answer = b && *b ? 1 : 0;
    }
    return entry.answer == 1;
}

bool IndentationRules::increaseIndent(usubstring line, InternedString scope, bool single_only) {
    return testPattern(increase_indent_pattern, scope, line) ||
           (!single_only && testPattern(batch_increase_indent_pattern, scope, line));
}

bool IndentationRules::decreaseIndent(usubstring line, InternedString scope, bool single_only) {
    return testPattern(decrease_indent_pattern, scope, line) ||
           (!single_only && testPattern(batch_decrease_indent_pattern, scope, line));
}
