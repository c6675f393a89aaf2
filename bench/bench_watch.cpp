// links: ui core
// How long a new file in a watched package folder takes to reach a catalogue's listeners: the
// time from the write to on_file_added, with the UI queue run on this thread. The goal is
// well under a second (the watch coalesces bursts for about 100 ms).
#include "ui/catalogue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/io/default_file_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_loop.h"

namespace {

struct added_flag : file_change_listener {
    void on_file_added(catalogue_file*) override { added = true; }
    bool added = false;
};

struct loaded_count : catalogue_loaded_callback {
    explicit loaded_count(int* count) : count(count) {}
    void loaded(catalogue*) override { ++*count; }
    int* count;
};

void BM_watch_new_file(benchmark::State& state) {
    support::temp_dir dir;
    std::filesystem::create_directories(dir / "Packages/Demo");
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    int loaded = 0;
    SP<catalogue> c(new catalogue(&files, dir.path(), path_filter(), path_filter(), {}, true, compare_names_nocase,
                                  new loaded_count(&loaded), 0));
    added_flag flag;
    c->add_listener(&flag);
    if (!loop.run_until([&] { return loaded > 0; })) state.SkipWithError("the first scan did not end");
    int64_t n = 0;
    for (auto _ : state) {
        flag.added = false;
        const auto start = std::chrono::steady_clock::now();
        support::temp_dir::write(dir / ("Packages/Demo/file" + std::to_string(n++) + ".txt"), "x");
        if (!loop.run_until([&] { return flag.added; })) {
            state.SkipWithError("the new file was not reported");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        loop.run_until([&] { return !c->busy(); });
    }
    c->remove_listener(&flag);
    loop.run_until([&] { return !c->busy(); });
}

BENCHMARK(BM_watch_new_file)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
