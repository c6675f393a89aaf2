/*
 * Looks texts up by content, under keys that own their characters, and copies into the arena only
 * when a text is first seen.
 */
#include "vantrel/text/lexer/u32_string_pool.h"

#include "core/murmur_hash.h"

size_t U32StringPool::hash::operator()(const std::u32string& s) const {
    return murmur_hash2(s.data(), s.size() * sizeof(char32_t), 7);
}

usubstring U32StringPool::intern(usubstring text) {
    std::u32string key = text.str();
    auto found = copies_.find(key);
    if (found != copies_.end()) return found->second;
    usubstring copy = text.copy(texts_);
    copies_.emplace(std::move(key), copy);
    return copy;
}
