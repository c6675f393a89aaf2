// Reads one element past a heap block: AddressSanitizer must stop it and name this line, and the
// function the read was inlined into.
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

__attribute__((always_inline)) inline int element_at(const int* data, size_t at) { return data[at]; }

__attribute__((noinline)) int read_past_end(const std::vector<int>& values, size_t at) {
    return element_at(values.data(), at);
}

}  // namespace

int main(int argc, char**) {
    const std::vector<int> values(4, 1);
    std::printf("%d\n", read_past_end(values, values.size() + size_t(argc) - 1));
    return 0;
}
