// links: vantrel_text
// Memory per byte of text (resident after loading, and the peak while loading, over the UTF-8
// size) for 100 MB logs of repetitive and of unique tokens: appended to a token storage in
// decoded blocks as the file loader does, loaded from a file through TextBuffer::load, and then
// after 100,000 random one-character inserts, with the node counts before and after. Each
// measurement runs in a child process of its own, so that no run inherits another's heap; the
// figures are printed side by side at the end. Then the time and the peak memory of reverting a
// 200 MB file loaded in a TextBuffer, and of undoing that revert, in a process of its own.
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/token_storage.h"

#include "bench/generated_texts.h"
#include "bench/goals.h"
#include "bench/process_memory.h"
#include "core/utf.h"
#include "tests/support/demo_grammar.h"
#include "tests/vantrel/text/file_source.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr size_t kTextBytes = 100u << 20;
constexpr int kInserts = 100000;

SP<Syntax> demo_syntax() {
    static SP<Syntax> syntax = make_demo_syntax();
    return syntax;
}

struct figures {
    double resident = 0, peak = 0;              // bytes per byte of text after loading
    double resident_after = 0, peak_after = 0;  // after the inserts
    double nodes = 0, nodes_after = 0;
    double records = 0, seconds = 0;
    // Where the storage's bytes go, per byte of text: nodes, token records, token set buckets.
    double node_share = 0, record_share = 0, set_share = 0;
};

enum class path { storage, buffer };
enum class text_kind { repetitive_log, unique_log, source };

// In the child: loads, optionally inserts, and measures against the memory before loading.
figures run_measurement(text_kind kind, size_t text_bytes, path through, bool inserts) {
    figures f;
    std::string text =
        kind == text_kind::source ? make_source(text_bytes) : make_log(text_bytes, kind == text_kind::unique_log);
    const double bytes = static_cast<double>(text.size());
    std::unique_ptr<TokenStorage> owned;
    SP<TextBuffer> buffer;
    TokenStorage* storage = nullptr;
    std::filesystem::path folder;
    long before = 0;
    auto start = std::chrono::steady_clock::now();
    if (through == path::storage) {
        before = status_kb("VmRSS:");
        reset_peak();
        start = std::chrono::steady_clock::now();
        owned = std::make_unique<TokenStorage>(demo_syntax());
        for (size_t at = 0; at < text.size(); at += 32768) {
            const std::u32string block =
                utf8_to_utf32(substring(text.data() + at, text.data() + std::min(text.size(), at + 32768)));
            owned->append(block);
        }
        owned->endAppend();
        storage = owned.get();
    } else {
        char name[] = "/tmp/bench_text_memory.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        folder = name;
        const std::string file = (folder / "log.txt").string();
        {
            std::ofstream out(file, std::ios::binary);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        std::string().swap(text);
        buffer = SP<TextBuffer>(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        buffer->storage().setSyntax(demo_syntax());
        before = status_kb("VmRSS:");
        reset_peak();
        start = std::chrono::steady_clock::now();
        buffer->load(std::make_unique<test_file_source>(file));
        storage = &buffer->storage();
    }
    storage->ensureLexed(storage->size());
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.resident = static_cast<double>(status_kb("VmRSS:") - before) * 1024.0 / bytes;
    f.peak = static_cast<double>(status_kb("VmHWM:") - before) * 1024.0 / bytes;
    f.nodes = static_cast<double>(storage->tree().nodeCount());
    f.records = static_cast<double>(storage->tokenSet().used());
    double record_bytes = 0;
    storage->tokenSet().forEach([&](const Token* t) {
        record_bytes += static_cast<double>((Token::recordBytes(t->length, t->charBytes()) + 7) & ~size_t(7));
    });
    f.node_share = static_cast<double>(storage->tree().nodeCount()) * double(TokenNodePool::kNodeBytes) / bytes;
    f.record_share = record_bytes / bytes;
    f.set_share = static_cast<double>(storage->tokenSet().bucketCount()) * TokenSet::kBucketBytes / bytes;
    if (inserts) {
        std::mt19937 rng(11);
        std::u32string ch = U"x";
        for (int i = 0; i < kInserts; ++i) {
            ch[0] = static_cast<char32_t>(U'a' + rng() % 26);
            storage->insert(static_cast<int64_t>(rng() % static_cast<uint64_t>(storage->size() + 1)), ch);
        }
        f.resident_after = static_cast<double>(status_kb("VmRSS:") - before) * 1024.0 / bytes;
        f.peak_after = static_cast<double>(status_kb("VmHWM:") - before) * 1024.0 / bytes;
        f.nodes_after = static_cast<double>(storage->tree().nodeCount());
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
    return f;
}

// Runs one measurement in a child process and reads its figures back through a pipe.
figures measure(text_kind kind, size_t text_bytes, path through, bool inserts) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const figures f = run_measurement(kind, text_bytes, through, inserts);
        const ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    figures f;
    const ssize_t got = read(fds[0], &f, sizeof f);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof f)) f = figures{};
    return f;
}

std::map<std::string, figures>& results() {
    static std::map<std::string, figures> r;
    return r;
}

void report(benchmark::State& state, const std::string& name, const figures& f) {
    results()[name] = f;
    state.SetIterationTime(f.seconds);
    state.counters["resident_per_byte"] = f.resident;
    state.counters["peak_per_byte"] = f.peak;
    state.counters["nodes"] = f.nodes;
    if (f.nodes_after > 0) {
        state.counters["nodes_after_inserts"] = f.nodes_after;
        state.counters["resident_after_per_byte"] = f.resident_after;
        state.counters["peak_after_per_byte"] = f.peak_after;
    }
}

void BM_memory(benchmark::State& state, text_kind kind, size_t text_bytes, path through, bool inserts) {
    for (auto _ : state) {
        const figures f = measure(kind, text_bytes, through, inserts);
        if (f.seconds == 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        std::string name = kind == text_kind::source       ? "source"
                           : kind == text_kind::unique_log ? "unique"
                                                           : "repetitive";
        if (text_bytes != kTextBytes) name += " " + std::to_string(text_bytes >> 20) + " MB";
        name += through == path::storage ? (inserts ? " storage+inserts" : " storage") : " TextBuffer::load";
        report(state, name, f);
    }
}

BENCHMARK_CAPTURE(BM_memory, repetitive_storage, text_kind::repetitive_log, kTextBytes, path::storage, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_memory, unique_storage, text_kind::unique_log, kTextBytes, path::storage, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_memory, repetitive_buffer_load, text_kind::repetitive_log, kTextBytes, path::buffer, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_memory, unique_buffer_load, text_kind::unique_log, kTextBytes, path::buffer, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_memory, repetitive_storage_inserts, text_kind::repetitive_log, kTextBytes, path::storage, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_memory, unique_storage_inserts, text_kind::unique_log, kTextBytes, path::storage, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The smaller texts of the resident goals: a source text and a log of unique tokens of 10 MB.
BENCHMARK_CAPTURE(BM_memory, source_storage_10MB, text_kind::source, size_t(10) << 20, path::storage, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_memory, unique_storage_10MB, text_kind::unique_log, size_t(10) << 20, path::storage, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reverting a 200 MB source text loaded through TextBuffer::load, then undoing the revert.
constexpr size_t kRevertBytes = 200u << 20;

struct revert_figures {
    double revert_seconds = 0, revert_peak_mb = 0, undo_seconds = 0, undo_peak_mb = 0;
    bool sound = false;
};

revert_figures run_revert() {
    revert_figures f;
    char name[] = "/tmp/bench_text_revert.XXXXXX";
    if (!mkdtemp(name)) std::abort();
    const std::filesystem::path folder = name;
    const std::string file = (folder / "source.c").string();
    {
        const std::string text = make_source(kRevertBytes);
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
    buffer->load(std::make_unique<test_file_source>(file));
    const int64_t size = buffer->size();
    auto timed = [&](auto step, double& seconds, double& peak_mb) {
        const long before = status_kb("VmRSS:");
        reset_peak();
        const auto start = std::chrono::steady_clock::now();
        step();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak_mb = static_cast<double>(status_kb("VmHWM:") - before) / 1024.0;
    };
    timed([&] { buffer->revert(); }, f.revert_seconds, f.revert_peak_mb);
    const bool reverted = buffer->size() == size;
    timed([&] { buffer->undo(); }, f.undo_seconds, f.undo_peak_mb);
    f.sound = reverted && buffer->size() == size;
    buffer = nullptr;
    std::filesystem::remove_all(folder);
    return f;
}

// The revert and its undo as measured before their memory was shared (the low ends of the figures).
constexpr revert_figures kRevertBefore{9.7, 1300, 11.9, 1700, true};

revert_figures& revert_result() {
    static revert_figures r;
    return r;
}

void BM_revert_200MB(benchmark::State& state) {
    for (auto _ : state) {
        revert_figures f;
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const revert_figures r = run_revert();
            const ssize_t written = write(fds[1], &r, sizeof r);
            _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
        }
        close(fds[1]);
        const ssize_t got = read(fds[0], &f, sizeof f);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != static_cast<ssize_t>(sizeof f) || !f.sound) {
            state.SkipWithError("the revert process failed");
            return;
        }
        revert_result() = f;
        state.SetIterationTime(f.revert_seconds);
        state.counters["revert_peak_MB"] = f.revert_peak_mb;
        state.counters["undo_s"] = f.undo_seconds;
        state.counters["undo_peak_MB"] = f.undo_peak_mb;
    }
}
BENCHMARK(BM_revert_200MB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nbytes per byte of text (100 MB)   resident   peak  (nodes records set)   nodes  records   | after %d "
        "inserts: resident   peak   nodes\n",
        kInserts);
    for (const auto& [name, f] : results()) {
        std::printf("%-32s %9.2f %6.2f  (%5.2f %7.2f %4.2f) %7.0f %8.0f", name.c_str(), f.resident, f.peak,
                    f.node_share, f.record_share, f.set_share, f.nodes, f.records);
        if (f.nodes_after > 0) std::printf("   | %34.2f %6.2f %7.0f", f.resident_after, f.peak_after, f.nodes_after);
        std::printf("\n");
    }
    const revert_figures& r = revert_result();
    if (r.sound)
        std::printf("\nrevert of a 200 MB file: %.2f s, peak +%.0f MB; undoing it: %.2f s, peak +%.0f MB\n",
                    r.revert_seconds, r.revert_peak_mb, r.undo_seconds, r.undo_peak_mb);
    std::printf("\n");
    // Resident bytes per byte after a load into the token storage, at most the figures measured
    // before the storage grew.
    const struct {
        const char* name;
        double most;
    } resident_goals[] = {{"source 10 MB storage", 2.50}, {"unique 10 MB storage", 4.32}, {"unique storage", 3.68}};
    for (const auto& g : resident_goals) {
        const auto it = results().find(g.name);
        if (it != results().end())
            print_limit_goal(std::string("resident bytes per byte, ") + g.name, it->second.resident, "B/B", g.most);
    }
    if (r.sound) {
        // Half the time and the memory of the revert and its undo as they were measured before.
        print_limit_goal("revert of a 200 MB file, time", r.revert_seconds, "s", kRevertBefore.revert_seconds / 2);
        print_limit_goal("revert of a 200 MB file, peak memory", r.revert_peak_mb, "MB",
                         kRevertBefore.revert_peak_mb / 2);
        print_limit_goal("undo of the revert, time", r.undo_seconds, "s", kRevertBefore.undo_seconds / 2);
        print_limit_goal("undo of the revert, peak memory", r.undo_peak_mb, "MB", kRevertBefore.undo_peak_mb / 2);
    }
    return 0;
}
