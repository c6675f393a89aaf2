// links: core RapidJSON
// Reading JSON into values: our reader against RapidJSON's DOM on the same text, in one process,
// on a settings-like, a grammar-like and a number-heavy document. Both sides parse the whole
// document into a fresh tree and free it; RapidJSON reads doubles at full precision, as ours
// does, so both trees hold the same numbers. Prints each ratio ours / RapidJSON as the median of
// interleaved rounds, next to its goal, and the memory each tree holds.
#include "bench/goals.h"
#include "core/json.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned peer_flags = rapidjson::kParseFullPrecisionFlag;

struct random_numbers {
    uint32_t seed;
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    }
};

// About 40 MB of settings-like records: keys, strings with escapes, integers, doubles,
// booleans, nulls and nested arrays and objects.
std::string settings_document() {
    std::string t = "[\n";
    random_numbers r{2024};
    for (int i = 0; t.size() < 40u << 20; ++i) {
        if (i) t += ",\n";
        t += "\t{\"id\": " + std::to_string(i) + ", \"name\": \"item " + std::to_string(r.next()) +
             " \\\"quoted\\\" \\u00e9\", \"scale\": " + std::to_string(r.next() / 1000.0) +
             ", \"enabled\": " + (r.next() % 2 ? "true" : "false") +
             ", \"parent\": null, \"tags\": [\"a\", \"bb\", \"ccc\"]" + ", \"rect\": [" + std::to_string(r.next()) +
             ", " + std::to_string(r.next()) + ", 10.5, -3]" + ", \"nested\": {\"x\": " + std::to_string(r.next()) +
             ", \"y\": [1, 2, {\"z\": \"deep\"}]}}";
    }
    t += "\n]\n";
    return t;
}

// About 20 MB shaped like a syntax definition: a repository of named rules in no key order,
// each with regular expressions full of escapes, scope names, captures and includes.
std::string grammar_document() {
    static const char* const words[] = {"keyword",  "control",  "storage", "type",   "entity",   "name",
                                        "function", "variable", "string",  "quoted", "constant", "numeric"};
    random_numbers r{7};
    auto scope = [&] {
        std::string s;
        for (int k = 0, n = 2 + r.next() % 3; k < n; ++k) s += std::string(words[r.next() % 12]) + ".";
        return s + "lang";
    };
    std::string t =
        "{\n\t\"name\": \"Lang\",\n\t\"scopeName\": \"source.lang\",\n\t\"fileTypes\": [\"lg\", \"lang\"],\n";
    t += "\t\"patterns\": [{\"include\": \"#main\"}, {\"include\": \"#comments\"}],\n\t\"repository\": {\n";
    for (int i = 0; t.size() < 20u << 20; ++i) {
        if (i) t += ",\n";
        t += "\t\t\"rule_" + std::to_string(r.next() * 65536u + r.next()) + "_" + std::to_string(i) +
             "\": {\n\t\t\t\"patterns\": [\n";
        for (int p = 0, n = 1 + r.next() % 4; p < n; ++p) {
            if (p) t += ",\n";
            if (r.next() % 3 == 0) {
                t += "\t\t\t\t{\"begin\": \"(\\\"|')\", \"beginCaptures\": {\"1\": {\"name\": \"" + scope() +
                     "\"}}, \"end\": \"\\\\1\", \"name\": \"" + scope() +
                     "\", \"patterns\": [{\"match\": \"\\\\\\\\[nrt\\\\\\\\\\\"']\", \"name\": \"" + scope() +
                     "\"}, {\"include\": \"#interpolation\"}]}";
            } else {
                t += "\t\t\t\t{\"match\": \"\\\\b(?:if|else|while|for|return|" + std::string(words[r.next() % 12]) +
                     ")\\\\b\\\\s*(\\\\()?\", \"name\": \"" + scope() + "\", \"captures\": {\"1\": {\"name\": \"" +
                     scope() + "\"}, \"2\": {\"name\": \"punctuation.lang\"}}}";
            }
        }
        t += "\n\t\t\t]\n\t\t}";
    }
    t += "\n\t}\n}\n";
    return t;
}

// About 20 MB of coordinates and measurements: arrays of doubles with many digits and integers.
std::string numbers_document() {
    random_numbers r{99};
    std::string t = "{\"type\": \"FeatureCollection\", \"features\": [\n";
    char buffer[64];
    for (int i = 0; t.size() < 20u << 20; ++i) {
        if (i) t += ",\n";
        t += "{\"id\": " + std::to_string(i) + ", \"coordinates\": [";
        for (int p = 0; p < 40; ++p) {
            double x = -180.0 + (r.next() * 65536.0 + r.next()) / 4294967296.0 * 360.0;
            double y = -90.0 + (r.next() * 65536.0 + r.next()) / 4294967296.0 * 180.0;
            std::snprintf(buffer, sizeof buffer, "%s[%.15g, %.15g]", p ? ", " : "", x, y);
            t += buffer;
        }
        t += "], \"levels\": [";
        for (int p = 0; p < 16; ++p) t += (p ? ", " : "") + std::to_string(int(r.next()) - 30000);
        std::snprintf(buffer, sizeof buffer, "], \"area\": %.6e}", r.next() * 1.5e7);
        t += buffer;
    }
    t += "\n]}\n";
    return t;
}

struct document {
    const char* name;
    std::string text;
    // The ratio ours / RapidJSON for parse and free measured on the tree before the change of
    // representation, beside the most the goal allows.
    double before;
    double goal;
};

std::vector<document>& documents() {
    static std::vector<document> docs = [] {
        std::vector<document> d;
        d.push_back({"settings", settings_document(), 4.8, 2.0});
        d.push_back({"grammar", grammar_document(), 3.4, 2.0});
        d.push_back({"numbers", numbers_document(), 4.4, 2.0});
        return d;
    }();
    return docs;
}

// Our tree and RapidJSON's hold the same data: kinds, strings, integers, and doubles bit for bit.
bool same_tree(const value& ours, const rapidjson::Value& theirs) {
    switch (ours.kind()) {
    case kind_null: return theirs.IsNull();
    case kind_bool: return theirs.IsBool() && theirs.GetBool() == ours.as_bool();
    case kind_int: return theirs.IsInt64() && theirs.GetInt64() == ours.as_int();
    case kind_double: {
        if (!theirs.IsDouble()) return false;
        double a = ours.as_double(), b = theirs.GetDouble();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    case kind_string:
        return theirs.IsString() && ours.as_string() == std::string(theirs.GetString(), theirs.GetStringLength());
    case kind_array: {
        if (!theirs.IsArray() || theirs.Size() != ours.as_array().size()) return false;
        for (rapidjson::SizeType i = 0; i < theirs.Size(); ++i)
            if (!same_tree(ours.as_array()[i], theirs[i])) return false;
        return true;
    }
    case kind_object: {
        if (!theirs.IsObject() || theirs.MemberCount() != ours.as_object().size()) return false;
        for (auto m = theirs.MemberBegin(); m != theirs.MemberEnd(); ++m) {
            auto it = ours.as_object().find(std::string(m->name.GetString(), m->name.GetStringLength()));
            if (it == ours.as_object().end() || !same_tree(it->second, m->value)) return false;
        }
        return true;
    }
    }
    return false;
}

// Bytes the process holds from malloc, small blocks and mapped ones.
size_t heap_in_use() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Freeing leaves work behind in the allocator (merging freed blocks, giving pages back) that
// the next large allocation pays, whichever side makes it. Each side settles its own: the
// heap is trimmed at the end of every run, timed with the run when the run frees.
void settle_heap() { malloc_trim(0); }

double seconds_of(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void parse_ours(const std::string& text, value& v) {
    if (!parse_json(text, v)) {
        std::fprintf(stderr, "parse_json failed\n");
        std::exit(1);
    }
}

void parse_peer(const std::string& text, rapidjson::Document& d) {
    d.Parse<peer_flags>(text.data(), text.size());
    if (d.HasParseError()) {
        std::fprintf(stderr, "RapidJSON failed\n");
        std::exit(1);
    }
}

void BM_json_ours(benchmark::State& state) {
    const std::string& text = documents()[state.range(0)].text;
    for (auto _ : state) {
        {
            value v;
            parse_ours(text, v);
            benchmark::DoNotOptimize(v.kind());
        }
        settle_heap();
    }
    state.SetLabel(documents()[state.range(0)].name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_json_rapidjson(benchmark::State& state) {
    const std::string& text = documents()[state.range(0)].text;
    for (auto _ : state) {
        {
            rapidjson::Document d;
            parse_peer(text, d);
            benchmark::DoNotOptimize(&d);
        }
        settle_heap();
    }
    state.SetLabel(documents()[state.range(0)].name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_json_ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_json_rapidjson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The blocks a tree holds, in the order the reader makes them: keys and strings past the
// short-string buffer, member and element storage.
void tree_blocks(const value& v, std::vector<size_t>& sizes) {
    auto string_block = [&](const value_string& s) {
        if (s.capacity() > 15) sizes.push_back(s.capacity() + 1);
    };
    switch (v.kind()) {
    case kind_string: string_block(v.as_string()); break;
    case kind_array:
        for (const value& e : v.as_array()) tree_blocks(e, sizes);
        if (v.as_array().capacity()) sizes.push_back(v.as_array().capacity() * sizeof(value));
        break;
    case kind_object:
        for (const auto& [key, member] : v.as_object()) {
            string_block(key);
            tree_blocks(member, sizes);
        }
        if (!v.as_object().empty()) sizes.push_back(v.as_object().size() * sizeof(value::object_t::value_type));
        break;
    default: break;
    }
}

// Only allocating and freeing those blocks on the heap, each written once as construction
// does: what the tree cost before any text was read while it took its blocks from the heap.
double allocation_floor(const std::vector<size_t>& sizes) {
    std::vector<void*> blocks(sizes.size());
    return seconds_of([&] {
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks[i] = std::malloc(sizes[i]);
            std::memset(blocks[i], 0, std::min<size_t>(sizes[i], 64));
        }
        benchmark::DoNotOptimize(blocks.data());
        for (void* b : blocks) std::free(b);
        settle_heap();
    });
}

// Interleaved rounds: each round times, per document, both sides' parse and free, and their
// parse alone (the free untimed), so that load on a shared machine falls on both alike.
void report_rounds(int rounds) {
    std::vector<document>& docs = documents();
    std::vector<std::vector<double>> full(docs.size()), parse(docs.size()), ours_ms(docs.size()), peer_ms(docs.size()),
        floor(docs.size());
    std::vector<std::vector<size_t>> blocks(docs.size());
    for (size_t i = 0; i < docs.size(); ++i) {
        value v;
        parse_ours(docs[i].text, v);
        tree_blocks(v, blocks[i]);
    }
    settle_heap();
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < docs.size(); ++i) {
            const std::string& text = docs[i].text;
            double ours_full = seconds_of([&] {
                {
                    value v;
                    parse_ours(text, v);
                }
                settle_heap();
            });
            double peer_full = seconds_of([&] {
                {
                    rapidjson::Document d;
                    parse_peer(text, d);
                }
                settle_heap();
            });
            value v;
            double ours_parse = seconds_of([&] { parse_ours(text, v); });
            v = value();
            settle_heap();
            double peer_parse;
            {
                rapidjson::Document d;
                peer_parse = seconds_of([&] { parse_peer(text, d); });
            }
            settle_heap();
            floor[i].push_back(allocation_floor(blocks[i]) / peer_full);
            full[i].push_back(ours_full / peer_full);
            parse[i].push_back(ours_parse / peer_parse);
            ours_ms[i].push_back(ours_full * 1000);
            peer_ms[i].push_back(peer_full * 1000);
        }
    }
    std::printf("\nours / RapidJSON, median [min-max] of %d interleaved rounds (below 1: ours is faster)\n", rounds);
    for (size_t i = 0; i < docs.size(); ++i) {
        auto [lo, hi] = std::minmax_element(full[i].begin(), full[i].end());
        auto [plo, phi] = std::minmax_element(parse[i].begin(), parse[i].end());
        std::printf("  %-9s %5.1f MB  parse+free %.2f [%.2f-%.2f]", docs[i].name, docs[i].text.size() / 1048576.0,
                    median(full[i]), *lo, *hi);
        std::printf(" (before %.2f)", docs[i].before);
        std::printf("  parse %.2f [%.2f-%.2f]  (%.0f ms / %.0f ms)\n", median(parse[i]), *plo, *phi, median(ours_ms[i]),
                    median(peer_ms[i]));
    }
    for (size_t i = 0; i < docs.size(); ++i)
        print_ratio_goal(std::string("json parse+free, ") + docs[i].name, median(ours_ms[i]), "RapidJSON",
                         median(peer_ms[i]), "ms", docs[i].goal);
    std::printf("allocating and freeing our tree's blocks one by one on the heap, as it held them %s, / RapidJSON's "
                "parse and free:\n",
                "before it took them from chunks");
    for (size_t i = 0; i < docs.size(); ++i)
        std::printf("  %-9s %zu blocks  %.2f [%.2f-%.2f]\n", docs[i].name, blocks[i].size(), median(floor[i]),
                    *std::min_element(floor[i].begin(), floor[i].end()),
                    *std::max_element(floor[i].begin(), floor[i].end()));
}

// The most heap our tree may hold beside RapidJSON's for the same document.
constexpr double kTreeMemoryGoal = 2.0;

// The heap each finished tree holds, measured the same way for both sides.
void report_memory() {
    std::printf("\ntree memory (heap held after parsing)\n");
    for (const document& doc : documents()) {
        settle_heap();
        size_t base = heap_in_use();
        size_t ours, peer;
        {
            value v;
            parse_ours(doc.text, v);
            ours = heap_in_use() - base;
        }
        settle_heap();
        base = heap_in_use();
        {
            rapidjson::Document d;
            parse_peer(doc.text, d);
            peer = heap_in_use() - base;
        }
        print_ratio_goal(std::string("json tree memory, ") + doc.name, ours / 1048576.0, "RapidJSON", peer / 1048576.0,
                         "MB", kTreeMemoryGoal);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    benchmark::Initialize(&argc, argv);
    for (const document& doc : documents()) {
        value v;
        rapidjson::Document d;
        parse_ours(doc.text, v);
        parse_peer(doc.text, d);
        if (!same_tree(v, d)) {
            std::fprintf(stderr, "our reader and RapidJSON disagree on the %s document\n", doc.name);
            return 1;
        }
    }
    settle_heap();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report_rounds(rounds);
    report_memory();
    return 0;
}
