// links: vantrel_text
// The token storage with a C-like grammar: loading a generated source text of 100 MB (UTF-8)
// the way the file loader does (decoded blocks of 32,768 bytes appended) and lexing
// it fully, then 10,000 single-character inserts at random positions, beside the same inserts
// into texts of 10 MB and 1 MB. Prints the times and the peak memory per byte of text.
// Then plain-text loading of a source text and of a log with a new token for nearly every word,
// both read from a file on disk block by block, beside a plain read of the same bytes into a
// simple piece table, in interleaved rounds; with
// the longest append of one block and the longest single insert into a growing token set.
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/token_storage.h"

#include "bench/generated_texts.h"
#include "bench/goals.h"
#include "bench/process_memory.h"
#include "core/utf.h"
#include "tests/support/demo_grammar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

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

// Plain text against a piece table.

constexpr size_t kPlainBytes = 64u << 20;
constexpr size_t kBlock = 32768;
constexpr int kRounds = 7;
// The most a plain-text load may take beside the piece table's read of the same file.
constexpr double kLoadGoal = 4.0;

// The peer: the bytes read block by block into an append buffer, one piece per block, and the
// start of every line, which an editor's piece table keeps to find rows.
struct piece_table {
    struct piece {
        size_t start, length, first_line;
    };
    std::string added;
    std::vector<piece> pieces;
    std::vector<size_t> line_starts{0};

    void read(const char* bytes, size_t n) {
        const size_t start = added.size();
        added.append(bytes, n);
        pieces.push_back(piece{start, n, line_starts.size()});
        for (const char* p = bytes; (p = static_cast<const char*>(std::memchr(p, '\n', bytes + n - p))); ++p)
            line_starts.push_back(start + static_cast<size_t>(p - bytes) + 1);
    }
};

// The file as a user's open reads it: block by block from disk (the page cache, after the first).
template <typename Take>
void read_blocks(const std::string& path, Take&& take) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "bench_token_storage: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::string block(kBlock, '\0');
    for (size_t n; (n = std::fread(block.data(), 1, kBlock, file)) > 0;) take(block.data(), n);
    std::fclose(file);
}

double piece_table_read(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    {
        piece_table table;
        read_blocks(path, [&](const char* bytes, size_t n) { table.read(bytes, n); });
        benchmark::DoNotOptimize(table.line_starts.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct plain_load {
    double seconds = 0, longest_block = 0;
    uint32_t records = 0, buckets = 0;
};

// As the loader does: decoded blocks appended, then the rest lexed; freeing is part of the time
// on both sides.
plain_load storage_read(const std::string& path, const SP<Syntax>& syntax) {
    plain_load out;
    const auto start = std::chrono::steady_clock::now();
    {
        TokenStorage storage(syntax);
        read_blocks(path, [&](const char* bytes, size_t n) {
            const auto block_start = std::chrono::steady_clock::now();
            storage.append(utf8_to_utf32(substring(bytes, bytes + n)));
            out.longest_block =
                std::max(out.longest_block,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - block_start).count());
        });
        storage.endAppend();
        storage.ensureLexed(storage.size());
        out.records = storage.tokenSet().used();
        out.buckets = storage.tokenSet().bucketCount();
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

// The longest single insert into a token set that grows to hold the given records.
double longest_set_insert(uint32_t records) {
    TokenRecords memory;
    std::vector<Token*> tokens(records);
    for (uint32_t i = 0; i < records; ++i) {
        auto* t = static_cast<Token*>(memory.allocate(sizeof(Token) + 4 * sizeof(char32_t)));
        *t = Token{};
        const char32_t chars[3] = {U'a' + i % 26, U'a' + i / 26 % 26, static_cast<char32_t>(0x100 + i / 676)};
        t->setChars(chars, 3, Token::widthFor(chars, 3));
        tokens[i] = t;
    }
    TokenSet set;
    double longest = 0;
    for (Token* t : tokens) {
        const uint32_t h = TokenSet::hash(TokenChars(t).data(), t->length, t->scope, t->line_state);
        const auto start = std::chrono::steady_clock::now();
        set.insert(t, h);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return longest;
}

struct ratio_figures {
    std::vector<double> ratios, storage_seconds, peer_seconds, longest_blocks;
    uint32_t records = 0, buckets = 0;
    double longest_insert = 0;
};

std::map<std::string, ratio_figures>& ratio_results() {
    static std::map<std::string, ratio_figures> r;
    return r;
}

// The text written to a new file in the temporary folder; the caller removes it.
std::string temporary_file(const std::string& text) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/bench_token_storage_XXXXXX";
    const int fd = mkstemp(path.data());
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "bench_token_storage: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_plain_text_against_piece_table(benchmark::State& state, bool log) {
    const std::string path = temporary_file(log ? make_log(kPlainBytes, true) : make_source(kPlainBytes));
    const SP<Syntax> syntax = make_plain_text_syntax();
    ratio_figures& f = ratio_results()[log ? "unique-token log" : "source"];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const plain_load ours = storage_read(path, syntax);
            const double peer = piece_table_read(path);
            f.ratios.push_back(ours.seconds / peer);
            f.storage_seconds.push_back(ours.seconds);
            f.peer_seconds.push_back(peer);
            f.longest_blocks.push_back(ours.longest_block);
            f.records = ours.records;
            f.buckets = ours.buckets;
        }
        f.longest_insert = longest_set_insert(f.records);
        state.SetIterationTime(median(f.storage_seconds));
    }
    std::remove(path.c_str());
    state.counters["ratio"] = median(f.ratios);
    state.counters["records"] = f.records;
}
BENCHMARK_CAPTURE(BM_plain_text_against_piece_table, source, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_plain_text_against_piece_table, unique_log, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratio_results().empty()) return 0;
    std::printf("\nplain-text load of %zu MB, token storage / piece table, %d interleaved rounds\n", kPlainBytes >> 20,
                kRounds);
    std::printf("%-18s %8s %8s %8s  %9s %9s  %9s %9s  %9s %14s\n", "text", "median", "min", "max", "ours ms", "peer ms",
                "records", "buckets", "block ms", "set insert ms");
    for (const auto& [name, f] : ratio_results()) {
        std::printf("%-18s %7.2fx %7.2fx %7.2fx  %9.1f %9.1f  %9u %9u  %9.2f %14.2f\n", name.c_str(), median(f.ratios),
                    *std::min_element(f.ratios.begin(), f.ratios.end()),
                    *std::max_element(f.ratios.begin(), f.ratios.end()), median(f.storage_seconds) * 1e3,
                    median(f.peer_seconds) * 1e3, f.records, f.buckets, median(f.longest_blocks) * 1e3,
                    f.longest_insert * 1e3);
    }
    for (const auto& [name, f] : ratio_results())
        print_ratio_goal("token storage load from disk, " + name, median(f.storage_seconds) * 1e3, "piece table read",
                         median(f.peer_seconds) * 1e3, "ms", kLoadGoal);
    return 0;
}
