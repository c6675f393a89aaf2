// links: vantrel_text_regex oniguruma re2 libpcre2-8
// Tokenising a 10 MB source file line by line with 30 grammar-like patterns, the way a lexer
// does: from the current position, the leftmost match of any pattern wins (the earlier pattern
// on a tie), and the scan goes on after it. The own engine runs all patterns as one program;
// the peers run them as one alternation of capture groups, each on its fastest input form.
// Every engine must find the same tokens; the ratios to the fastest are printed at the end.
//
// Then single simple patterns over Markdown-like lines, the own engine against PCRE2-JIT, the
// way the lexer searches a line: from the current position, again after every match. The two
// sides run in interleaved rounds; the median ratio own/PCRE2 is printed beside its goal.
#include <benchmark/benchmark.h>

// The macro must be defined before pcre2.h is included: the header uses it to map generic names
// such as pcre2_compile to the functions for 8-bit code units.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <oniguruma.h>
#include <pcre2.h>
#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "core/utf.h"
#include "vantrel/text/regex/regex_program.h"

namespace {

// The order is part of the test, because the earlier pattern wins when two match at the same
// character. "return" goes to the fifth pattern although the last one, the plain identifier, fits
// it too, and "sizeof(" goes to the call pattern, which stands before the one that lists sizeof. A
// new pattern must be accepted by the own engine and the three peers alike; an engine that refuses
// one drops out of the comparison.
const char* const kPatterns[] = {
    "//.*$",
    "/\\*",
    "\"(?:[^\"\\\\]|\\\\.)*\"",
    "'(?:[^'\\\\]|\\\\.)'",
    "\\b(?:if|else|while|for|do|switch|case|default|break|continue|return|goto)\\b",
    "\\b(?:int|char|float|double|void|long|short|unsigned|signed|bool|auto|const|static|volatile|extern)\\b",
    "\\b(?:struct|union|enum|typedef|class|namespace|template|typename)\\b",
    "\\b(?:true|false|NULL|nullptr)\\b",
    "\\b0[xX][0-9a-fA-F]+[uUlL]*\\b",
    "\\b[0-9]+(?:\\.[0-9]*)?(?:[eE][-+]?[0-9]+)?[fFlLuU]*\\b",
    "^\\s*#\\s*(include|define|ifdef|ifndef|endif|if|else|elif|undef|pragma)\\b",
    "<[A-Za-z0-9_./]+>",
    "\\b([A-Za-z_][A-Za-z0-9_]*)(\\s*)\\(",  // a call (no look-ahead: one peer has none)
    "\\b[A-Z][A-Z0-9_]+\\b",
    "->|::|\\.",
    "[-+*/%]=?|==|!=|<=|>=|&&|\\|\\||[!~^&|<>=]",
    "[{}]",
    "[()]",
    "[\\[\\]]",
    ";",
    ",",
    "\\b(?:public|private|protected|virtual|override|final)\\b",
    "\\b(?:new|delete|sizeof|alignof|decltype|typeid)\\b",
    "\\b(?:std|boost)::[a-z_]+\\b",
    "@[a-z]+",
    "\\bTODO\\b|\\bFIXME\\b",
    "\\s+$",
    "\\b(?i:select|from|where)\\b",
    "\\b[a-z_][a-z0-9_]*_t\\b",
    "\\b[A-Za-z_][A-Za-z0-9_]*\\b",
};
constexpr size_t kPatternCount = std::size(kPatterns);

// A synthetic C++-like source of about 10 MB; the same on every run.
const std::vector<std::string>& sourceLines() {
    // Built once, on first use, and shared, so that the engines read the same text. Each line
    // keeps its line feed, which counts in the bytes and is there for patterns such as \s+$ to
    // match.
    static const std::vector<std::string> lines = [] {
        std::mt19937 rng(42);
        const char* idents[] = {"value",   "count", "buffer_t",    "size",        "index", "node",
                                "result",  "ptr",   "MAX_LEN",     "std::vector", "item",  "config",
                                "handler", "ctx",   "data_size_t", "Widget"};
        const char* types[] = {"int", "unsigned", "const char*", "double", "bool", "size_t", "auto", "void"};
        std::vector<std::string> out;
        size_t bytes = 0;
        // Both helpers draw from the one generator, so that adding or removing a call changes the
        // random choices that follow it and with them the rest of the text.
        auto id = [&] { return std::string(idents[rng() % std::size(idents)]); };
        auto ty = [&] { return std::string(types[rng() % std::size(types)]); };
        int indent = 0;
        // The limit is checked before a line is added, so that the text ends at or just past
        // 10,485,760 bytes.
        while (bytes < 10u << 20) {
            std::string pad(static_cast<size_t>(indent) * 4, ' ');
            std::string line;
            switch (rng() % 12) {
            case 0: line = "#include <" + id() + ".h>"; break;
            case 1: line = pad + "// TODO: check " + id() + " against " + id() + " @param " + id(); break;
            case 2: line = pad + ty() + " " + id() + " = " + std::to_string(rng() % 100000) + ";"; break;
            case 3:
                // The digits written after 0x are decimal ones, which are hexadecimal digits as
                // well: 255 becomes 0x255u, one token of the hexadecimal pattern with its u
                // suffix.
                line = pad + "if (" + id() + " != NULL && " + id() + "->" + id() + " >= 0x" +
                       std::to_string(rng() % 999) + "u) {";
                // The indent grows only after the line is built, so that the "if" stands at the
                // old depth and the lines after it one level deeper, at most five levels or 20
                // spaces.
                indent = std::min(indent + 1, 5);
                break;
            case 4: line = pad + "return " + id() + "(" + id() + ", \"text with \\\"quotes\\\" " + id() + "\");"; break;
            case 5:
                line = pad + "for (" + ty() + " i = 0; i < " + id() + ".size(); ++i) " + id() + "[i] += 1.5e3f;";
                break;
            case 6: line = pad + "/* " + id() + " */ " + id() + "." + id() + "(" + id() + ", '\\n');"; break;
            case 7:
                // The indent shrinks before the line is built, and the padding is made anew
                // because pad still holds the deeper one. At depth 0 the brace stays at the
                // margin, so braces need not balance.
                if (indent > 0) --indent;
                line = std::string(static_cast<size_t>(indent) * 4, ' ') + "}";
                break;
            case 8:
                // The two spaces at the end are there for the \s+$ pattern, which takes them
                // together with the line feed.
                line =
                    pad + "static " + ty() + " " + id() + "(" + ty() + " " + id() + ", " + ty() + "* " + id() + ")  ";
                break;
            case 9: line = pad + "std::string q = \"SELECT " + id() + " FROM " + id() + " WHERE x = 1\";"; break;
            case 10:
                line = pad + id() + " = sizeof(" + id() + ") * " + std::to_string(rng() % 64) + " + " + id() + "->" +
                       id() + ";";
                break;
            default: line = ""; break;
            }
            line += "\n";
            bytes += line.size();
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

// The same lines, at the same indices, in the UTF-32 form that the own engine searches. The
// conversion happens once, on first use, outside the search loops.
const std::vector<std::u32string>& sourceLines32() {
    static const std::vector<std::u32string> lines = [] {
        std::vector<std::u32string> out;
        for (const std::string& l : sourceLines()) out.push_back(utf8_to_u32string(substring(l)));
        return out;
    }();
    return lines;
}

// Best pass of each engine in seconds, by the name given to runPasses. An engine refused before
// runPasses gets no entry here or in tokenCounts, so main neither prints nor compares it.
std::map<std::string, double>& bestSeconds() {
    static std::map<std::string, double> m;
    return m;
}
// Tokens found by each engine in one pass over the source. runPasses writes it beside bestSeconds,
// so both maps hold the same names when main reads one by the keys of the other.
std::map<std::string, size_t>& tokenCounts() {
    static std::map<std::string, size_t> m;
    return m;
}

// CPU time of this thread, so that other work on a shared machine weighs less in the ratios.
double threadSeconds() {
    // The clock has no useful zero point, so callers subtract two readings taken on the same
    // thread. Work done on another thread would not be counted.
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Runs the tokeniser over every line, timing each pass.
template <class Tokenise>
void runPasses(benchmark::State& state, const std::string& name, Tokenise&& tokenise) {
    size_t tokens = 0;
    for (auto _ : state) {
        // The clock is read around the tokeniser alone. The line lists are built on first use,
        // which can fall into the first pass; taking the smallest time keeps that cost out of the
        // ratios as long as a later pass is faster.
        double t0 = threadSeconds();
        tokens = tokenise();
        double s = threadSeconds() - t0;
        // The lookup tells a missing entry from a stored time. Reading through the index operator
        // would create an entry of 0, and no pass could then be faster than it.
        auto it = bestSeconds().find(name);
        if (it == bestSeconds().end() || s < it->second) bestSeconds()[name] = s;
        benchmark::DoNotOptimize(tokens);
    }
    tokenCounts()[name] = tokens;
    state.counters["tokens"] = static_cast<double>(tokens);
    // Uses the nominal 10 MB for each pass rather than the exact size of the text, which can be
    // longer by part of a line.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(10u << 20));
}

// Joins the patterns as (first)|(second)|... in their listed order, which makes the earlier
// pattern win a tie in the peers as well. The added parentheses give each pattern a group that
// tells which one matched, and they shift the numbers of the groups inside the patterns.
std::string alternation() {
    std::string all;
    for (size_t i = 0; i < kPatternCount; ++i) all += std::string(i ? "|" : "") + "(" + kPatterns[i] + ")";
    return all;
}

// Group numbers of the pattern groups within the alternation (patterns have groups of their own).
std::vector<int> outerGroups() {
    // Groups are numbered by their opening parenthesis, so each pattern takes one number for its
    // wrapper and then one for each group of its own. The first ten patterns have none and get 1
    // to 10; the preprocessor pattern gets 11 and its group 12, so the next wrapper is 13. The
    // call pattern at 14 holds two groups, which puts its successor at 17.
    std::vector<int> groups;
    int next = 1;
    for (const char* p : kPatterns) {
        groups.push_back(next);
        RegexProgram probe;
        probe.compile(substring(p), 0);
        // Two slots are counted for each group, so half of slotCount is the number of groups
        // inside the pattern; the 1 is the wrapper that alternation adds.
        next += 1 + probe.slotCount / 2;
    }
    return groups;
}

// Compiles the patterns as a list instead of the joined alternation, then walks each UTF-32 line
// from match to match. The scratch and the group vector live outside the pass, so that one pair
// serves all the searches.
void BM_Own(benchmark::State& state) {
    std::vector<RegexPatternSpec> specs;
    for (const char* p : kPatterns) specs.push_back({p, 0, -1});
    RegexProgram program;
    if (program.compileList(specs) != 0) {
        state.SkipWithError("a pattern was refused");
        return;
    }
    RegexScratch scratch;
    std::vector<RegexSpan> groups;
    runPasses(state, "own", [&] {
        size_t tokens = 0;
        for (const std::u32string& line : sourceLines32()) {
            const char32_t* b = line.data();
            const char32_t* e = b + line.size();
            const char32_t* pos = b;
            // The end position itself is still searched, since a pattern may match emptily there.
            // After such a match pos lies past e and the loop ends.
            while (pos <= e) {
                RegexSpan m;
                // The search range starts at pos, but the whole line goes along as the second
                // range. The peers also get the line from its start, so that ^ and \b are judged
                // by what stands before pos and not as if a new line began there.
                if (program.search({pos, e}, {b, e}, 0, m, groups, scratch) < 0) break;
                ++tokens;
                // An empty match would leave pos where it is and repeat without end, so the scan
                // moves on by one character. After any other match it continues right at the
                // match's end.
                pos = m.second == m.first ? m.second + 1 : m.second;
            }
        }
        return tokens;
    });
}

// Searches the alternation over the UTF-8 bytes. The calls depend on their order: onig_initialize
// before the pattern is compiled, and onig_end after the region and the pattern are freed.
void BM_Oniguruma(benchmark::State& state) {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
    onig_initialize(encodings, 1);
    std::string all = alternation();
    OnigRegex reg = nullptr;
    OnigErrorInfo info;
    auto* p = reinterpret_cast<const OnigUChar*>(all.data());
    if (onig_new(&reg, p, p + all.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF8, ONIG_SYNTAX_DEFAULT, &info) !=
        ONIG_NORMAL) {
        state.SkipWithError("refused");
        return;
    }
    OnigRegion* region = onig_region_new();
    runPasses(state, "oniguruma", [&] {
        size_t tokens = 0;
        for (const std::string& line : sourceLines()) {
            auto* b = reinterpret_cast<const OnigUChar*>(line.data());
            const OnigUChar* e = b + line.size();
            const OnigUChar* pos = b;
            while (pos <= e) {
                // The line is passed from its start with pos as the place to begin, so that
                // Oniguruma can look at the character before pos for \b. A negative result ends
                // the line.
                if (onig_search(reg, b, e, pos, e, region, ONIG_OPTION_NONE) < 0) break;
                ++tokens;
                // The region holds byte offsets from the start of the line, not from pos; entry 0
                // is the whole match.
                const OnigUChar* start = b + region->beg[0];
                const OnigUChar* end = b + region->end[0];
                pos = end == start ? end + 1 : end;
            }
        }
        return tokens;
    });
    // The second argument asks for the region structure itself to be freed along with its arrays.
    onig_region_free(region, 1);
    onig_free(reg);
    onig_end();
}

// Searches the UTF-8 lines through RE2's Match with a start position, which keeps the text before
// pos visible to ^ and \b. It asks for the groups too, which costs RE2 more than the bounds of the
// match alone.
void BM_Re2(benchmark::State& state) {
    RE2::Options options;
    // A refused pattern is reported through the benchmark state below instead of RE2's own log.
    options.set_log_errors(false);
    // Without multi-line mode its $ holds only at the very end, past a line's newline.
    RE2 re("(?m)" + alternation(), options);
    if (!re.ok()) {
        state.SkipWithError(re.error().c_str());
        return;
    }
    // RE2 tells which alternative matched only through its groups.
    std::vector<int> outer = outerGroups();
    // One entry more than there are groups, because entry 0 receives the whole match and entry g
    // the group numbered g, the numbering outerGroups returns.
    int n = 1 + re.NumberOfCapturingGroups();
    std::vector<re2::StringPiece> sub(static_cast<size_t>(n));
    runPasses(state, "re2", [&] {
        size_t tokens = 0;
        for (const std::string& line : sourceLines()) {
            re2::StringPiece text(line);
            size_t pos = 0;
            while (pos <= line.size()) {
                if (!re.Match(text, pos, line.size(), RE2::UNANCHORED, sub.data(), n)) break;
                ++tokens;
                // The pieces point into the line that was searched, so the difference of the two
                // pointers is the offset of the match.
                size_t start = static_cast<size_t>(sub[0].data() - line.data());
                size_t end = start + sub[0].size();
                // The alternatives exclude each other, so one wrapper group is set for a match and
                // the rest have null data. Finding it is part of the timed work, as a lexer needs
                // to know which pattern matched.
                for (int g : outer)
                    if (sub[static_cast<size_t>(g)].data()) {
                        benchmark::DoNotOptimize(g);
                        break;
                    }
                pos = end == start ? end + 1 : end;
            }
        }
        return tokens;
    });
}

// Compiles the alternation without options, so that PCRE2 works on plain bytes, which is enough
// for this ASCII source. Its $ holds before a final line feed even without multi-line mode, so no
// prefix is needed as for RE2.
void BM_Pcre2Jit(benchmark::State& state) {
    std::string all = alternation();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(all.data()), all.size(), 0, &error, &offset, nullptr);
    // The machine code must exist before the loop runs, since pcre2_jit_match enters it directly
    // and has no interpreter to fall back on.
    if (!code || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        state.SkipWithError("compile failed");
        return;
    }
    // Sized from the pattern, with room for the whole match and each group, and reused for the
    // searches of all passes.
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    runPasses(state, "pcre2-jit", [&] {
        size_t tokens = 0;
        for (const std::string& line : sourceLines()) {
            auto* b = reinterpret_cast<PCRE2_SPTR>(line.data());
            size_t pos = 0;
            while (pos <= line.size()) {
                if (pcre2_jit_match(code, b, line.size(), pos, 0, md, nullptr) < 0) break;
                ++tokens;
                // The first two entries are the start and end of the whole match, as byte offsets
                // from the start of the line.
                PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
                pos = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
            }
        }
        return tokens;
    });
    pcre2_match_data_free(md);
    pcre2_code_free(code);
}

// Fixed iteration counts, so that the best time of an engine is the smallest of five or three
// passes and the length of the run does not depend on the library's own choice.
BENCHMARK(BM_Own)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Oniguruma)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Re2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pcre2Jit)->Unit(benchmark::kMillisecond)->Iterations(5);

// Markdown-like text of about 1 MB, the same on every run, mostly ASCII with some accented words.
const std::vector<std::string>& markdownLines() {
    // The words with characters of more than one byte make byte offsets and code point offsets
    // differ, which pcre2Pass must even out before its matches can be compared with the own
    // engine's.
    static const std::vector<std::string> lines = [] {
        std::mt19937 rng(7);
        const char* words[] = {"the",
                               "editor",
                               "opens",
                               "a",
                               "file",
                               "with",
                               "caf\xC3\xA9",
                               "syntax",
                               "na\xC3\xAFve",
                               "token",
                               "line",
                               "buffer",
                               "and",
                               "of",
                               "`code`",
                               "*emph*",
                               "[link](http://example.org/x)",
                               "view",
                               "\xE2\x80\x94"};
        std::vector<std::string> out;
        size_t bytes = 0;
        auto text = [&](int n) {
            std::string t;
            for (int i = 0; i < n; ++i) t += std::string(i ? " " : "") + words[rng() % std::size(words)];
            return t;
        };
        // A block of front matter opens the text; its two lines of dashes match the \A pattern.
        // These three lines are not counted in bytes.
        out.push_back("---\n");
        out.push_back("title: " + text(4) + "\n");
        out.push_back("---\n");
        while (bytes < 1u << 20) {
            std::string line;
            switch (rng() % 16) {
            case 0: line = std::string(1 + rng() % 6, '#') + " " + text(2 + static_cast<int>(rng() % 5)); break;
            // Six marks and sometimes a closing run of three, so that the heading pattern meets
            // both the presence and the absence of its optional last part.
            case 1: line = "###### " + text(3) + (rng() % 2 ? " ###" : ""); break;
            case 2: line = "| " + text(1) + " | " + text(2) + " | " + text(1) + " |"; break;
            case 3: line = "|---|:---:|---|"; break;
            case 4: line = std::string(3 + rng() % 3, '-'); break;
            case 5: line = "- " + text(6 + static_cast<int>(rng() % 6)); break;
            case 6: line = std::to_string(1 + rng() % 9) + ". " + text(5); break;
            case 7: line = "```"; break;
            case 8: line = ""; break;
            // Seven of the sixteen draws, 9 to 15, end here, so plain lines of 8 to 17 words are
            // the most frequent kind.
            default: line = text(8 + static_cast<int>(rng() % 10)); break;
            }
            line += "\n";
            bytes += line.size();
            out.push_back(std::move(line));
        }
        return out;
    }();
    return lines;
}

// The lines one after another in one buffer per input form, as the lexer searches a line that
// is already in memory; the text is small enough to stay in cache, so that the wider UTF-32
// form measures the search rather than memory traffic.
template <class String>
struct LineBuffer {
    // The lines follow each other without a gap, line feeds included, so the end of one entry is
    // the begin of the next. Offsets count the units of String: bytes in the UTF-8 form, code
    // points in UTF-32.
    String text;
    std::vector<std::pair<size_t, size_t>> lines;  // begin and end offsets
};

const LineBuffer<std::string>& markdown8() {
    static const LineBuffer<std::string> buffer = [] {
        LineBuffer<std::string> b;
        for (const std::string& l : markdownLines()) {
            // The entry is recorded before the text is appended, while the size of the buffer is
            // still the offset at which the line begins.
            b.lines.push_back({b.text.size(), b.text.size() + l.size()});
            b.text += l;
        }
        return b;
    }();
    return buffer;
}

// Takes its lines from the same list in the same order as markdown8, so index i names the same
// line in both forms. The comparison of matches relies on that.
const LineBuffer<std::u32string>& markdown32() {
    static const LineBuffer<std::u32string> buffer = [] {
        LineBuffer<std::u32string> b;
        for (const std::string& l : markdownLines()) {
            std::u32string l32 = utf8_to_u32string(substring(l));
            b.lines.push_back({b.text.size(), b.text.size() + l32.size()});
            b.text += l32;
        }
        return b;
    }();
    return buffer;
}

struct SingleCase {
    const char* name;
    const char* pattern;
};

// The bar is found several times in a line: "|---|:---:|---|" gives four matches. The \A pattern
// matches emptily, at most once a line. The heading pattern takes the rest of its line in one
// match: "###### a file ###" with its line feed is matched from 0 to 18.
const SingleCase kSingleCases[] = {
    {"\\|", "\\|"},
    {"\\A(?=(-{3,}))", "\\A(?=(-{3,}))"},
    {"heading", "(#{6})\\s+(.*?)(?:\\s+(#+))?\\s*$"},
};
constexpr double kSingleGoal = 1.5;

// Every match of every line as (line, start, end) in code points; the next search of a line
// starts where the last match ended (one further on after an empty one).
using Found = std::vector<std::array<size_t, 3>>;

// Serves both kinds of call: with a vector it records the matches for comparison, with null it
// only counts them, so that the timed rounds do not pay for the recording.
size_t ownPass(const RegexProgram& program, RegexScratch& scratch, Found* found,
               const LineBuffer<std::u32string>& md = markdown32(), uint32_t searchFlags = 0) {
    std::vector<RegexSpan> groups;
    size_t matches = 0;
    for (size_t i = 0; i < md.lines.size(); ++i) {
        const char32_t* b = md.text.data() + md.lines[i].first;
        const char32_t* e = md.text.data() + md.lines[i].second;
        const char32_t* pos = b;
        while (pos <= e) {
            RegexSpan m;
            if (program.search({pos, e}, {b, e}, searchFlags, m, groups, scratch) < 0) break;
            ++matches;
            // Offsets are relative to the line and in code points, because each char32_t holds
            // one.
            if (found) found->push_back({i, size_t(m.first - b), size_t(m.second - b)});
            pos = m.second == m.first ? m.second + 1 : m.second;
        }
    }
    return matches;
}

size_t codePoints(const char* s, size_t bytes) {
    size_t n = 0;
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 marks the later bytes of
    // a character. "caf\xC3\xA9" has five bytes, the last of them such a byte, and gives 4.
    for (size_t i = 0; i < bytes; ++i) n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    return n;
}

// The peer of ownPass on the UTF-8 form of the same lines. The code must have been compiled by the
// JIT before, as in singlePatternRatios.
size_t pcre2Pass(pcre2_code* code, pcre2_match_data* md, Found* found) {
    size_t matches = 0;
    const LineBuffer<std::string>& text = markdown8();
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const char* line = text.text.data() + text.lines[i].first;
        const size_t size = text.lines[i].second - text.lines[i].first;
        auto* b = reinterpret_cast<PCRE2_SPTR>(line);
        size_t pos = 0;
        while (pos <= size) {
            if (pcre2_jit_match(code, b, size, pos, PCRE2_NO_UTF_CHECK, md, nullptr) < 0) break;
            ++matches;
            PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            // Byte offsets are turned into code points so that the entries equal those of ownPass.
            // That walks the line from its start for each match, and so happens only when matches
            // are recorded.
            if (found) found->push_back({i, codePoints(line, ov[0]), codePoints(line, ov[1])});
            // One code point further on after an empty match, as the own side steps.
            size_t step = ov[1];
            if (ov[1] == ov[0]) {
                // After an empty match at byte 3 of "caf\xC3\xA9", step 4 is the second byte of
                // the last character, so it moves on to 5. In UTF mode a search must start on a
                // character boundary.
                step = ov[1] + 1;
                while (step < size && (static_cast<unsigned char>(line[step]) & 0xC0) == 0x80) ++step;
            }
            pos = step;
        }
    }
    return matches;
}

// Rounds of two sides (pass(true) the first), each timed in thread CPU time; the order alternates,
// so that neither always meets the other's cache. Best times, and the median and range of the
// rounds' ratios first / second.
struct PairedRounds {
    // The best times start above any real time, so that the first round replaces them.
    double firstBest = 1e300, secondBest = 1e300, median = 0, low = 0, high = 0;
};

template <class Pass>
PairedRounds pairedRounds(int rounds, Pass pass) {
    // Expects at least one round, since the median and the range are read from the list of ratios.
    // With an odd count the median is the middle one: entry 7 of 15.
    PairedRounds r;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double first = 0, second = 0;
        for (int side = 0; side < 2; ++side) {
            // In even rounds the first side runs first, in odd rounds the second: in round 1, side
            // 0 is compared with 1, so pass(false) comes before pass(true).
            const bool firstSide = side == round % 2;
            const double t0 = threadSeconds();
            const size_t n = pass(firstSide);
            const double seconds = threadSeconds() - t0;
            benchmark::DoNotOptimize(n);
            (firstSide ? first : second) = seconds;
        }
        r.firstBest = std::min(r.firstBest, first);
        r.secondBest = std::min(r.secondBest, second);
        // Each ratio comes from two runs made right after each other, so a slow spell of the
        // machine tends to touch both. The median of these is not the ratio of the two best times,
        // which may come from different rounds.
        ratios.push_back(first / second);
    }
    std::sort(ratios.begin(), ratios.end());
    r.median = ratios[ratios.size() / 2];
    r.low = ratios.front();
    r.high = ratios.back();
    return r;
}

// Interleaved rounds of both sides on each case; false when they find different matches.
bool singlePatternRatios() {
    std::printf("\nsingle patterns over %zu Markdown-like lines, own / pcre2-jit (thread CPU time), "
                "median of interleaved rounds [min, max]:\n",
                markdownLines().size());
    // Turns false on a refused pattern or on different matches; the times have no say in it. The
    // remaining cases still run.
    bool same = true;
    constexpr int kRounds = 15;
    for (const SingleCase& c : kSingleCases) {
        RegexProgram program;
        if (program.compileList({{c.pattern, 0, -1}}) != 0) {
            std::printf("  %-16s refused by the own engine\n", c.name);
            same = false;
            continue;
        }
        int error = 0;
        PCRE2_SIZE offset = 0;
        // UTF mode lets a dot take a whole character instead of a byte, as it does in the own
        // engine's code points.
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF,
                                         &error, &offset, nullptr);
        if (!code || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
            std::printf("  %-16s refused by pcre2\n", c.name);
            same = false;
            continue;
        }
        pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
        RegexScratch scratch;
        Found ownFound, peerFound;
        // These two passes are not timed. They record the matches, and they also build the line
        // buffers on first use, so that no timed round includes that work.
        ownPass(program, scratch, &ownFound);
        pcre2Pass(code, md, &peerFound);
        const PairedRounds r = pairedRounds(
            kRounds, [&](bool own) { return own ? ownPass(program, scratch, nullptr) : pcre2Pass(code, md, nullptr); });
        std::printf("  %-16s own %6.2f ms  pcre2-jit %6.2f ms  ratio %5.2fx [%4.2f, %4.2f]  %zu matches\n", c.name,
                    r.firstBest * 1e3, r.secondBest * 1e3, r.median, r.low, r.high, ownFound.size());
        print_ratio_goal(std::string("single pattern ") + c.name, r.firstBest * 1e3, "pcre2-jit", r.secondBest * 1e3,
                         "ms", kSingleGoal, r.median);
        // Compares the line, start and end of each match in order, so engines that find equally
        // many matches in different places are still told apart.
        if (ownFound != peerFound) {
            std::printf("  %-16s the engines found different matches (%zu and %zu)\n", c.name, ownFound.size(),
                        peerFound.size());
            same = false;
        }
        pcre2_match_data_free(md);
        pcre2_code_free(code);
    }
    return same;
}

// JSON-like lines of about 1 MB, the same on every run: objects with strings, numbers, literals
// and arrays, indented, some with comments.
const LineBuffer<std::u32string>& json32() {
    static const LineBuffer<std::u32string> buffer = [] {
        std::mt19937 rng(11);
        const char* words[] = {"name", "value", "caf\\u00e9", "editor", "id", "items", "kind", "path", "size"};
        LineBuffer<std::u32string> b;
        // Stores the line's range in code points before appending it, as the Markdown buffers do.
        // The loop below therefore counts code points, not bytes.
        auto add = [&b](const std::string& l) {
            const std::u32string l32 = utf8_to_u32string(substring(l));
            b.lines.push_back({b.text.size(), b.text.size() + l32.size()});
            b.text += l32;
        };
        add("{\n");
        while (b.text.size() < 1u << 20) {
            // Two to eight spaces, drawn anew for each line. The indent does not follow the
            // braces, and the braces need not balance; only single lines are searched.
            const std::string indent(2 * (1 + rng() % 4), ' ');
            const std::string key = std::string("\"") + words[rng() % std::size(words)] + "\": ";
            switch (rng() % 6) {
            case 0:
                add(indent + key + "\"" + words[rng() % std::size(words)] + " " + words[rng() % 9] + "\",\n");
                break;
            case 1:
                add(indent + key + std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100) + ",\n");
                break;
            case 2: add(indent + key + (rng() % 2 ? "true" : "null") + ",\n"); break;
            case 3: add(indent + key + "[1, 2e3, -4, \"x\", false],\n"); break;
            case 4: add(indent + key + "{\n"); break;
            default: add(indent + "}, // " + std::string(words[rng() % 9]) + "\n"); break;
            }
        }
        add("}\n");
        return b;
    }();
    return buffer;
}

// The JSON grammar's value patterns (none asserts a line start).
const std::vector<RegexPatternSpec>& jsonList() {
    // The order decides ties here too: the literals stand before the class that takes any other
    // single character, so "true" is one match and not four. The line "id": true, gives five
    // matches: a quote, i, d, a quote and true.
    static const std::vector<RegexPatternSpec> list = {
        {"\\{", 0, -1},
        {"\\[", 0, -1},
        {"\"", 0, -1},
        {"-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][-+]?[0-9]+)?", 0, -1},
        {"\\b(?:true|false|null)\\b", 0, -1},
        {"[^\\s,\\]\\}:]", 0, -1},
        {"/\\*", 0, -1},
        {"//", 0, -1},
    };
    return list;
}

// The line-start gate (no thread starts where no line starts, for programs whose every pattern
// asserts one first) against the same searches with the gate off, for programs without such a
// pattern: interleaved rounds, median ratio gated / not gated; goal: no slower, within the
// rounds' noise.
bool lineStartGateRatios() {
    struct GateCase {
        const char* name;
        std::vector<RegexPatternSpec> list;
        const LineBuffer<std::u32string>* text;
    };
    // Both programs match short pieces, the second a single character at a time, so a line takes
    // many searches and a cost paid on each search shows in the ratio.
    const GateCase cases[] = {
        {"JSON list", jsonList(), &json32()},
        {"[^,\\s]", {{"[^,\\s]", 0, -1}}, &markdown32()},
    };
    std::printf("\nline-start gate on / off, programs without a line-start pattern (thread CPU time), median of "
                "interleaved rounds [min, max]:\n");
    bool same = true;
    constexpr int kRounds = 15;
    constexpr double kGateGoal = 1.02;
    for (const GateCase& c : cases) {
        RegexProgram program;
        if (program.compileList(c.list) != 0) {
            std::printf("  %-10s refused by the own engine\n", c.name);
            same = false;
            continue;
        }
        RegexScratch scratch;
        Found gated, open;
        // Two passes that are not timed, the first with the gate and the second without it, record
        // what each finds and build the text on first use before the rounds begin.
        ownPass(program, scratch, &gated, *c.text);
        ownPass(program, scratch, &open, *c.text, RegexSearchNoLineStartGate);
        const PairedRounds r = pairedRounds(kRounds, [&](bool on) {
            // The gated side is the first of the pair, so a ratio above 1 means that the gate
            // costs time. The goal leaves two percent for noise.
            return ownPass(program, scratch, nullptr, *c.text, on ? 0 : RegexSearchNoLineStartGate);
        });
        std::printf("  %-10s gate %6.2f ms  no gate %6.2f ms  ratio %5.3fx [%5.3f, %5.3f]  %zu matches\n", c.name,
                    r.firstBest * 1e3, r.secondBest * 1e3, r.median, r.low, r.high, gated.size());
        print_ratio_goal(std::string("line-start gate, ") + c.name, r.firstBest * 1e3, "no gate", r.secondBest * 1e3,
                         "ms", kGateGoal, r.median);
        if (gated != open) {
            std::printf("  %-10s the gate changed the matches\n", c.name);
            same = false;
        }
    }
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The gate rounds run only when the single patterns were accepted and matched alike; otherwise
    // the program goes on to the table with a failed result.
    const bool singleSame = singlePatternRatios() && lineStartGateRatios();
    // No entry means that none of the four engine benchmarks made a pass, for instance because a
    // filter left them out. The exit status then rests on the ratio rounds alone.
    if (bestSeconds().empty()) return singleSame ? 0 : 1;
    double fastest = 1e300;
    for (auto& [name, s] : bestSeconds()) fastest = std::min(fastest, s);
    std::printf("\nbest pass (thread CPU time) over %zu lines, ratio to the fastest:\n", sourceLines().size());
    for (auto& [name, s] : bestSeconds())
        std::printf("  %-10s %8.1f ms  %5.2fx  %zu tokens\n", name.c_str(), s * 1e3, s / fastest, tokenCounts()[name]);
    // A faster engine that finds other tokens measures nothing.
    std::set<size_t> counts;
    // A set keeps equal counts once, so more than one element means a disagreement. This compares
    // totals, not the places of the tokens, and makes the program exit with 1.
    for (auto& [name, n] : tokenCounts()) counts.insert(n);
    if (counts.size() > 1) {
        std::printf("the engines found different numbers of tokens\n");
        return 1;
    }
    return singleSame ? 0 : 1;
}
