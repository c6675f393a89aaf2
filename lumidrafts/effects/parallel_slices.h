// Runs a range of rows or columns in slices: the first n - 1 on threads of their own, the last
// on the calling thread, which alone may report progress; all threads are joined before return.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

// fn(first, end, onCaller) processes [first, end).
template <class Fn>
void RunSlices(int count, int slices, Fn&& fn) {
    if (slices < 1) slices = 1;
    std::vector<std::thread> workers;
    workers.reserve(size_t(slices - 1));
    for (int i = 0; i + 1 < slices; ++i) {
        const int first = int(int64_t(i) * count / slices), end = int(int64_t(i + 1) * count / slices);
        workers.emplace_back([&fn, first, end] { fn(first, end, false); });
    }
    fn(int(int64_t(slices - 1) * count / slices), count, true);
    for (auto& t : workers) t.join();
}
