#include "lumidrafts/common/message_pool.h"

#include "lumidrafts/common/string_util.h"

namespace {

CMessagePool* g_pool = nullptr;

}  // namespace

std::string DecodeTextEscapes(const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "\\n", "\n"), "\\t", "\t");
}

CMessagePool* CMessagePool::GetInstance(bool create) {
    if (!g_pool && create) Create();
    return g_pool;
}

CMessagePool* CMessagePool::Create() {
    if (g_pool) return nullptr;
    return new CMessagePool();
}

CMessagePool::CMessagePool() : CCleanUp(kCleanUpPriority) {
    g_pool = this;
    Register(this);
}

// The registry deletes the pool at exit; forgetting it here keeps a later lookup from reaching
// freed memory.
CMessagePool::~CMessagePool() {
    if (g_pool == this) g_pool = nullptr;
}

void CMessagePool::SetText(const std::string& key, const std::string& text) { m_texts[key] = text; }

std::string CMessagePool::Lookup(const std::string& key) const {
    auto it = m_texts.find(key);
    return it == m_texts.end() ? std::string() : it->second;
}

std::string CMessagePool::GetText(const std::string& key) const {
    auto it = m_texts.find(key);
    if (it == m_texts.end()) return "<" + key + ">";
    return DecodeTextEscapes(it->second);
}
