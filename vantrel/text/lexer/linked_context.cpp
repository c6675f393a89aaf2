/*
 * Looks texts up by content and makes a C string in the arena only on a miss.
 */
#include "vantrel/text/lexer/linked_context.h"

const char* LinkArena::intern(substring text) {
    std::string key = text.str();
    auto found = utf8_.find(key);
    if (found != utf8_.end()) return found->second;
    const char* copy = text.c_str(texts_);
    utf8_.emplace(std::move(key), copy);
    return copy;
}
