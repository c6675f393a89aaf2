// links: core
// A synchronous call to another process over the channels the editor and its plugin host speak
// through: a 16-byte message and its reply, as a plugin callback makes them, against the same
// message and reply over a pair of pipes (the kernel's own wait and wake). Two rows: the machine
// as it is, and every processor kept busy by two spinning processes per processor, as a large
// compile keeps it; each the median of 9 rounds of 400 round trips, interleaved. Goal: at most
// 100 us a round trip on the busy machine (the find in files view makes two such calls per batch
// it writes), where a channel that yields the processor while it waits comes back only after
// other programs' time slices. The pipes are printed beside it: their wake hands the processor
// over at once, which the channels' events (semaphores) cannot ask for.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/goals.h"
#include "core/inline_buffer.h"
#include "core/shm_channel.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int kRounds = 9;
constexpr int kCalls = 400;
constexpr double kLimitUs = 100;

// A peer process that answers every message with the same bytes, over channels or pipes.
struct peer {
    pid_t pid = -1;
    shm_channel* to_peer = nullptr;
    shm_channel* from_peer = nullptr;
    int to_fd = -1, from_fd = -1;

    ~peer() { stop(); }

    bool start_channels() {
        const std::string base = "bench_channel_" + std::to_string(getpid());
        to_peer = shm_channel::create((base + "_down").c_str());
        from_peer = shm_channel::create((base + "_up").c_str());
        if (!to_peer || !from_peer) return false;
        pid = fork();
        if (pid == 0) {
            // The mappings and their semaphores are shared with the parent.
            inline_buffer message;
            while (to_peer->receive(message, 100) && message.size() > 0)
                from_peer->send(message.data(), static_cast<uint32_t>(message.size()));
            _exit(0);
        }
        return pid > 0;
    }

    bool start_pipes() {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            char message[16];
            while (read(down[0], message, sizeof message) == sizeof message)
                if (write(up[1], message, sizeof message) != sizeof message) break;
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        to_fd = down[1];
        from_fd = up[0];
        return pid > 0;
    }

    // One call and its answer, as the editor's UI thread waits for a callback.
    bool call() {
        char message[16] = "callback";
        if (to_peer) {
            if (!to_peer->send(message, sizeof message)) return false;
            inline_buffer reply;
            return from_peer->receive(reply, 1000) && reply.size() == sizeof message;
        }
        char reply[16];
        return write(to_fd, message, sizeof message) == sizeof message &&
               read(from_fd, reply, sizeof reply) == sizeof reply;
    }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        for (shm_channel** c : {&to_peer, &from_peer}) {
            shm_channel::destroy(*c);
            *c = nullptr;
        }
        for (int* fd : {&to_fd, &from_fd}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
    }
};

// Microseconds per round trip over kCalls calls; -1 on failure.
double round_trip_us(peer& p) {
    const auto start = clock_type::now();
    for (int i = 0; i < kCalls; ++i)
        if (!p.call()) return -1;
    return std::chrono::duration<double, std::micro>(clock_type::now() - start).count() / kCalls;
}

// Two spinning processes per processor for as long as it lives.
struct busy_machine {
    std::vector<pid_t> spinners;
    explicit busy_machine(bool on) {
        if (!on) return;
        const long n = 2 * sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i < n; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (;;) asm volatile("" ::: "memory");
            }
            if (pid > 0) spinners.push_back(pid);
        }
        usleep(200000);  // every spinner on a processor before the first round
    }
    ~busy_machine() {
        for (pid_t pid : spinners) kill(pid, SIGKILL);
        for (pid_t pid : spinners) waitpid(pid, nullptr, 0);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

struct row_result {
    double ours = -1, pipes = -1, ratio = -1;
};

row_result& result_of(bool busy) {
    static row_result idle_row, busy_row;
    return busy ? busy_row : idle_row;
}

void BM_round_trip(benchmark::State& state, bool busy) {
    row_result& r = result_of(busy);
    for (auto _ : state) {
        const busy_machine load(busy);
        peer channels, pipes;
        if (!channels.start_channels() || !pipes.start_pipes()) {
            state.SkipWithError("the peer did not start");
            return;
        }
        std::vector<double> ours, theirs, ratios;
        for (int round = 0; round < kRounds; ++round) {
            const double a = round_trip_us(channels), b = round_trip_us(pipes);
            if (a < 0 || b < 0) {
                state.SkipWithError("a call got no answer");
                return;
            }
            ours.push_back(a);
            theirs.push_back(b);
            ratios.push_back(a / b);
        }
        r = {median(ours), median(theirs), median(ratios)};
        state.SetIterationTime(r.ours / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("channel_round_trip/idle", BM_round_trip, false)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("channel_round_trip/busy", BM_round_trip, true)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    for (bool busy : {false, true}) {
        const row_result& r = result_of(busy);
        if (r.ours < 0) continue;  // filtered out or failed
        const std::string what =
            std::string("a call and its reply over the channels, ") + (busy ? "every processor busy" : "idle machine");
        std::printf("%s: ours %.3g us, pipes %.3g us, ratio %.2f\n", what.c_str(), r.ours, r.pipes, r.ratio);
        if (busy && !print_limit_goal(what, r.ours, "us", kLimitUs)) status = 1;
    }
    return status;
}
