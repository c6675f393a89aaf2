// links: vantrel_text_regex
// max_len: 409600
// Reading a stored program from any bytes: it is either rejected (and left empty) or it runs
// searches without touching anything outside the program and the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/byte_reader.h"
#include "vantrel/text/regex/regex_program.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader r(data, data + size);
    RegexProgram program;
    if (!program.read(r)) {
        check(program.code.empty() && program.sets.empty() && program.patternSlots.empty());
        return 0;
    }
    std::u32string text = U"ab_1 \u00E9x\ncd\U0001F600";
    RegexSpan all{text.data(), text.data() + text.size()};
    RegexSpan m;
    std::vector<RegexSpan> groups;
    RegexScratch scratch;
    for (uint32_t flags : {0u, 2u}) {
        int index = program.search(all, all, flags, m, groups, scratch);
        check(index >= -1 && index < static_cast<int>(program.patternSlots.size()));
    }
    RegexByteSpan bm;
    std::vector<RegexByteSpan> bg;
    std::string utf8 = "ab_1 \xC3\xA9x\ncd";
    program.find(substring(utf8), bm, bg);
    return 0;
}
