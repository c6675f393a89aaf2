/*
 * Turns the root dictionary of a .tmLanguage property list into a tree of TextMateRule objects,
 * then flattens that tree into the named contexts of a SyntaxDefinition. Reading is recursive:
 * parseRule calls read_rule, which calls read_rules for nested patterns, which calls parseRule
 * again, with pattern and scope texts copied into the grammar's arena. toDefinition then walks the
 * finished tree with convert, which gives a begin/end pair a context of its own and puts match and
 * include rules into the context being filled.
 */
#include "vantrel/text/lexer/text_mate_lexer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/log.h"
#include "core/parse_exception.h"
#include "core/utf.h"
#include "vantrel/text/lexer/oniguruma_regex.h"
#include "vantrel/text/lexer/plist.h"

namespace keys = interned_keys;

namespace {

[[noreturn]] void fail(const std::string& message) { throw ParseException(message, int16_t(-1), int16_t(-1)); }

// Every value of the wrong kind fails the file with the one message.
template <class T>
const T& as(const boost::any& v) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing bad_any_cast, so
    // callers meet a ParseException as with other failures. The result points into v.
    const T* p = boost::any_cast<T>(&v);
    if (!p) fail("boost::bad_any_cast: failed conversion using boost::any_cast");
    return *p;
}

const boost::any* entry(const plist_dict& dict, InternedString key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

usubstring copy_u32(const std::u32string& text, arena& a) { return usubstring(text).copy(a); }

substring copy_string(substring text, arena& a) { return text.empty() ? substring() : text.copy(a); }

// The capture groups of a pattern as Oniguruma counts them; 0 when it does not compile.
long pattern_groups(usubstring pattern) {
    try {
        return oniguruma::compile(pattern, 0)->group_count;
    } catch (const oniguruma::regex_error&) {
        // With 0, read_captures drops the groups above kPlainGroups; the bad pattern does not fail
        // the file here.
        return 0;
    }
}

// Numbers up to this size the list without a look at the pattern; a larger one counts only
// when the pattern has that many groups, so that the file cannot size the list.
constexpr long kPlainGroups = 256;

// Two passes, as the table need not be in number order: the first finds the largest group and
// sizes the list, the second files each name by its number. Keys 1 and 3 give four slots, 0 and 2
// being empty in a new list. A list already filled keeps its names below the new size unless the
// table names the group again.
void read_captures(const plist_dict& rule, InternedString key, usubstring pattern, std::vector<substring>& list,
                   arena& a) {
    const boost::any* table = entry(rule, key);
    if (!table) return;
    const plist_dict& captures = as<plist_dict>(*table);
    long groups = -1;  // counted on first need
    // Compiles the pattern at most once per table: key 300 on a pattern with two groups is
    // dropped, key 200 is kept whatever the pattern holds.
    auto kept = [&](long group) {
        if (group <= kPlainGroups) return true;
        if (groups < 0) groups = pattern_groups(pattern);
        return group <= groups;
    };
    long largest = -1;
    for (const auto& [number, capture] : captures) {
        // A key without a leading number parses as 0 and is taken as group 0.
        const long group = std::strtol(number.text().str().c_str(), nullptr, 10);
        if (group < 0) fail("Unexpected key value");
        if (kept(group)) largest = std::max(largest, group);
    }
    // largest is still -1 when no key was kept, which gives an empty list.
    list.resize(static_cast<size_t>(largest + 1));
    for (const auto& [number, capture] : captures) {
        const long group = std::strtol(number.text().str().c_str(), nullptr, 10);
        const plist_dict* fields = boost::any_cast<plist_dict>(&capture);
        if (!fields || fields->size() != 1 || !entry(*fields, keys::name)) fail("Unexpected capture value");
        const substring name = plist_require_string(*fields, keys::name);
        // A group dropped above exceeds both kPlainGroups and the pattern's own count, hence also
        // largest, so this test skips exactly the dropped ones.
        if (group <= largest) list[static_cast<size_t>(group)] = copy_string(name, a);
    }
}

void read_rules(const boost::any& value, std::vector<TextMateRulePtr>& rules, arena& a);

// Reads the rule's keys; key names the one being read, and is null while nested rules are
// read, which report their own failures.
TextMateRulePtr read_rule(const plist_dict& dict, const char*& key, arena& a) {
    auto rule = std::make_shared<TextMateRule>();
    // The first key found decides the kind, in the order match, include, begin, patterns: a
    // dictionary with begin and patterns is a begin/end rule.
    if (entry(dict, keys::match)) {
        rule->kind = TextMateRule::match_rule;
        // Set before the read it describes, since parseRule logs it when that read throws.
        key = "match";
        rule->match = copy_u32(plist_require_u32string(dict, keys::match), a);
        key = "name";
        rule->name = copy_string(plist_get_string(dict, keys::name), a);
        key = "captures";
        read_captures(dict, keys::captures, rule->match, rule->captures, a);
    } else if (entry(dict, keys::include)) {
        rule->kind = TextMateRule::include_rule;
        key = "include";
        rule->include = plist_require_string(dict, keys::include).str();
    } else if (entry(dict, keys::begin)) {
        rule->kind = TextMateRule::begin_end_rule;
        key = "begin";
        rule->begin = copy_u32(plist_require_u32string(dict, keys::begin), a);
        key = "end";
        rule->end = copy_u32(plist_require_u32string(dict, keys::end), a);
        key = "name";
        rule->name = copy_string(plist_get_string(dict, keys::name), a);
        key = "contentName";
        rule->contentName = copy_string(plist_get_string(dict, keys::contentName), a);
        // The shared captures table is read first so that the specific one overrides it: with
        // group 1 as "a" in captures and "b" in beginCaptures, begin gets "b", and end keeps "a"
        // if endCaptures is absent.
        key = "captures";
        read_captures(dict, keys::captures, rule->begin, rule->begin_captures, a);
        key = "beginCaptures";
        read_captures(dict, keys::beginCaptures, rule->begin, rule->begin_captures, a);
        key = "captures";
        read_captures(dict, keys::captures, rule->end, rule->end_captures, a);
        key = "endCaptures";
        read_captures(dict, keys::endCaptures, rule->end, rule->end_captures, a);
        key = "patterns";
        // The kind is checked while key is still set, so a value that is no array is logged
        // against this rule. Clearing key then keeps the enclosing rules from logging a nested
        // failure again.
        if (const boost::any* patterns = entry(dict, keys::patterns)) {
            (void)as<plist_array>(*patterns);
            key = nullptr;
            read_rules(*patterns, rule->patterns, a);
        }
        key = "applyEndPatternLast";
        // Only the integer 1 turns this on; another integer leaves it off, and a value of another
        // type fails the file.
        if (const boost::any* last = entry(dict, keys::applyEndPatternLast))
            rule->applyEndPatternLast = as<int>(*last) == 1;
    } else if (const boost::any* patterns = entry(dict, keys::patterns)) {
        rule->kind = TextMateRule::patterns_rule;
        key = "patterns";
        (void)as<plist_array>(*patterns);
        key = nullptr;
        read_rules(*patterns, rule->patterns, a);
    } else {
        // Not a failure: parseRule logs the dictionary, and its callers leave the rule out and go
        // on.
        return nullptr;
    }
    return rule;
}

void read_rules(const boost::any& value, std::vector<TextMateRulePtr>& rules, arena& a) {
    for (const boost::any& element : as<plist_array>(value))
        if (TextMateRulePtr rule = parseRule(element, a)) rules.push_back(std::move(rule));
}

// A period, then the name with "." as "..", ":" as ".c", "/" as ".s" and "#" as ".h".
std::string repository_context_name(const std::string& name) {
    // The leading period keeps these names apart from "main" and the "#anon_" contexts. As a
    // period in the name is doubled, different names stay different: "a.b#c" becomes ".a..b.hc".
    std::string out = ".";
    for (char c : name) {
        switch (c) {
        case '.': out += ".."; break;
        case ':': out += ".c"; break;
        case '/': out += ".s"; break;
        case '#': out += ".h"; break;
        default: out += c;
        }
    }
    return out;
}

positioned_string unpositioned(std::string text) { return positioned_string{std::move(text), position()}; }

std::vector<positioned_string> capture_list(const std::vector<substring>& captures) {
    // Empty entries are carried over too, because the index is the group number.
    std::vector<positioned_string> out;
    for (substring capture : captures) out.push_back(unpositioned(capture.str()));
    return out;
}

ContextDefinition& new_context(SyntaxDefinition& definition, const std::string& name) {
    ContextDefinition& context = definition.contexts[name];
    context.include_prototype = false;
    return context;
}

void convert(const TextMateRule& rule, SyntaxDefinition& definition, const std::string& context_name) {
    switch (rule.kind) {
    case TextMateRule::match_rule: {
        RuleDefinition out;
        out.match = unpositioned(utf32_to_utf8(rule.match));
        out.scope = unpositioned(rule.name.str());
        out.captures = capture_list(rule.captures);
        definition.contexts[context_name].rules.push_back(std::move(out));
        break;
    }
    case TextMateRule::include_rule: {
        const std::string& text = rule.include;
        RuleDefinition out;
        out.is_include = true;
        // The two exact names must be tested before the general "$" case, which rejects the rest.
        // "#a.b" becomes ".a..b", "source.x" becomes "scope:source.x" and "source.x#y" becomes
        // "scope:source.x#.y".
        if (text == "$self") {
            out.include = unpositioned("main");
        } else if (text == "$base") {
            out.include = unpositioned("$top_level_main");
        } else if (!text.empty() && text[0] == '$') {
            fail("Unknown include " + text);
        } else if (!text.empty() && text[0] == '#') {
            out.include = unpositioned(repository_context_name(text.substr(1)));
        } else {
            // Another grammar, or one of its repository entries after the "#".
            const size_t hash = text.find('#');
            out.include = unpositioned(hash == std::string::npos ? "scope:" + text
                                                                 : "scope:" + text.substr(0, hash) + "#" +
                                                                       repository_context_name(text.substr(hash + 1)));
        }
        definition.contexts[context_name].rules.push_back(std::move(out));
        break;
    }
    case TextMateRule::begin_end_rule: {
        char name[32];
        // The number is the count of contexts so far: with "main" alone a pair gets "#anon_1", and
        // a pair nested in it "#anon_2". For the numbers to differ, the new context must be added
        // before the nested rules are converted.
        std::snprintf(name, sizeof name, "#anon_%d", static_cast<int>(definition.contexts.size()));
        const std::string anonymous = name;
        RuleDefinition push;
        push.match = unpositioned(utf32_to_utf8(rule.begin));
        push.captures = capture_list(rule.begin_captures);
        push.action = action_push;
        push.targets = {unpositioned(anonymous)};
        definition.contexts[context_name].rules.push_back(std::move(push));

        ContextDefinition& context = new_context(definition, anonymous);
        context.meta_scope = unpositioned(rule.name.str());
        context.meta_content_scope = unpositioned(rule.contentName.str());
        RuleDefinition pop;
        pop.match = unpositioned(utf32_to_utf8(rule.end));
        pop.captures = capture_list(rule.end_captures);
        pop.action = action_pop;
        // The pop rule goes ahead of the nested rules, or behind them with applyEndPatternLast;
        // one of the two pushes runs, not both.
        if (!rule.applyEndPatternLast) context.rules.push_back(pop);
        for (const TextMateRulePtr& sub : rule.patterns) convert(*sub, definition, anonymous);
        if (rule.applyEndPatternLast) definition.contexts[anonymous].rules.push_back(std::move(pop));
        break;
    }
    // A plain list gets no context: its rules join the current one in order.
    case TextMateRule::patterns_rule:
        for (const TextMateRulePtr& sub : rule.patterns) convert(*sub, definition, context_name);
        break;
    }
}

}  // namespace

TextMateGrammar::TextMateGrammar() : arena_(4096) { arena_.set_block_sizes(4096, 16384); }

// Logs the failing key with the whole dictionary and rethrows, so one bad value fails the grammar.
// A value that is no dictionary throws before the try and is not logged here.
TextMateRulePtr parseRule(const boost::any& value, arena& a) {
    const plist_dict& dict = as<plist_dict>(value);
    const char* key = nullptr;
    TextMateRulePtr rule;
    try {
        rule = read_rule(dict, key, a);
    } catch (const ParseException& e) {
        if (key) {
            std::ostringstream text;
            text << value;
            LOG << "key " << key << " of rule " << text.str() << " failed: " << e.what();
        }
        throw;
    }
    if (!rule) LOG << "unexpected rule type, was expecting one of match, include, begin or patterns, got: " << value;
    return rule;
}

// File types and patterns are appended to what grammar holds, so it should be new. A failure part
// way leaves the fields read so far.
void read_text_mate_grammar(const boost::any& root, TextMateGrammar& grammar) {
    const plist_dict& dict = as<plist_dict>(root);
    grammar.name = plist_require_string(dict, keys::name).str();
    grammar.scopeName = plist_get_string(dict, keys::scopeName).str();
    grammar.firstLineMatch = plist_get_string(dict, keys::firstLineMatch).str();
    grammar.foldingStartMarker = plist_get_string(dict, keys::foldingStartMarker).str();
    grammar.foldingStopMarker = plist_get_string(dict, keys::foldingStopMarker).str();
    grammar.hidden = plist_get_bool(dict, keys::hidden, false);
    if (const boost::any* types = entry(dict, keys::fileTypes))
        for (const boost::any& type : as<plist_array>(*types)) grammar.fileTypes.push_back(as<substring>(type).str());
    if (const boost::any* patterns = entry(dict, keys::patterns))
        read_rules(*patterns, grammar.patterns, grammar.arena_);
    if (const boost::any* repository = entry(dict, keys::repository)) {
        for (const auto& [name, value] : as<plist_dict>(*repository))
            if (TextMateRulePtr rule = parseRule(value, grammar.arena_)) grammar.repository[name.text().str()] = rule;
    }
}

void load_text_mate_grammar(resource_access& resources, const std::string& path, TextMateGrammar& grammar) {
    // Declared before root so that it is destroyed after it. The grammar outlives both, which is
    // why the readers copy the texts they keep.
    PlistStorage storage;
    boost::any root;
    load_plist(resources, path, root, storage, true);
    read_text_mate_grammar(root, grammar);
}

// Builds into a local and moves it out last, so a rejected include leaves definition as it was.
void TextMateGrammar::toDefinition(SyntaxDefinition& definition) const {
    SyntaxDefinition out;
    out.name = unpositioned(name);
    out.first_line_match = unpositioned(firstLineMatch);
    out.scope = unpositioned(scopeName);
    for (const std::string& type : fileTypes) out.file_extensions.push_back(unpositioned(type));
    out.hidden = hidden;
    new_context(out, "main");
    for (const TextMateRulePtr& rule : patterns) convert(*rule, out, "main");
    // The context name comes from the same function that convert uses for "#" includes, so the two
    // meet. Null rules were left out on reading, hence the unchecked dereference.
    for (const auto& [entry_name, rule] : repository) {
        const std::string context = repository_context_name(entry_name);
        new_context(out, context);
        convert(*rule, out, context);
    }
    definition = std::move(out);
}
