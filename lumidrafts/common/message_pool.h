// CMessagePool: the key-to-text pool that reusable controls read.
#pragma once

#include "lumidrafts/common/clean_up.h"

#include <map>
#include <string>

// Key-to-text pool that reusable controls read; filled from the language table at start-up,
// extended by controls with their built-in defaults. Deleted by the clean-up registry.
class CMessagePool : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;

    // The pool, or null while none exists and create is false.
    static CMessagePool* GetInstance(bool create);
    // Builds the pool once; null when it already exists.
    static CMessagePool* Create();

    void SetText(const std::string& key, const std::string& text);
    // The text as stored; empty for a missing key.
    std::string Lookup(const std::string& key) const;
    // The text with backslash-n and backslash-t turned into line feed and tab; "<key>" when missing.
    std::string GetText(const std::string& key) const;

private:
    CMessagePool();
    ~CMessagePool() override;

    std::map<std::string, std::string> m_texts;
};

// Backslash-n to line feed, then backslash-t to tab.
std::string DecodeTextEscapes(const std::string& text);
