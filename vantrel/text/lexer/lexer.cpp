/*
 * Builds the scope stacks, contexts, rules and frames that line lexing runs on. compile_lexer
 * first creates the contexts with their scopes and only then compiles the rules, because the
 * scopes of a push rule take in the meta scopes of its targets. The matcher cache is read before
 * compiling and written after it. Frames form a tree under the initial frame, which child_frame
 * extends as contexts are pushed. Scope texts, patterns and rules live in the lexer's arena and go
 * with it.
 */
#include "vantrel/text/lexer/lexer.h"

#include <new>
#include <string>

#include "core/parse_exception.h"
#include "vantrel/text/util/regex_util.h"

namespace {

// Stack "source.c " and atom "string" give "source.c string "; the closing blank lets stacks be
// joined without a separator.
std::string appended_text(InternedString stack, InternedString atom) {
    std::string text = stack.text().str();
    text.append(atom.text().data(), atom.length());
    text += ' ';
    return text;
}

// No blank is put between the two, since the last scope of the first stack already ends in one.
std::string concatenated_text(InternedString a, InternedString b) {
    std::string text = a.text().str();
    text.append(b.text().data(), b.length());
    return text;
}

}  // namespace

InternedString append_scope(InternedStringPool& scope_pool, InternedString stack, InternedString atom) {
    if (atom.null() || atom.length() == 0) return stack;
    return scope_pool.intern(appended_text(stack, atom));
}

InternedString concat_scopes(InternedStringPool& scope_pool, InternedString a, InternedString b) {
    if (a.null()) return b;
    if (b.null()) return a;
    return scope_pool.intern(concatenated_text(a, b));
}

InternedString find_appended_scope(const InternedStringPool& scope_pool, InternedString stack, InternedString atom) {
    if (atom.null() || atom.length() == 0) return stack;
    // The text comes from the same helper as in append_scope, so a hit is the very record
    // append_scope would return.
    return scope_pool.find(appended_text(stack, atom));
}

InternedString find_concat_scopes(const InternedStringPool& scope_pool, InternedString a, InternedString b) {
    if (a.null()) return b;
    if (b.null()) return a;
    return scope_pool.find(concatenated_text(a, b));
}

Lexer::Lexer() = default;

Lexer::~Lexer() {
    // The frame tree goes from the initial frame down, without recursion.
    std::vector<LexerFrame*> pending;
    // compile_lexer can throw before the initial frame is set, so it may be null here.
    if (initial_frame) pending.push_back(initial_frame);
    while (!pending.empty()) {
        LexerFrame* frame = pending.back();
        pending.pop_back();
        // The children are collected before the delete, which takes the frame's child table with
        // it.
        frame->children.for_each([&](int32_t, LexerFrame* child) { pending.push_back(child); });
        delete frame;
    }
}

LexerContext* Lexer::add_context() {
    // A deque leaves its elements in place when it grows at the end, so pointers held by contexts,
    // frames and targets stay valid when instantiate adds a context during lexing.
    LexerContext& context = owned_contexts_.emplace_back();
    context.lexer = this;
    context.index = static_cast<int32_t>(contexts.size());
    contexts.push_back(&context);
    return &context;
}

LexerFrame* Lexer::find_child_frame(const LexerFrame* frame, const LexerContext* context) const {
    LexerFrame* const* found = frame->children.find(context->index);
    return found ? *found : nullptr;
}

LexerFrame* Lexer::child_frame(LexerFrame* frame, LexerContext* context) {
    if (LexerFrame* const* found = frame->children.find(context->index)) return *found;
    auto* child = new LexerFrame;
    child->context = context;
    child->parent = frame;
    // The parent's content scopes become part of the child's base: base "source.c " and content
    // "meta.block " give the child the base "source.c meta.block ".
    child->base_scopes = concat_scopes(scope_pool, frame->base_scopes, frame->context->content_scopes);
    child->scopes = concat_scopes(scope_pool, child->base_scopes, context->content_scopes);
    child->depth = frame->depth + 1;
    frame->children.insert(context->index, child);
    return child;
}

namespace {

template <class T>
T* arena_array(arena& a, size_t n) {
    if (n == 0) return nullptr;
    T* items = static_cast<T*>(a.alloc_aligned(alignof(T), n * sizeof(T)));
    // The arena hands out raw memory, so the items are constructed in place. Nothing runs their
    // destructors, so T must not own anything.
    for (size_t i = 0; i < n; ++i) new (items + i) T();
    return items;
}

// Fills in the rules of one context, then either compiles their patterns or keeps them for
// instantiate. Rule r and pattern r share an index, by which a search result finds its rule.
void compile_rules(Lexer& lexer, const LinkedContext& linked, LexerContext& context) {
    const size_t count = linked.rules.size();
    std::vector<PatternSpec> specs(count);
    context.rules = arena_array<LexerRule>(lexer.arena_, count);
    context.rule_count = static_cast<int32_t>(count);
    for (size_t r = 0; r < count; ++r) {
        const LinkedRule& source = linked.rules[r];
        LexerRule& rule = context.rules[r];
        PatternSpec& spec = specs[r];
        spec.regex = lexer.intern_pattern(source.regex);
        rule.action = source.action;
        InternedString base;
        switch (source.action) {
        case action_pop:
            // A popping token lies outside meta_content_scope, so its base is the meta scopes
            // alone.
            base = context.meta_scopes;
            spec.flags = PatternSpec::pop;
            context.pop_rule = static_cast<int32_t>(r);
            if (has_back_references(source.regex)) context.needs_instantiation = true;
            break;
        case action_push:
        case action_set:
            base = context.content_scopes;
            // The matched text already gets the targets' meta scopes, in push order; their content
            // scopes begin with the text after it.
            for (const LinkedContext* target : source.targets)
                base = concat_scopes(lexer.scope_pool, base,
                                     lexer.contexts[static_cast<size_t>(target->index)]->meta_scopes);
            spec.flags = 0;
            break;
        default:
            base = context.content_scopes;
            spec.flags = PatternSpec::never_empty;
            break;
        }
        rule.scopes = append_scope(lexer.scope_pool, base, lexer.intern_atom(source.scope));
        // Entry 0 covers the whole match. With three entries, capture_count is 2 and
        // capture_atoms[0] is entry 1, the scope of group 1.
        if (!source.capture_scopes.empty()) {
            rule.scopes = append_scope(lexer.scope_pool, rule.scopes, lexer.intern_atom(source.capture_scopes[0]));
            rule.capture_count = static_cast<int32_t>(source.capture_scopes.size() - 1);
            rule.capture_atoms = arena_array<InternedString>(lexer.arena_, static_cast<size_t>(rule.capture_count));
            for (int32_t g = 0; g < rule.capture_count; ++g)
                rule.capture_atoms[g] = lexer.intern_atom(source.capture_scopes[static_cast<size_t>(g) + 1]);
        }
        // instantiate may need any group of a push or set, so only rules without an action are
        // limited to the groups that have a scope entry.
        spec.capture_limit = source.action == action_none ? rule.capture_count : -1;
        // tail points at the link to fill next, which keeps the list in push order without walking
        // it.
        LexerTarget** tail = &rule.targets;
        for (const LinkedContext* target : source.targets) {
            auto* link =
                static_cast<LexerTarget*>(lexer.arena_.alloc_aligned(alignof(LexerTarget), sizeof(LexerTarget)));
            link->context = lexer.contexts[static_cast<size_t>(target->index)];
            link->next = nullptr;
            *tail = link;
            tail = &link->next;
        }
    }
    // The pop patterns depend on the captures of each push, so this context gets no matcher of its
    // own.
    if (context.needs_instantiation) {
        context.deferred_patterns = std::move(specs);
        return;
    }
    try {
        context.matcher = MultiMatcher(specs, true, lexer.matcher_cache);
    } catch (const oniguruma::regex_error& e) {
        throw ParseException(std::string("Error in regex: ") + e.what(), int16_t(-1), int16_t(-1));
    }
}

}  // namespace

std::unique_ptr<Lexer> compile_lexer(const std::vector<LinkedContext*>& linked, const std::string& cache_path,
                                     resource_access* resources) {
    if (linked.empty()) throw ParseException("no contexts to compile", int16_t(-1), int16_t(-1));
    auto lexer = std::make_unique<Lexer>();
    read_matcher_cache(cache_path, resources, lexer->matcher_cache);

    for (size_t i = 0; i < linked.size(); ++i) {
        // compile_rules looks targets up by this index, so the indexes and scopes of all contexts
        // must be set before the second loop starts.
        linked[i]->index = static_cast<int32_t>(i);
        LexerContext* context = lexer->add_context();
        context->meta_scopes =
            append_scope(lexer->scope_pool, InternedString(), lexer->intern_atom(linked[i]->meta_scope));
        context->content_scopes =
            append_scope(lexer->scope_pool, context->meta_scopes, lexer->intern_atom(linked[i]->meta_content_scope));
    }
    for (size_t i = 0; i < linked.size(); ++i) compile_rules(*lexer, *linked[i], *lexer->contexts[i]);

    auto* initial = new LexerFrame;
    initial->context = lexer->contexts[0];
    initial->base_scopes =
        append_scope(lexer->scope_pool, InternedString(), lexer->intern_atom(linked[0]->syntax_scope));
    initial->scopes = concat_scopes(lexer->scope_pool, initial->base_scopes, initial->context->content_scopes);
    lexer->initial_frame = initial;

    write_matcher_cache(cache_path, resources, lexer->matcher_cache);
    return lexer;
}

std::unique_ptr<Lexer> make_plain_text_lexer() {
    auto lexer = std::make_unique<Lexer>();
    LexerContext* main = lexer->add_context();
    const InternedString plain = lexer->scope_pool.intern("text.plain ");
    main->content_scopes = main->meta_scopes = plain;
    // Without rules line_lexer::match reports no match, and lex_line emits the whole line in the
    // frame's scopes.
    main->matcher = MultiMatcher(std::vector<PatternSpec>(), false, lexer->matcher_cache);
    auto* initial = new LexerFrame;
    initial->context = main;
    // Both are set directly: joining base and content scopes as elsewhere would give "text.plain
    // text.plain ".
    initial->base_scopes = initial->scopes = plain;
    lexer->initial_frame = initial;
    return lexer;
}
