// links: quillet_text
// Find in files over a generated source tree of more than 1 GB in many files (made once in the
// build folder and kept between runs) and over a copy of the system's C headers (about 25,000
// files, copied once beside it), for a literal and for a regular expression, beside ripgrep on
// the same files in the same run: like for like with one thread, no ignore files and no config
// (--no-config -uuu -j1 -n), with and without two context lines, and ripgrep's default parallel
// run. Both write their results: ours as the results text the output panel shows, ripgrep to
// /dev/null. Before a case's timing, both sides must find the same number of matching lines. Rounds
// of ours and rg -j1 interleave; the ratio is the median of the rounds' ratios. The literals run
// once more with the byte scans on the plain vector unit, and on AVX2 where AVX-512 is there.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/find_in_files_tree.h"
#include "bench/goals.h"
#include "bench/run_times.h"
#include "core/ui_post.h"
#include "quillet_text/find_in_files_bytes.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_search.h"

extern char** environ;

namespace {

constexpr int rounds = 5;

std::string tree_root() { return find_in_files_tree::root(); }
std::string headers_root() { return find_in_files_tree::beside_program("find_in_files_headers"); }

// The system's headers, their folders and regular files (no links, which the two sides would
// take differently); made once, a marker written last says the copy is whole.
bool ensure_headers() {
    namespace fs = std::filesystem;
    const std::string root = headers_root();
    const std::string marker = root + "/.complete";
    if (fs::exists(marker)) return true;
    fs::remove_all(root);
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return false;
    const fs::path source = "/usr/include";
    for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path to = fs::path(root) / fs::relative(it->path(), source);
        if (it->is_symlink()) continue;
        if (it->is_directory()) fs::create_directories(to, ec);
        else if (it->is_regular_file()) fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    if (ec) return false;
    std::ofstream(marker) << "done\n";
    return true;
}

// Runs posts at once: the bench runs the worker on its own thread.
class immediate_poster : public ui_poster {
public:
    void post(std::function<void()> fn, int32_t) override { fn(); }
};

std::unique_ptr<search_request> request_for(const std::string& root, const std::string& pattern, bool regex,
                                            int32_t context) {
    auto request = std::make_unique<search_request>();
    request->find_text = std::u32string(pattern.begin(), pattern.end());
    request->regex = regex;
    request->case_sensitive = true;
    request->context_lines = context;
    request->roots = {root};
    return request;
}

size_t our_search(const std::string& root, const std::string& pattern, bool regex, int32_t context) {
    auto request = request_for(root, pattern, regex, context);
    auto written = std::make_shared<size_t>(0);
    auto text = std::make_shared<std::u32string>();
    request->handler = new textual_results_handler(
        [written, text](const std::u32string& t, const std::vector<Region>&, search_request*) {
            *written += t.size();
            *text += t;
            if (text->size() > (1u << 20)) text->clear();  // as a view would hold it, without growing
        });
    run_search(std::move(request));
    return *written;
}

// Counts the lines with a match.
class line_counter : public search_result_handler {
public:
    explicit line_counter(size_t& lines) : lines_(lines) {}
    void search_begin(int32_t, search_request*) override {}
    void search_file_results(file_results* result) override {
        for (const result_line& l : result->lines) lines_ += l.regions.empty() ? 0 : 1;
    }
    void search_finished() override { delete this; }
    void search_error(const std::string&) override {}

private:
    size_t& lines_;
};

size_t our_matching_lines(const std::string& root, const std::string& pattern, bool regex) {
    size_t lines = 0;
    auto request = request_for(root, pattern, regex, 0);
    request->handler = new line_counter(lines);
    run_search(std::move(request));
    return lines;
}

int run_rg(std::vector<std::string> args) {
    args.insert(args.begin(), "rg");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "rg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The numbers rg writes on its standard output, one a line, summed; -1 when it does not run.
int64_t rg_count(std::vector<std::string> args) {
    args.insert(args.begin(), "rg");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "rg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (started != 0) {
        close(out[0]);
        return -1;
    }
    FILE* in = fdopen(out[0], "r");
    int64_t sum = 0;
    char line[256];
    while (in && std::fgets(line, sizeof line, in)) sum += std::strtoll(line, nullptr, 10);
    if (in) std::fclose(in);
    else close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? sum : -1;
}

struct search_case {
    const char* name;
    std::string (*root)();
    const char* pattern;
    bool regex;
    int32_t context;
    // The byte scans' unit, chosen through their switch: the widest the processor has, or plain.
    vector_unit unit = vector_unit::avx512;
};

// Patterns found on a small share of the lines, as searches go: in the generated tree on one line
// in 50; in the headers a literal on about 6,700 of 6.4 million lines, a regular expression on
// about 40,000.
const search_case cases[] = {
    {"literal", tree_root, "marmalade_jar", false, 0},
    {"literal_context", tree_root, "marmalade_jar", false, 2},
    {"regex", tree_root, "report_error\\(9[0-9]+\\)", true, 0},
    {"regex_context", tree_root, "report_error\\(9[0-9]+\\)", true, 2},
    {"headers_literal", headers_root, "nullptr", false, 0},
    {"headers_literal_context", headers_root, "nullptr", false, 2},
    {"headers_regex", headers_root, "u?int(8|16|32|64)_t", true, 0},
    {"headers_regex_context", headers_root, "u?int(8|16|32|64)_t", true, 2},
    // The literals again on the plain unit (16 bytes at a time), printed without a goal, and on
    // AVX2 where the rows above ran on AVX-512.
    {"literal_plain", tree_root, "marmalade_jar", false, 0, vector_unit::plain},
    {"headers_literal_plain", headers_root, "nullptr", false, 0, vector_unit::plain},
    {"literal_avx2", tree_root, "marmalade_jar", false, 0, vector_unit::avx2},
    {"headers_literal_avx2", headers_root, "nullptr", false, 0, vector_unit::avx2},
};

// A row on a unit below the widest runs only where that unit is not the widest already.
bool measured_here(const search_case& c) {
    if (c.unit == vector_unit::avx2)
        return vector_unit_available(vector_unit::avx2) && vector_unit_available(vector_unit::avx512);
    return true;
}

std::vector<std::string> rg_args(const search_case& c, bool parallel) {
    std::vector<std::string> args = {"--no-config", "-uuu", "-n"};
    if (!parallel) args.push_back("-j1");
    if (c.context) args.push_back("-C" + std::to_string(c.context));
    if (!c.regex) args.push_back("-F");
    args.push_back(c.pattern);
    args.push_back(c.root());
    return args;
}

// Whether both sides find the same number of matching lines, by case, checked the first time a
// case runs, before its timing.
std::map<std::string, bool> same_lines;

void check_same_lines(const search_case& c) {
    if (same_lines.count(c.name)) return;
    const size_t ours = our_matching_lines(c.root(), c.pattern, c.regex);
    std::vector<std::string> args = {"--no-config", "-uuu", "-j1", "-c", "--no-filename"};
    if (!c.regex) args.push_back("-F");
    args.push_back(c.pattern);
    args.push_back(c.root());
    const int64_t theirs = rg_count(args);
    std::printf("matching lines of %s: ours %zu, rg %lld\n", c.name, ours, static_cast<long long>(theirs));
    same_lines[c.name] = theirs >= 0 && size_t(theirs) == ours;
}

void BM_ours(benchmark::State& state, search_case c) {
    // Like for like: the same lines found by both sides.
    check_same_lines(c);
    size_t written = 0;
    use_byte_scan_vector_unit(c.unit);
    for (auto _ : state) written = our_search(c.root(), c.pattern, c.regex, c.context);
    use_byte_scan_vector_unit(vector_unit::avx512);
    state.counters["output_chars"] = double(written);
}

void BM_rg(benchmark::State& state, search_case c, bool parallel) {
    const std::vector<std::string> args = rg_args(c, parallel);
    for (auto _ : state)
        if (run_rg(args) != 0) state.SkipWithError("rg did not find the pattern");
}

std::string round_name(const char* side, const search_case& c, int round) {
    return std::string(side) + "/" + c.name + "/round:" + std::to_string(round) + "/";
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!find_in_files_tree::ensure()) {
        std::fprintf(stderr, "cannot write the tree at %s\n", tree_root().c_str());
        return 1;
    }
    if (!ensure_headers()) {
        std::fprintf(stderr, "cannot copy the headers to %s\n", headers_root().c_str());
        return 1;
    }
    immediate_poster poster;
    set_ui_poster(&poster);
    // Every file once through the page cache first, so that the first case timed, ours, does not
    // read from the disk alone.
    for (const std::string& root : {tree_root(), headers_root()}) {
        if (run_rg({"--no-config", "-uuu", "-j1", "-c", "-F", "x-never-there-x", root}) < 0) {
            std::fprintf(stderr, "rg did not run\n");
            return 1;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (const search_case& c : cases) {
            if (!measured_here(c)) continue;
            benchmark::RegisterBenchmark(round_name("ours", c, round).c_str(), BM_ours, c)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
            benchmark::RegisterBenchmark(round_name("rg_j1", c, round).c_str(), BM_rg, c, false)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
            if (round == 0)
                benchmark::RegisterBenchmark(round_name("rg_parallel", c, round).c_str(), BM_rg, c, true)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(2)
                    ->UseRealTime();
        }
    }
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    set_ui_poster(nullptr);
    for (const search_case& c : cases) {
        const std::string what = std::string("find in files ") + c.name + " vs rg -j1";
        const auto checked = same_lines.find(c.name);
        if (checked == same_lines.end()) continue;  // filtered out
        if (!checked->second) {
            std::printf("goal: %s: the two sides find different numbers of matching lines: NOT MET\n", what.c_str());
            continue;
        }
        std::vector<double> ours, theirs, ratios;
        for (int round = 0; round < rounds; ++round) {
            const double o = reporter.time_of(round_name("ours", c, round));
            const double t = reporter.time_of(round_name("rg_j1", c, round));
            if (o <= 0 || t <= 0) continue;
            ours.push_back(o);
            theirs.push_back(t);
            ratios.push_back(o / t);
        }
        if (ratios.empty()) continue;  // filtered out
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("find in files %s: ratios of %zu rounds from %.2f to %.2f\n", c.name, ratios.size(), *low, *high);
        // Like for like: one thread each, every file read, line numbers written.
        if (c.unit == vector_unit::plain)
            std::printf("find in files %s vs rg -j1 (no goal: the unit of processors without AVX2): ours %.3g ms, "
                        "rg %.3g ms, ratio %.2f\n",
                        c.name, median(ours), median(theirs), median(ratios));
        else print_ratio_goal(what, median(ours), "rg -j1", median(theirs), "ms", 1.5, median(ratios));
        // The worker uses one thread per search; ripgrep's default uses every core: for reference.
        const double parallel = reporter.time_of(round_name("rg_parallel", c, 0));
        std::printf("find in files %s vs rg parallel (no goal): ours %.3g ms, rg %.3g ms, ratio %.2f\n", c.name,
                    median(ours), parallel, parallel > 0 ? median(ours) / parallel : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
