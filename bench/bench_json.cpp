// links: core RapidJSON
// Reading a 20 MB JSON document into values: our reader against RapidJSON's DOM reader on the
// same text, in one run. Prints the ratio at the end.
#include "core/json.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/run_times.h"

namespace {

// About 20 MB of settings-like records: keys, strings with escapes, integers, doubles,
// booleans, nulls and nested arrays and objects.
const std::string& document() {
    static const std::string text = [] {
        std::string t = "[\n";
        uint32_t seed = 2024;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; t.size() < 20u << 20; ++i) {
            if (i) t += ",\n";
            t += "\t{\"id\": " + std::to_string(i) + ", \"name\": \"item " + std::to_string(next()) +
                 " \\\"quoted\\\" \\u00e9\", \"scale\": " + std::to_string(next() / 1000.0) +
                 ", \"enabled\": " + (next() % 2 ? "true" : "false") +
                 ", \"parent\": null, \"tags\": [\"a\", \"bb\", \"ccc\"]" + ", \"rect\": [" + std::to_string(next()) +
                 ", " + std::to_string(next()) + ", 10.5, -3]" + ", \"nested\": {\"x\": " + std::to_string(next()) +
                 ", \"y\": [1, 2, {\"z\": \"deep\"}]}}";
        }
        t += "\n]\n";
        return t;
    }();
    return text;
}

void BM_json_read_ours(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        value v;
        if (!parse_json(text, v)) state.SkipWithError("parse_json failed");
        benchmark::DoNotOptimize(v.as_array().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_json_read_rapidjson(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) state.SkipWithError("rapidjson failed");
        benchmark::DoNotOptimize(&d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_json_read_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_json_read_rapidjson)->Unit(benchmark::kMillisecond);

// Both readers must see the same document before their times mean anything.
bool same_result() {
    const std::string& text = document();
    value v;
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    if (!parse_json(text, v) || d.HasParseError() || !d.IsArray() || d.Size() != v.as_array().size()) return false;
    const value& last = v.as_array().back();
    const auto& theirs = d[d.Size() - 1];
    return last.as_object().at("name").as_string() == theirs["name"].GetString() &&
           last.as_object().at("id").as_int() == theirs["id"].GetInt64();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("document: %zu bytes\n", document().size());
    if (!same_result()) {
        std::fprintf(stderr, "our reader and RapidJSON disagree on the benchmark document\n");
        return 1;
    }
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ours = reporter.times.find("BM_json_read_ours");
    auto peer = reporter.times.find("BM_json_read_rapidjson");
    if (ours != reporter.times.end() && peer != reporter.times.end() && ours->second > 0)
        std::printf("ratio rapidjson / ours: %.2f (above 1: ours is faster)\n", peer->second / ours->second);
    return 0;
}
