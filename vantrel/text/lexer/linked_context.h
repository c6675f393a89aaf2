// The linked form of a syntax: includes, prototypes and with_prototype copies resolved, only
// reachable contexts left, push and set targets as pointers, every text interned in one scratch
// arena so that equal texts share storage.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "vantrel/text/lexer/u32_string_pool.h"

struct LinkedContext;

struct LinkedRule {
    int32_t action = 0;                       // 0 none, 1 push, 2 pop, 3 set
    std::vector<LinkedContext*> targets;      // in push order
    usubstring regex;                         // UTF-32
    const char* scope = "";                   // UTF-8, NUL-terminated
    std::vector<const char*> capture_scopes;  // 0 the whole match, then one per group; null: none
};

struct LinkedContext {
    std::vector<LinkedRule> rules;
    const char* meta_scope = "";
    const char* meta_content_scope = "";
    const char* syntax_scope = "";
    int32_t index = 0;  // "main" is 0
};

// The scratch arena of one linking: the contexts and the string tables of their texts.
class LinkArena {
public:
    explicit LinkArena(int64_t block_size = 4096) : texts_(block_size) {}
    LinkArena(const LinkArena&) = delete;
    LinkArena& operator=(const LinkArena&) = delete;

    const char* intern(substring text);
    usubstring intern(usubstring text) { return utf32_.intern(text); }
    LinkedContext* new_context() { return &contexts_.emplace_back(); }

private:
    arena texts_;
    std::unordered_map<std::string, const char*> utf8_;
    U32StringPool utf32_{texts_};
    std::deque<LinkedContext> contexts_;
};
