// links: vantrel_text
// max_len: 65536
// Colour schemes on any bytes: loading either throws ParseException or gives a scheme whose
// globals are opaque where they must be, and every scope resolves to a style.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/inline_buffer.h"
#include "core/parse_exception.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// One resource of the fuzzer's bytes; no cache is read or written.
class one_file : public resource_access {
public:
    one_file(const uint8_t* data, size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}
    bool read_resource(substring path, inline_buffer& out, uint64_t limit) override {
        if (path != substring("Packages/Fuzz/Fuzz.tmTheme") || bytes_.size() > limit) return false;
        out.resize(bytes_.size());
        std::copy(bytes_.begin(), bytes_.end(), out.data());
        return true;
    }
    bool stat_resource(substring, file_info&) override { return false; }
    bool write_resource(substring, substring, uint32_t) override { return false; }
    bool create_dir(substring, bool) override { return false; }
    void find_resources(substring, std::vector<file_info>&, arena&) override {}

private:
    std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    one_file resources(data, size);
    SP<SelectorStyler> scheme(new SelectorStyler);
    try {
        scheme->load(resources, "Packages/Fuzz/Fuzz.tmTheme");
    } catch (const ParseException&) {
        return 0;
    }
    const SchemeGlobals& g = scheme->globals();
    check(g.background.a == 1 && g.caret.a == 1 && g.selection.background.a == 1);
    for (const char* scope : {"source.c", "source.c comment.line", "text.plain string.quoted keyword", ""}) {
        const TokenStyle* s = scheme->resolveStyle(scope);
        check(s != nullptr && s == scheme->resolveStyle(scope));
    }
    return 0;
}
