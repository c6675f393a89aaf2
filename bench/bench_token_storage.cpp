// links: vantrel_text
// The token storage with a C-like grammar: loading a generated source text of 100 MB (UTF-8)
// the way the file loader does (decoded blocks of 32,768 bytes appended) and lexing
// it fully, then 10,000 single-character inserts at random positions, beside the same inserts
// into texts of 10 MB and 1 MB. Prints the times and the peak memory per byte of text.
#include "vantrel/text/token_storage.h"

#include "core/utf.h"
#include "tests/support/demo_grammar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A C-like source text of about the given size in bytes.
std::string make_source(size_t bytes) {
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string n;
        const int len = 3 + static_cast<int>(rng() % 10);
        for (int k = 0; k < len; ++k) n += static_cast<char>('a' + rng() % 26);
        names.push_back(n);
    }
    auto name = [&] { return names[rng() % names.size()]; };
    std::string text;
    text.reserve(bytes + 256);
    int depth = 0;
    while (text.size() < bytes) {
        std::string line(4 * static_cast<size_t>(depth), ' ');
        switch (rng() % 10) {
        case 0: line += "int " + name() + " = " + name() + " + " + std::to_string(rng() % 1000) + ";"; break;
        case 1:
            line += "if (" + name() + " < " + name() + ") {";
            if (depth < 4) ++depth;
            break;
        case 2:
            if (depth > 0) {
                --depth;
                line.assign(4 * static_cast<size_t>(depth), ' ');
            }
            line += "}";
            break;
        case 3: line += "return " + name() + "(" + name() + ", " + name() + ");"; break;
        case 4: line += "// " + name() + " " + name() + " " + name(); break;
        case 5: line += name() + " = \"" + name() + " " + name() + "\";"; break;
        case 6: line += "/* " + name() + "\n" + line + "   " + name() + " */"; break;
        default: line += name() + "(" + name() + "[" + std::to_string(rng() % 64) + "]);"; break;
        }
        text += line;
        text += '\n';
    }
    return text;
}

long status_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct loaded_storage {
    std::unique_ptr<TokenStorage> storage;
    size_t utf8_bytes = 0;
    double load_seconds = 0;
    double peak_per_byte = 0;
    double resident_per_byte = 0;
};

// Appends the text in decoded blocks, as the loader does, and lexes what is left.
loaded_storage load(const std::string& text, SP<Syntax> syntax) {
    loaded_storage out;
    out.utf8_bytes = text.size();
    const long before = status_kb("VmRSS:");
    reset_peak();
    auto start = std::chrono::steady_clock::now();
    out.storage = std::make_unique<TokenStorage>(syntax);
    for (size_t at = 0; at < text.size(); at += 32768) {
        const std::u32string block =
            utf8_to_utf32(substring(text.data() + at, text.data() + std::min(text.size(), at + 32768)));
        out.storage->append(block);
    }
    out.storage->endAppend();
    out.storage->ensureLexed(out.storage->size());
    out.load_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.peak_per_byte = static_cast<double>(status_kb("VmHWM:") - before) * 1024.0 / static_cast<double>(text.size());
    out.resident_per_byte =
        static_cast<double>(status_kb("VmRSS:") - before) * 1024.0 / static_cast<double>(text.size());
    return out;
}

SP<Syntax> demo_syntax() {
    static SP<Syntax> syntax = make_demo_syntax();
    return syntax;
}

loaded_storage& large() {
    static loaded_storage s = [] {
        const std::string text = make_source(100u << 20);
        return load(text, demo_syntax());
    }();
    return s;
}

loaded_storage& small() {
    static loaded_storage s = load(make_source(1u << 20), demo_syntax());
    return s;
}

loaded_storage& medium() {
    static loaded_storage s = load(make_source(10u << 20), demo_syntax());
    return s;
}

void BM_load_and_lex_100MB(benchmark::State& state) {
    for (auto _ : state) {
        loaded_storage& s = large();
        state.SetIterationTime(s.load_seconds);
        state.counters["MB"] = static_cast<double>(s.utf8_bytes) / (1 << 20);
        state.counters["peak_bytes_per_byte"] = s.peak_per_byte;
        state.counters["resident_bytes_per_byte"] = s.resident_per_byte;
    }
}
BENCHMARK(BM_load_and_lex_100MB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void inserts(benchmark::State& state, loaded_storage& s) {
    std::mt19937 rng(11);
    TokenStorage& storage = *s.storage;
    std::u32string ch = U"x";
    for (auto _ : state) {
        ch[0] = static_cast<char32_t>(U'a' + rng() % 26);
        storage.insert(static_cast<int64_t>(rng() % static_cast<uint64_t>(storage.size() + 1)), ch);
    }
    state.counters["pending"] = static_cast<double>(storage.pendingOffsets().size());
}

void BM_single_character_inserts_100MB(benchmark::State& state) { inserts(state, large()); }
BENCHMARK(BM_single_character_inserts_100MB)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_single_character_inserts_10MB(benchmark::State& state) { inserts(state, medium()); }
BENCHMARK(BM_single_character_inserts_10MB)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_single_character_inserts_1MB(benchmark::State& state) { inserts(state, small()); }
BENCHMARK(BM_single_character_inserts_1MB)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
