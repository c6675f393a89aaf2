// links: vantrel_text_lexer
// max_len: 4096
// The scope selector parser on any bytes: no crash, an error always gives a selector that never
// matches, and scoring over scope texts made from the same bytes stays within its rules.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vantrel/text/lexer/scope_selector.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* error = nullptr;
    auto selector = parse_selector(text.c_str(), &error);
    check(selector != nullptr);
    const char* scopes[] = {"", "source.demo", "source.demo meta.function string.quoted comment.line",
                            "text.plain a b c"};
    for (const char* scope : scopes) {
        const uint64_t score = selector->matchScope(scope);
        if (error) check(score == 0);
    }
    // The input itself as a scope text.
    const uint64_t self = selector->matchScope(text);
    if (error) check(self == 0);
    check(selector_matches(text, "source.demo") == (selector->matchScope("source.demo") > 0));
    return 0;
}
