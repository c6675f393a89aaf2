// links: vantrel_text_lexer
// max_len: 4096
// Syntax files on any bytes: a .quillet-syntax text either fails with ParseException or gives a
// definition whose stored form reads back equal, and which then resolves, links, compiles and
// lexes its own text without crashing or hanging. The same bytes, taken as damaged definition
// and matcher cache payloads, read without crashing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/inline_buffer.h"
#include "core/parse_exception.h"
#include "core/utf.h"
#include "vantrel/text/lexer/lexer.h"
#include "vantrel/text/lexer/quillet_lexer.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const char* const path = "Packages/Fuzz/Fuzz.quillet-syntax";

// The one syntax file in memory; caches are neither read nor written.
class memory_resources : public resource_access {
public:
    // Takes the text by value and keeps it, so the resources stay readable for as long as this
    // object lives.
    explicit memory_resources(std::string text) : text_(std::move(text)) {}
    bool read_resource(substring p, inline_buffer& out, uint64_t) override {
        // Only the fuzzed file itself can be read; a request for another path fails like a missing
        // file.
        if (p != substring(path)) return false;
        out.resize(text_.size());
        text_.copy(out.data(), text_.size());
        return true;
    }
    bool stat_resource(substring, file_info&) override { return false; }
    bool write_resource(substring, substring, uint32_t) override { return false; }
    bool create_dir(substring, bool) override { return false; }
    void find_resources(substring, std::vector<file_info>&, arena&) override {}

private:
    std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SyntaxDefinition definition;
    bool parsed = true;
    // Refusing the text with ParseException is a normal outcome; another exception type would
    // escape and end the run.
    try {
        parse_quillet_syntax(text, path, definition);
    } catch (const ParseException&) {
        parsed = false;
    }
    if (parsed) {
        byte_writer out;
        write_definition(out, definition);
        SyntaxDefinition back;
        byte_reader in(out.data(), out.data() + out.size());
        read_definition(in, back);
        // Equality is checked before the definition is loaded again below, so a storage error
        // shows up here and not as odd lexing.
        check(back == definition);
        // A definition that parsed may still be refused while it is resolved, linked or compiled.
        // A failed check inside this block aborts, so the handler cannot swallow it.
        try {
            memory_resources resources(text);
            ResolvedDefinition resolved;
            load_syntax_definition(resources, path, syntax_scope_map(), resolved, nullptr, false);
            LinkArena links;
            std::vector<LinkedContext*> linked = load_quillet_lexer_contexts(resolved, links);
            // With no linked contexts there is nothing to compile, and the lexing is skipped.
            if (!linked.empty()) {
                std::unique_ptr<Lexer> lexer = compile_lexer(linked, "", nullptr);
                const std::u32string lines = utf8_to_utf32(text.substr(0, 4096));
                LexerScratch scratch;
                std::vector<LexedToken> tokens;
                // The frame returned for one line is the starting state of the next, so lines must
                // be lexed in order.
                LexerFrame* state = lexer->initial_frame;
                for (size_t begin = 0; begin < lines.size();) {
                    size_t end = lines.find(U'\n', begin);
                    // A line keeps its newline: "ab\ncd" gives [0, 3) and [3, 5). The npos case
                    // needs its own branch, since npos + 1 wraps to 0 and the loop would start
                    // over for ever.
                    end = end == std::u32string::npos ? lines.size() : end + 1;
                    tokens.clear();
                    state = lex_line(scratch, state, lines.data() + begin, lines.data() + end, tokens);
                    const char32_t* at = lines.data() + begin;
                    for (const LexedToken& t : tokens) {
                        // Tokens must tile the line: each starts where the one before ended and is
                        // not empty. Together with the check after the loop, this proves that no
                        // character is skipped or covered twice.
                        check(t.begin == at && t.end > t.begin);
                        at = t.end;
                    }
                    check(at == lines.data() + end);
                    begin = end;
                }
            }
        } catch (const ParseException&) {}
    }
    // Runs whether or not the text parsed. Each reader starts at the first byte, and the results
    // are ignored because only surviving the read matters.
    SyntaxDefinition damaged;
    byte_reader raw(data, data + size);
    read_definition(raw, damaged);
    MultiMatcherCache cache;
    byte_reader raw_programs(data, data + size);
    read_matcher_cache_payload(raw_programs, cache);
    return 0;
}
