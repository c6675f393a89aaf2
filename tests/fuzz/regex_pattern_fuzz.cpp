// links: vantrel_text_regex
// max_len: 262144
// The pattern parser and both code generators on any bytes: input is the pattern, then a NUL
// byte and a subject line. A refusal reports a position inside the pattern; an accepted pattern
// gives a program that stores and reads back, and searches that stay inside the subject and
// agree between the UTF-8 and the UTF-32 drivers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/utf.h"
#include "vantrel/text/regex/regex_program.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}

// Big programs are only compiled: searching them on every input would starve the fuzzer.
constexpr size_t kSearchedCode = 20000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(bytes, 0, size));
    std::string pattern(bytes, nul ? nul : bytes + size);
    std::string subject = nul ? std::string(nul + 1, bytes + size) : std::string("abc ABC 123 \xC3\xA9\n");
    if (subject.size() > 256) subject.resize(256);

    for (int options : {0, int(RegexProgram::compileDirect)}) {
        RegexProgram program;
        std::string message;
        int32_t line = -1, column = -1;
        if (!program.compile(substring(pattern), options, &message, &line, &column)) {
            check(!message.empty() && line >= 0 && column >= 0);
            check(static_cast<size_t>(line) <= pattern.size() && static_cast<size_t>(column) <= pattern.size());
            continue;
        }
        check(program.valid());
        byte_writer w;
        program.write(w);
        RegexProgram back;
        byte_reader r(w.data(), w.data() + w.size());
        check(back.read(r) && back.code == program.code);
        if (program.code.size() > kSearchedCode) continue;

        RegexByteSpan m;
        std::vector<RegexByteSpan> groups;
        bool found = program.find(substring(subject), m, groups);
        if (found) {
            check(m.first >= subject.data() && m.first <= m.second && m.second <= subject.data() + subject.size());
            for (auto [b, e] : groups) check((!b && !e) || (b && e && b <= e));
        }
        std::u32string text = utf8_to_u32string(substring(subject));
        if (utf32_to_utf8(usubstring(text)) != subject) continue;  // not valid UTF-8: the drivers differ by design
        RegexProgram list;
        list.compileList({{pattern, 0, -1}});
        RegexSpan all{text.data(), text.data() + text.size()};
        RegexSpan m32;
        std::vector<RegexSpan> groups32;
        RegexScratch scratch;
        int index = list.search(all, all, 0, m32, groups32, scratch);
        if (options == 0) check((index == 0) == found);
    }
    return 0;
}
