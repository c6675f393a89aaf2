#include "vantrel/text/lexer/linked_context.h"

#include "core/murmur_hash.h"

size_t LinkArena::u32_hash::operator()(const std::u32string& s) const {
    return murmur_hash2(s.data(), s.size() * sizeof(char32_t), 7);
}

const char* LinkArena::intern(substring text) {
    std::string key = text.str();
    auto found = utf8_.find(key);
    if (found != utf8_.end()) return found->second;
    const char* copy = text.c_str(texts_);
    utf8_.emplace(std::move(key), copy);
    return copy;
}

usubstring LinkArena::intern(usubstring text) {
    std::u32string key = text.str();
    auto found = utf32_.find(key);
    if (found != utf32_.end()) return found->second;
    usubstring copy = text.copy(texts_);
    utf32_.emplace(std::move(key), copy);
    return copy;
}
